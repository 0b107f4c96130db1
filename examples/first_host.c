/* A first C host: embeds the interpreter, hands two Python callables to libcalldeck, joins a
 * channel, waits for the events and shuts down. Exit status 0 when both events came.
 *
 *   cc -Icalldeck $(python3-config --includes) examples/first_host.c -o first_host \
 *      -Lbuild/lib -Wl,-rpath,$PWD/build/lib -lcalldeck $(python3-config --embed --ldflags)
 */
#include <Python.h>

#include "calldeck.h"

static const char kCallables[] =
    "import threading\n"
    "joined, left = threading.Event(), threading.Event()\n"
    "def on_join_channel_success(channel, uid, elapsed):\n"
    "    print('joined', channel, 'as', uid, flush=True)\n"
    "    joined.set()\n"
    "def on_leave_channel(*stats):\n"
    "    left.set()\n";

/* Hands the callable of that name in __main__ to libcalldeck with the new reference, which
 * libcalldeck keeps for good. */
static void push(const char* event, const char* name) {
    PyGILState_STATE gil = PyGILState_Ensure();
    PyObject* callable = PyObject_GetAttrString(PyImport_AddModule("__main__"), name);
    PyGILState_Release(gil);
    if (callable != NULL) push_callback(event, callable);
}

/* Waits up to 10 s for the threading.Event of that name in __main__: 1 when it was set. */
static int wait_for(const char* event) {
    PyGILState_STATE gil = PyGILState_Ensure();
    PyObject* flag = PyObject_GetAttrString(PyImport_AddModule("__main__"), event);
    PyObject* result = flag != NULL ? PyObject_CallMethod(flag, "wait", "i", 10) : NULL;
    int set = result == Py_True;
    Py_XDECREF(result);
    Py_XDECREF(flag);
    PyGILState_Release(gil);
    return set;
}

int main(void) {
    Py_Initialize();
#if PY_VERSION_HEX < 0x03070000
    PyEval_InitThreads();
#endif
    if (PyRun_SimpleString(kCallables) != 0) return 1;
    /* libcalldeck is called without the GIL: the engine's threads take it to run the callables. */
    PyThreadState* host = PyEval_SaveThread();

    force_log(false);
    push("onJoinChannelSuccess", "on_join_channel_success");
    push("onLeaveChannel", "on_leave_channel");
    int ok = agora_init("first-c-host", 0); /* port 0: the events go to the callables */
    ok = ok && agora_join_channel(NULL, "first-c-host", NULL, 1000) == 0 && wait_for("joined");
    /* The leave ends with its event; a shut-down right after it may cut it off. */
    ok = ok && agora_leave_channel() == 0 && wait_for("left");
    agora_shutdown(true);

    PyEval_RestoreThread(host);
    Py_Finalize();
    return ok ? 0 : 1;
}
