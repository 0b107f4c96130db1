#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "py_runtime.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform.h"
#include "py_guards.h"
#include "py_lifecycle.h"
#include "smplog.h"

namespace py_runtime {
namespace {

// How long the exit waits for deliveries still inside the interpreter: a callable that never
// returns (one that waits for the host's main loop, which has ended) must not hold the exit.
constexpr std::chrono::seconds kExitWait{3};

// The gate: how many deliveries are inside the interpreter, and whether it has closed. Never
// destroyed: a delivery that outlives the exit's wait still passes out through it while the
// process ends.
struct Gate {
    std::mutex mtx;
    std::condition_variable idle;
    int inside = 0;
    bool closed = false;
};

Gate& gate() {
    static Gate* const instance = new Gate;
    return *instance;
}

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
// the GIL; the GIL is let go while the deliveries inside finish, for at most kExitWait.
PyObject* OnInterpreterExit(PyObject*, PyObject*) {
    {
        GilRelease release;
        try {
            Gate& g = gate();
            int running = 0;
            {
                std::unique_lock<std::mutex> lock(g.mtx);
                g.closed = true;
                g.idle.wait_for(lock, kExitWait, [&] { return g.inside == 0; });
                running = g.inside;
            }
            if (running > 0) {
                SMP_LOG(smplog::SMP_WARN, "Exit: %d event deliveries still running, not waited for", running);
            }
        } catch (...) {
            // Only the lock and the log line can throw; the exit goes on.
            if (platform::current_exception_is_foreign()) throw;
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
    // Once the host's interpreter has begun to finalise, or is gone, nothing here may touch it:
    // a new interpreter would start over the one being torn down, and the exit hook's GIL
    // request would end this thread. The engine runs on, its events kept out by the gate.
    const bool initialised = Py_IsInitialized() != 0;
    if (interpreter_finalising()) {
        return;
    }
    if (!initialised) {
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
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mtx);
    if (g.closed || !Py_IsInitialized()) {
        return;
    }
    ++g.inside;
    open_ = true;
}

Entry::~Entry() {
    if (!open_) {
        return;
    }
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mtx);
    if (--g.inside == 0) {
        g.idle.notify_all();
    }
}

}  // namespace py_runtime
