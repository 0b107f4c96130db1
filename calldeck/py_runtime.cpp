#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "py_runtime.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <unistd.h>

#include "platform.h"
#include "py_guards.h"
#include "py_lifecycle.h"
#include "smplog.h"

namespace py_runtime {
namespace {

// How long the exit waits for deliveries still inside the interpreter: a callable that never
// returns (one that waits for the host's main loop, which has ended) must not hold the exit.
constexpr std::chrono::seconds kExitWait{3};

// The life of the running interpreter (or of the next one): one more each time an interpreter
// that libcalldeck watched has been torn down. Changed without a lock, by OnInterpreterGone.
std::atomic<unsigned long> currentLife{0};

// A life as the gate records it: life + 1, so that 0 stands for none.
unsigned long Mark(unsigned long life) { return life + 1; }

// The gate: how many deliveries are inside the interpreter, and the lives (as marks) whose exit
// closed it, whose end is watched (Py_AtExit) and whose exit hook is registered; the last is
// read by every delivery without the lock. Never destroyed: a delivery that outlives the exit's
// wait still passes out through it while the process ends.
struct Gate {
    std::mutex mtx;
    std::condition_variable changed;
    int inside = 0;
    unsigned long closedFor = 0;
    unsigned long watchedFor = 0;
    std::atomic<unsigned long> hookedFor{0};

    bool ClosedNow() const {
        return closedFor == Mark(currentLife.load()) || !Py_IsInitialized() || interpreter_finalising();
    }
};

Gate& gate() {
    static Gate* const instance = new Gate;
    return *instance;
}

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

// Py_AtExit's, at the very end of a finalisation: the interpreter is gone, and the next one has
// a life of its own. Takes no lock: a forked child runs it too, and a thread of the parent may
// have held any lock at the fork.
void OnInterpreterGone() { currentLife.fetch_add(1); }

// With the gate's lock held, in a running interpreter: watches its end once. Py_AtExit only
// appends to the interpreter's list, so it needs no GIL.
void WatchLife(Gate& g) {
    const unsigned long mark = Mark(currentLife.load());
    if (g.watchedFor != mark && Py_AtExit(OnInterpreterGone) == 0) {
        g.watchedFor = mark;
    }
}

// Runs from the interpreter's atexit, before it starts to finalise, on the thread that holds
// the GIL; the GIL is let go while the deliveries inside finish, for at most kExitWait. Its self
// is the id of the process that registered it: a forked child inherits the hook with the
// parent's count of deliveries, and perhaps a lock that a parent thread held at the fork, so
// there it returns at once, without a line.
PyObject* OnInterpreterExit(PyObject* self, PyObject*) {
    if (PyLong_AsLong(self) != static_cast<long>(getpid())) {
        PyErr_Clear();
        Py_RETURN_NONE;
    }
    {
        GilRelease release;
        try {
            Gate& g = gate();
            int running = 0;
            {
                std::unique_lock<std::mutex> lock(g.mtx);
                g.closedFor = Mark(currentLife.load());
                g.changed.notify_all();
                g.changed.wait_for(lock, kExitWait, [&] { return g.inside == 0; });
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

// With the GIL held.
bool RegisterExitHook() {
    PyRef pid(PyLong_FromLong(static_cast<long>(getpid())));
    PyRef hook(pid ? PyCFunction_New(&exitHookDef, pid.get()) : nullptr);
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
    // a new interpreter would start over the one being torn down. The engine runs on, its
    // events kept out by the gate.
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
    // The exit hook is registered by the first delivery, which holds the GIL (Entry::HookExit).
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mtx);
    WatchLife(g);
}

bool CurrentLife(unsigned long* life) {
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mtx);
    if (!Py_IsInitialized() || interpreter_finalising()) {
        return false;
    }
    WatchLife(g);
    *life = currentLife.load();
    return true;
}

bool IsCurrentLife(unsigned long life) { return life == currentLife.load(); }

void EnsureThreadSupport() {
    if (!ThreadSupportReady()) {
        SMP_LOG(smplog::SMP_INFO, "Py Thread State Not Init! Init Right Now...");
        InitThreadSupport();
    }
}

Entry::Entry() : open_(false) {
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mtx);
    if (g.ClosedNow()) {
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
        g.changed.notify_all();
    }
}

void Entry::HookExit() {
    Gate& g = gate();
    const unsigned long hookFor = Mark(currentLife.load());
    if (g.hookedFor.load() == hookFor) {
        return;
    }
    {
        // The GIL keeps other deliveries out until the registration lets it go (an import may);
        // the mark set first keeps them from registering a second hook then.
        std::lock_guard<std::mutex> lock(g.mtx);
        if (g.hookedFor.load() == hookFor) {
            return;
        }
        g.hookedFor.store(hookFor);
        WatchLife(g);
    }
    if (!RegisterExitHook()) {
        SMP_LOG(smplog::SMP_WARN, "Python exit hook not registered, events may reach a finalising interpreter");
    }
}

void WaitWhileOpen(const std::function<bool()>& busy) {
    Gate& g = gate();
    std::unique_lock<std::mutex> lock(g.mtx);
    g.changed.wait(lock, [&] { return g.ClosedNow() || !busy(); });
}

void Wake() {
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mtx);
    g.changed.notify_all();
}

}  // namespace py_runtime
