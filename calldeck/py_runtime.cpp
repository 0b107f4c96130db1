#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "py_runtime.h"

#include <condition_variable>
#include <mutex>

#include "py_guards.h"
#include "smplog.h"

namespace py_runtime {
namespace {

// The gate: how many deliveries are inside the interpreter, and whether it has closed.
std::mutex gateMtx;
std::condition_variable gateIdle;
int inside = 0;
bool closed = false;

// Prepare runs with g_mtx held, so this needs no lock of its own.
bool exitHookRegistered = false;

bool ThreadSupportReady() {
#if PY_VERSION_HEX < 0x03090000
    return PyEval_ThreadsInitialized() != 0;
#else
    return true;  // part of every interpreter since 3.7
#endif
}

void InitThreadSupport() {
#if PY_VERSION_HEX < 0x03090000
    PyEval_InitThreads();
#endif
}

// Runs from the interpreter's atexit, before it starts to finalise, on the thread that holds
// the GIL; the GIL is let go while the deliveries inside finish.
PyObject* OnInterpreterExit(PyObject*, PyObject*) {
    {
        GilRelease release;
        try {
            std::unique_lock<std::mutex> lock(gateMtx);
            closed = true;
            gateIdle.wait(lock, [] { return inside == 0; });
        } catch (...) {
            // Only the lock can throw; without it the gate stays as it was.
        }
    }
    Py_RETURN_NONE;
}

PyMethodDef exitHookDef = {"calldeck_close_python_delivery", OnInterpreterExit, METH_NOARGS,
                           nullptr};

bool RegisterExitHook() {
    GilGuard gil;
    PyRef hook(PyCFunction_New(&exitHookDef, nullptr));
    PyRef atexit(PyImport_ImportModule("atexit"));
    bool registered = false;
    if (hook && atexit) {
        PyRef result(PyObject_CallMethod(atexit.get(), "register", "O", hook.get()));
        registered = static_cast<bool>(result);
    }
    if (!registered) {
        PyErr_Clear();
    }
    return registered;
}

}  // namespace

void Prepare() {
    if (!Py_IsInitialized()) {
        Py_Initialize();
        InitThreadSupport();
        // The engine's threads need the GIL; this thread runs no Python of its own.
        PyEval_SaveThread();
    } else if (!ThreadSupportReady()) {
        InitThreadSupport();
    }
    if (!exitHookRegistered) {
        exitHookRegistered = RegisterExitHook();
        if (!exitHookRegistered) {
            SMP_LOG(smplog::SMP_WARN, "Python exit hook not registered, events may reach a finalising interpreter");
        }
    }
}

void EnsureThreadSupport() {
    if (!ThreadSupportReady()) {
        SMP_LOG(smplog::SMP_INFO, "Py Thread State Not Init! Init Right Now...");
        InitThreadSupport();
    }
}

Entry::Entry() : open_(false) {
    std::lock_guard<std::mutex> lock(gateMtx);
    if (closed || !Py_IsInitialized()) {
        return;
    }
    ++inside;
    open_ = true;
}

Entry::~Entry() {
    if (!open_) {
        return;
    }
    std::lock_guard<std::mutex> lock(gateMtx);
    if (--inside == 0) {
        gateIdle.notify_all();
    }
}

}  // namespace py_runtime
