#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "py_gate.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "fork_child.h"
#include "platform.h"
#include "py_guards.h"
#include "py_lifecycle.h"
#include "smplog.h"

namespace py_gate {
namespace {

using Clock = std::chrono::steady_clock;

// How long an exit waits for deliveries still inside the interpreter: a callable that never
// returns (one that waits for the host's main loop, which has ended) must not hold the exit.
constexpr std::chrono::seconds kExitWait{3};
// How long after its exit handlers have run a life counts as over even if nothing saw it
// finalise: the interpreter begins to finalise right after them.
constexpr std::chrono::milliseconds kEndingBound{200};
// How often a wait looks whether the interpreter finalises: nothing tells when that begins.
constexpr std::chrono::milliseconds kLookAgain{10};

enum class Phase { kNone, kOpening, kOpen, kExiting, kEnding };

// Never destroyed: a delivery that outlives the exit's wait still passes out through it while
// the process ends.
struct Gate {
    std::mutex mtx;
    std::condition_variable emptied;  // inside came down to 0
    std::condition_variable changed;  // the phase changed
    Phase phase = Phase::kNone;
    unsigned long life = 0;      // the life the gate serves, or served last
    unsigned long lastLife = 0;  // the last life given to an interpreter
    unsigned long opening = 0;   // counts the gate's openings
    int inside = 0;              // deliveries of the last opening inside the interpreter
    int leftBehind = 0;          // deliveries of earlier openings still inside
    unsigned long forks = 0;     // forks this process's counts began at (one more in each child)
    Clock::time_point walkEnded;  // when the life's exit handlers had all run
};

Gate& gate() {
    static Gate* const instance = new Gate;
    return *instance;
}

// The deliveries inside on this thread (0 or 1): a shut-down from a callable does not wait for
// its own delivery.
thread_local int insideHere = 0;

// In a child forked without exec none of the parent's deliveries is inside, no parent thread
// holds the lock, and the call that was opening the gate, if any, is not there. A delivery that
// forked goes on in the child on the forking thread: it counts nowhere there, neither in the
// child's own deliveries (whose exit waits for them) nor as that thread's.
void StartOverInChild() {
    Gate& g = gate();
    fork_child::renew(g.mtx);
    fork_child::renew(g.emptied);
    fork_child::renew(g.changed);
    g.inside = 0;
    g.leftBehind = 0;
    ++g.forks;
    insideHere = 0;  // the child's only thread is the one that forked
    // The exit that was under way, like the call that was opening the gate, is the parent's.
    if (g.phase != Phase::kOpen) g.phase = Phase::kNone;
}

[[maybe_unused]] const bool startsOverInChild = fork_child::at_fork(StartOverInChild);

// With the gate's lock held.
void SetPhase(Gate& g, Phase phase) {
    g.phase = phase;
    g.changed.notify_all();
}

// With the GIL held: closes the gate for life, if it serves it open, and waits for the
// deliveries inside with the GIL let go, for at most kExitWait.
void CloseAndWait(unsigned long life) {
    GilRelease release;
    try {
        Gate& g = gate();
        int running = 0;
        {
            std::unique_lock<std::mutex> lock(g.mtx);
            if (g.life == life && (g.phase == Phase::kOpen || g.phase == Phase::kOpening)) {
                SetPhase(g, Phase::kExiting);
                // A delivery whose callable runs the exit handlers itself is not waited for.
                g.emptied.wait_for(lock, kExitWait, [&] { return g.inside <= insideHere; });
                running = g.inside - insideHere;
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

// One life's exit hook: the object behind the hook's self, which the interpreter frees once
// its exit handlers have run.
struct ExitHook {
    unsigned long life;
    bool registered = false;
    bool ran = false;
};

constexpr char kHookName[] = "calldeck.exit_hook";

ExitHook* HookOf(PyObject* capsule) {
    return static_cast<ExitHook*>(PyCapsule_GetPointer(capsule, kHookName));
}

// Runs from the interpreter's atexit, before it starts to finalise, on the thread that holds
// the GIL. A forked child runs its parent's hook for its own deliveries.
PyObject* OnInterpreterExit(PyObject* self, PyObject*) {
    ExitHook* hook = HookOf(self);
    if (hook == nullptr) {
        PyErr_Clear();
        Py_RETURN_NONE;
    }
    hook->ran = true;
    CloseAndWait(hook->life);
    Py_RETURN_NONE;
}

// The hook's object ends: the exit handlers have run (or the host cleared them). A hook that
// never ran closes the gate and waits here, unless the interpreter already finalises.
void OnHookEnd(PyObject* capsule) {
    ExitHook* hook = HookOf(capsule);
    if (hook == nullptr) {
        PyErr_Clear();
        return;
    }
    if (hook->registered) {
        const bool finalising = interpreter_finalising();
        if (!hook->ran && !finalising) CloseAndWait(hook->life);
        try {
            Gate& g = gate();
            std::lock_guard<std::mutex> lock(g.mtx);
            if (g.life == hook->life && g.phase != Phase::kNone) {
                g.walkEnded = Clock::now();
                SetPhase(g, finalising ? Phase::kNone : Phase::kEnding);
            }
        } catch (...) {
            if (platform::current_exception_is_foreign()) throw;
        }
    }
    delete hook;
}

PyMethodDef exitHookDef = {"calldeck_close_python_delivery", OnInterpreterExit, METH_NOARGS,
                           nullptr};

// With the GIL held: registers life's exit hook with the interpreter's atexit.
bool RegisterExitHook(unsigned long life) {
    ExitHook* hook = new ExitHook{life};
    PyRef self(PyCapsule_New(hook, kHookName, OnHookEnd));
    if (!self) {
        delete hook;
        PyErr_Clear();
        return false;
    }
    PyRef function(PyCFunction_New(&exitHookDef, self.get()));
    PyRef atexit(function ? PyImport_ImportModule("atexit") : nullptr);
    PyRef result(atexit ? PyObject_CallMethod(atexit.get(), "register", "O", function.get()) : nullptr);
    if (!result) {
        PyErr_Clear();
        return false;
    }
    hook->registered = true;
    return true;
}

}  // namespace

ForCall Lookup(unsigned long* life) {
    Gate& g = gate();
    std::unique_lock<std::mutex> lock(g.mtx);
    for (;;) {
        if (!interpreter_running()) {
            SetPhase(g, Phase::kNone);
            return ForCall::kNothing;
        }
        switch (g.phase) {
            case Phase::kOpen:
            case Phase::kOpening:
                *life = g.life;
                return ForCall::kKept;
            case Phase::kExiting:
                return ForCall::kNothing;
            case Phase::kNone:
                return ForCall::kOpen;
            case Phase::kEnding:
                if (Clock::now() - g.walkEnded >= kEndingBound) {
                    SetPhase(g, Phase::kNone);
                } else {
                    g.changed.wait_for(lock, kLookAgain);
                }
                break;
        }
    }
}

ForCall Claim(unsigned long marked, unsigned long* life) {
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mtx);
    // Whoever holds this interpreter's GIL is in the life a call is opening.
    if (g.phase == Phase::kOpening || (g.phase == Phase::kOpen && g.life == marked)) {
        *life = g.life;
        return ForCall::kKept;
    }
    // The life's exit is under way; its exit handlers ran more than kEndingBound ago and it still
    // runs: the host ran them itself, and a new hook serves it from here.
    const bool exitOver = g.phase == Phase::kEnding && Clock::now() - g.walkEnded >= kEndingBound;
    if ((g.phase == Phase::kExiting || g.phase == Phase::kEnding) && g.life == marked && !exitOver) {
        return ForCall::kNothing;
    }
    const unsigned long opened = marked != 0 ? marked : ++g.lastLife;
    // The deliveries still inside entered before the gate last closed (in a new interpreter's
    // place, those of the one before), and that closing did not wait for them: they stay out of
    // the new opening's count.
    g.leftBehind += g.inside;
    g.inside = 0;
    ++g.opening;
    g.life = opened;
    SetPhase(g, Phase::kOpening);
    *life = opened;
    return ForCall::kOpen;
}

bool Open(unsigned long life) {
    const bool hooked = RegisterExitHook(life);
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mtx);
    if (g.life == life && g.phase == Phase::kOpening) {
        SetPhase(g, hooked ? Phase::kOpen : Phase::kNone);
    }
    return hooked;
}

void GiveUp(unsigned long life) {
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mtx);
    if (g.life == life && g.phase == Phase::kOpening) SetPhase(g, Phase::kNone);
}

void LifeOver(unsigned long life) {
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mtx);
    if (g.life == life) SetPhase(g, Phase::kNone);
}

void NoInterpreter() {
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mtx);
    SetPhase(g, Phase::kNone);
}

Entry::Entry() {
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mtx);
    if (g.phase != Phase::kOpen) {
        return;
    }
    if (!interpreter_running()) {
        // The life is over: a later interpreter is not entered before it has called libcalldeck.
        SetPhase(g, Phase::kNone);
        return;
    }
    ++g.inside;
    ++insideHere;
    opening_ = g.opening;
    forks_ = g.forks;
    open_ = true;
}

Entry::~Entry() {
    if (!open_) {
        return;
    }
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mtx);
    if (forks_ != g.forks) {
        return;  // entered in the parent, before this child was forked
    }
    --insideHere;
    if (opening_ != g.opening) {
        if (g.leftBehind > 0) --g.leftBehind;
    } else if (g.inside > 0) {
        --g.inside;
        g.emptied.notify_all();
    }
}

bool Closed() {
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mtx);
    return g.phase != Phase::kOpen || !interpreter_running();
}

bool LeftRunning() {
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mtx);
    return g.leftBehind > 0 || (g.phase != Phase::kOpen && g.inside > 0);
}

unsigned long CurrentOpening() {
    Gate& g = gate();
    std::lock_guard<std::mutex> lock(g.mtx);
    return g.opening;
}

bool IsCurrentOpening(unsigned long opening) { return CurrentOpening() == opening; }

void WaitForOwnDeliveries() {
    Gate& g = gate();
    std::unique_lock<std::mutex> lock(g.mtx);
    while (g.phase == Phase::kOpen && interpreter_running() && g.inside > insideHere) {
        g.emptied.wait_for(lock, kLookAgain);
    }
}

}  // namespace py_gate
