// Python-mode delivery: one event (onUserJoined on the handler, as the engine calls it) from a
// thread that is not Python's to a registered no-op callable, against a bare PyGILState_Ensure,
// building the same argument tuple, calling the same callable and PyGILState_Release from the
// same kind of thread.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <thread>

#include "py_handler.h"
#include "report.h"

namespace {

constexpr long kEvents = 100'000;
constexpr int kRepeats = 7;

template <typename Op>
double OnEngineThread(Op&& op) {
    double ns = 0;
    std::thread([&] { ns = bench::best_ns_per_call(kEvents, 1, op); }).join();
    return ns;
}

}  // namespace

int main() {
    Py_Initialize();
    PyObject* globals = PyModule_GetDict(PyImport_AddModule("__main__"));
    PyObject* noop = PyRun_String("lambda *args: None", Py_eval_input, globals, nullptr);
    PyObject* seen = PyList_New(0);
    PyDict_SetItemString(globals, "seen", seen);
    PyObject* record = PyRun_String("lambda *args: seen.append(args)", Py_eval_input, globals, nullptr);
    if (!noop || !record) {
        PyErr_Print();
        return 1;
    }

    // The way is open: an event reaches a callable with its tuple.
    static PyAgoraEventHandler probe;
    probe.SetPyQtSigCallback(true);
    probe.PushCallback("onUserJoined", record);
    PyThreadState* probing = PyEval_SaveThread();
    std::thread([] { static_cast<agora::rtc::IRtcEngineEventHandler&>(probe).onUserJoined(1234, 5); }).join();
    PyEval_RestoreThread(probing);
    PyObject* expected = Py_BuildValue("[(Ii)]", 1234u, 5);
    if (PyObject_RichCompareBool(seen, expected, Py_EQ) != 1) {
        std::fprintf(stderr, "the event did not reach its callable\n");
        return 1;
    }

    static PyAgoraEventHandler handler;
    handler.SetPyQtSigCallback(true);
    handler.PushCallback("onUserJoined", noop);  // keeps the reference for good
    agora::rtc::IRtcEngineEventHandler* volatile engineSide = &handler;
    PyThreadState* mainThread = PyEval_SaveThread();  // the engine's threads take the GIL

    double system = 1e300;
    double bare = 1e300;
    int elapsed = 0;
    for (int r = 0; r < kRepeats; ++r) {
        system = std::min(system, OnEngineThread([&] { engineSide->onUserJoined(1234, ++elapsed); }));
        bare = std::min(bare, OnEngineThread([&] {
            PyGILState_STATE gil = PyGILState_Ensure();
            PyObject* args = Py_BuildValue("(Ii)", 1234u, ++elapsed);
            PyObject* result = PyObject_CallObject(noop, args);
            Py_XDECREF(result);
            Py_XDECREF(args);
            PyGILState_Release(gil);
        }));
    }

    PyEval_RestoreThread(mainThread);
    bench::row("Python-mode delivery, per event", system, "ns",
               "bare PyGILState_Ensure + call", bare, "ratio <= 1.3", system <= 1.3 * bare);
    return Py_FinalizeEx() < 0 ? 1 : 0;
}
