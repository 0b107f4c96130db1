#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "py_gate.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "fork_child.h"
#include "platform.h"
#include "py_guards.h"
#include "py_lifecycle.h"
#include "smplog.h"

namespace py_gate {
namespace {

// How long the exit waits for deliveries still inside the interpreter: a callable that never
// returns (one that waits for the host's main loop, which has ended) must not hold the exit.
constexpr std::chrono::seconds kExitWait{3};

// Never destroyed: a delivery that outlives the exit's wait still passes out through it while
// the process ends.
struct Gate {
    std::mutex mtx;
    std::condition_variable emptied;  // inside came down to 0
    unsigned long life = 0;           // the life the gate serves; 0 before the first
    bool open = false;                // deliveries of that life may enter
    int inside = 0;                   // deliveries of that life inside the interpreter
    int leftBehind = 0;               // deliveries of earlier lives still inside
};

Gate& gate() {
    static Gate* const instance = new Gate;
    return *instance;
}

// In a child forked without exec none of the parent's deliveries is inside, and no parent thread
// holds the lock. A delivery that forked keeps its thread in the child, so the counts are never
// taken below 0.
void StartOverInChild() {
    Gate& g = gate();
    fork_child::renew(g.mtx);
    fork_child::renew(g.emptied);
    g.inside = 0;
    g.leftBehind = 0;
}

[[maybe_unused]] const bool startsOverInChild = fork_child::at_fork(StartOverInChild);

// With the gate's lock held.
bool ClosedLocked(const Gate& g) { return !g.open || !interpreter_running(); }

// The life whose exit hook is registered; read and written with the GIL held.
unsigned long hookedLife = 0;

// Runs from the interpreter's atexit, before it starts to finalise, on the thread that holds
// the GIL; self is the life it was registered in. The GIL is let go while the deliveries inside
// finish, for at most kExitWait. A forked child runs its parent's hook for its own deliveries.
PyObject* OnInterpreterExit(PyObject* self, PyObject*) {
    const unsigned long life = PyLong_AsUnsignedLong(self);
    if (PyErr_Occurred()) {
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
                if (g.life == life) {
                    g.open = false;
                    g.emptied.wait_for(lock, kExitWait, [&] { return g.inside == 0; });
                    running = g.inside;
                }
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

bool RegisterExitHook(unsigned long life) {
    PyRef self(PyLong_FromUnsignedLong(life));
    PyRef hook(self ? PyCFunction_New(&exitHookDef, self.get()) : nullptr);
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

void Open(unsigned long life) {
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mtx);
    if (g.life == life) {
        return;
    }
    // A new interpreter: the deliveries of the one before that are still inside stay out of
    // its count.
    g.leftBehind += g.inside;
    g.inside = 0;
    g.life = life;
    g.open = true;
}

void HookExit(unsigned long life) {
    if (hookedLife == life) {
        return;
    }
    // Marked first: the registration may let the GIL go (an import), and another call must not
    // register a second hook meanwhile.
    hookedLife = life;
    if (!RegisterExitHook(life)) {
        SMP_LOG(smplog::SMP_WARN, "Python exit hook not registered, events may reach a finalising interpreter");
    }
}

Entry::Entry() {
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mtx);
    if (!g.open) {
        return;
    }
    if (!interpreter_running()) {
        // The life is over, exit hook or not: a later interpreter is not entered before it has
        // called libcalldeck.
        g.open = false;
        return;
    }
    ++g.inside;
    life_ = g.life;
    open_ = true;
}

Entry::~Entry() {
    if (!open_) {
        return;
    }
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mtx);
    if (life_ != g.life) {
        if (g.leftBehind > 0) --g.leftBehind;
    } else if (g.inside > 0 && --g.inside == 0) {
        g.emptied.notify_all();
    }
}

bool Closed() {
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mtx);
    return ClosedLocked(g);
}

bool LeftRunning() {
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mtx);
    return (ClosedLocked(g) && g.inside > 0) || g.leftBehind > 0;
}

}  // namespace py_gate
