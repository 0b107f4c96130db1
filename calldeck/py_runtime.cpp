#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "py_runtime.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform.h"
#include "py_gate.h"
#include "py_guards.h"
#include "py_lifecycle.h"
#include "smplog.h"

namespace py_runtime {
namespace {

// The name of the mark in the interpreter's sys module.
constexpr char kLifeMark[] = "_calldeck_life";

// The last life given to an interpreter; read and written with the GIL held.
unsigned long lastLife = 0;

// How often a call waiting for its thread of its own looks whether the interpreter finalises:
// nothing tells when that begins.
constexpr std::chrono::milliseconds kLookAgain{10};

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

// With the GIL held: the life the running interpreter's mark carries; one without a mark is
// given the next life when give is true. 0 for none, and for a mark that is not one of ours.
unsigned long MarkedLife(bool give) {
    if (PyObject* mark = PySys_GetObject(kLifeMark)) {
        const unsigned long life = PyLong_AsUnsignedLong(mark);
        if (PyErr_Occurred()) {
            PyErr_Clear();
            return 0;
        }
        return life;
    }
    if (!give) {
        return 0;
    }
    PyRef mark(PyLong_FromUnsignedLong(lastLife + 1));
    if (!mark || PySys_SetObject(kLifeMark, mark.get()) != 0) {
        PyErr_Clear();
        return 0;
    }
    return ++lastLife;
}

// What a call from the interpreter needs done with the GIL held: the interpreter's life, the
// gate opened for it, and at a start-up in Python mode the exit hook. The result and the hand-back
// of a thread of its own live here, so that the thread never touches its caller's stack.
struct CallTask {
    bool hookExit = false;
    unsigned long life = 0;
    std::mutex mtx;
    std::condition_variable ran;
    bool finished = false;
};

void RunWithGil(CallTask& task) {
    if (interpreter_finalising()) {
        return;
    }
    const unsigned long life = MarkedLife(true);
    if (life == 0) {
        return;
    }
    py_gate::Open(life);
    if (task.hookExit) {
        py_gate::HookExit(life);
    }
    task.life = life;
}

// A thread that holds none of libcalldeck's locks: the interpreter may end it as it asks for the
// GIL once it finalises, and nothing is left held.
void RunOnThreadOfItsOwn(std::shared_ptr<CallTask> task) {
    try {
        if (interpreter_running()) {
            EnsureThreadSupport();
            GilGuard gil;
            RunWithGil(*task);
        }
    } catch (...) {
        // The interpreter ends this thread: that unwind must reach the thread's start, and the
        // caller stops waiting once the interpreter finalises. Nothing else may escape here.
        if (platform::current_exception_is_foreign()) throw;
    }
    try {
        std::lock_guard<std::mutex> lock(task->mtx);
        task->finished = true;
        task->ran.notify_all();
    } catch (...) {
        // Nothing may escape a thread of its own.
    }
}

// Runs the task for a call of the host's. A thread that holds the GIL runs it itself. Any other
// holds libcalldeck's locks, and callshim's, and must never ask for the GIL (the interpreter
// ends a thread that does once it finalises, and on macOS nothing then gives those locks back):
// it hands the task to a thread of its own and waits until that has run it and ended, or until
// the interpreter finalises or is gone, when the thread is left to its fate.
unsigned long RunForCall(bool hookExit) {
    if (!interpreter_running()) {
        return 0;
    }
    if (PyGILState_Check()) {
        CallTask task;
        task.hookExit = hookExit;
        RunWithGil(task);
        return task.life;
    }
    auto task = std::make_shared<CallTask>();
    task->hookExit = hookExit;
    std::thread runner;
    try {
        runner = std::thread(RunOnThreadOfItsOwn, task);
    } catch (const std::system_error& e) {
        SMP_LOG(smplog::SMP_WARN, "Python call not started, nothing kept for the interpreter: %s", e.what());
        return 0;
    }
    bool ran = false;
    {
        std::unique_lock<std::mutex> lock(task->mtx);
        while (!(ran = task->ran.wait_for(lock, kLookAgain, [&] { return task->finished; }))) {
            if (!interpreter_running()) {
                break;
            }
        }
    }
    if (ran) {
        runner.join();
        return task->life;
    }
    runner.detach();
    return 0;
}

}  // namespace

void Prepare() {
    // Once the host's interpreter has begun to finalise, or is gone, nothing here may touch it:
    // a new interpreter would start over the one being torn down. The engine runs on, its
    // events kept out by the gate.
    const bool initialised = Py_IsInitialized() != 0;
    if (interpreter_finalising()) {
        return;
    }
    if (!initialised) {
        Py_Initialize();
        InitThreadSupport();
        RunForCall(true);
        // The engine's threads need the GIL; this thread runs no Python of its own.
        PyEval_SaveThread();
        return;
    }
    if (!ThreadSupportReady()) {
        InitThreadSupport();
    }
    RunForCall(true);
}

bool CurrentLife(unsigned long* life) {
    *life = RunForCall(false);
    return *life != 0;
}

unsigned long LifeNow() { return MarkedLife(false); }

void EnsureThreadSupport() {
    if (!ThreadSupportReady()) {
        SMP_LOG(smplog::SMP_INFO, "Py Thread State Not Init! Init Right Now...");
        InitThreadSupport();
    }
}

}  // namespace py_runtime
