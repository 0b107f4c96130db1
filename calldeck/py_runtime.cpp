#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "py_runtime.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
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

// The mark in the interpreter's sys module, and the name of its capsule.
constexpr char kLifeMark[] = "_calldeck_life";
constexpr char kMarkName[] = "calldeck.life";

// How often a call waiting for its thread of its own looks whether the interpreter finalises:
// nothing tells when that begins.
constexpr std::chrono::milliseconds kLookAgain{10};
// How long a call waits for its thread of its own at most. That thread may run the host's Python
// (a collection's __del__, an import) that waits for a lock the caller holds, syncMtx among them,
// or the GIL may be held by a host thread that waits for g_mtx: the caller then gives up.
constexpr std::chrono::seconds kGiveUp{2};

// Whether an interpreter has run in this process, as libcalldeck has seen: once one has, none is
// started here, as a host that finalised its interpreter may be starting the next.
std::atomic<bool> interpreterSeen{false};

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

std::atomic<bool> lostMarkReported{false};

void ReportLostMark() {
    if (!lostMarkReported.exchange(true)) {
        SMP_LOG(smplog::SMP_WARN, "Interpreter mark sys.%s is gone or not libcalldeck's, events reach no callable",
                kLifeMark);
    }
}

// The mark ends: as its interpreter finalises, the life is over; at any other time the host
// has removed or replaced it.
void OnMarkEnd(PyObject* mark) {
    const auto life = reinterpret_cast<std::uintptr_t>(PyCapsule_GetPointer(mark, kMarkName));
    if (life == 0) {
        PyErr_Clear();
        return;
    }
    if (interpreter_running()) {
        ReportLostMark();
    } else {
        py_gate::LifeOver(life);
    }
}

// With the GIL held: the life the running interpreter's mark carries, 0 for none; *foreign
// when the mark is there but not libcalldeck's.
unsigned long MarkedLife(bool* foreign) {
    *foreign = false;
    PyObject* mark = PySys_GetObject(kLifeMark);
    if (mark == nullptr) {
        return 0;
    }
    if (!PyCapsule_IsValid(mark, kMarkName)) {
        *foreign = true;
        return 0;
    }
    return reinterpret_cast<std::uintptr_t>(PyCapsule_GetPointer(mark, kMarkName));
}

bool GiveMark(unsigned long life) {
    PyRef mark(PyCapsule_New(reinterpret_cast<void*>(static_cast<std::uintptr_t>(life)), kMarkName, OnMarkEnd));
    if (!mark || PySys_SetObject(kLifeMark, mark.get()) != 0) {
        PyErr_Clear();
        return false;
    }
    return true;
}

// Whether the gate's answer settles a call without opening the gate; *life is then what the
// call keeps things for (0: nothing).
bool Settled(py_gate::ForCall answer, unsigned long* life) {
    if (answer == py_gate::ForCall::kNothing) *life = 0;
    return answer != py_gate::ForCall::kOpen;
}

// With the GIL held, in the main interpreter: the life to keep things for, opening the gate for
// it when it does not serve it yet; 0 for none.
unsigned long AttachWithGil() {
    if (interpreter_finalising()) {
        return 0;
    }
    bool foreign = false;
    const unsigned long marked = MarkedLife(&foreign);
    if (foreign) {
        ReportLostMark();
        return 0;
    }
    unsigned long life = 0;
    const py_gate::ForCall answer = py_gate::Claim(marked, &life);
    if (Settled(answer, &life)) {
        return life;
    }
    // A thread that the interpreter ends on the way (it may let the GIL go for an import) leaves
    // no claim behind.
    struct ClaimGuard {
        unsigned long life;
        bool settled = false;
        ~ClaimGuard() {
            if (!settled) py_gate::GiveUp(life);
        }
    } claim{life};
    if (marked == 0 && !GiveMark(life)) {
        return 0;
    }
    const bool opened = py_gate::Open(life);
    claim.settled = true;
    if (!opened) {
        SMP_LOG(smplog::SMP_WARN, "Python exit hook not registered, no event delivered until a later call");
        return 0;
    }
    return life;
}

// The work with the GIL, and its hand-back from a thread of its own: it lives here, so that
// the thread never touches its caller's stack.
struct CallTask {
    unsigned long life = 0;
    std::mutex mtx;
    std::condition_variable ran;
    bool finished = false;
};

// A thread that holds none of libcalldeck's locks: the interpreter may end it as it asks for the
// GIL once it finalises, and nothing is left held.
void RunOnThreadOfItsOwn(std::shared_ptr<CallTask> task) {
    try {
        if (interpreter_running() && ThreadSupportReady()) {
            GilGuard gil;
            task->life = AttachWithGil();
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

// The work with the GIL on a thread of its own, for a caller that holds none. Not before the
// interpreter's thread support exists: until then (up to 3.6, while an interpreter starts and
// until its host has initialised it) no thread but the host's may enter it.
unsigned long AttachOnThreadOfItsOwn() {
    if (!ThreadSupportReady()) {
        return 0;
    }
    auto task = std::make_shared<CallTask>();
    std::thread runner;
    try {
        runner = std::thread(RunOnThreadOfItsOwn, task);
    } catch (const std::system_error& e) {
        SMP_LOG(smplog::SMP_WARN, "Python call not started, nothing kept and no event delivered until a later call: %s",
                e.what());
        return 0;
    }
    bool ran = false;
    bool late = false;
    {
        const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
        std::unique_lock<std::mutex> lock(task->mtx);
        while (!(ran = task->ran.wait_for(lock, kLookAgain, [&] { return task->finished; }))) {
            if (!interpreter_running()) {
                break;
            }
            if (std::chrono::steady_clock::now() >= giveUp) {
                late = true;
                break;
            }
        }
    }
    if (ran) {
        runner.join();
        return task->life;
    }
    runner.detach();
    if (late) {
        SMP_LOG(smplog::SMP_WARN, "Python call not finished within %d s, nothing kept",
                static_cast<int>(kGiveUp.count()));
    }
    return 0;
}

// The life a call of the host's keeps things for (0: none); refusedLine is written when the
// caller holds a sub-interpreter's GIL.
unsigned long Attach(const char* refusedLine) {
    if (!interpreter_running()) {
        py_gate::NoInterpreter();
        return 0;
    }
    interpreterSeen = true;
    if (holds_gil()) {
        if (!in_main_interpreter()) {
            SMP_LOG(smplog::SMP_WARN, "%s", refusedLine);
            return 0;
        }
        return AttachWithGil();
    }
    unsigned long life = 0;
    const py_gate::ForCall answer = py_gate::Lookup(&life);
    if (Settled(answer, &life)) {
        return life;
    }
    return AttachOnThreadOfItsOwn();
}

constexpr char kModeRefused[] =
    "Python mode chosen in a sub-interpreter, events reach the main interpreter once it calls libcalldeck";
constexpr char kCallableRefused[] = "push_callback from a sub-interpreter refused, events reach the main interpreter only";

}  // namespace

void Prepare() {
    // Once the host's interpreter has begun to finalise, or is gone, nothing here may touch it:
    // a new interpreter would start over the one being torn down, or beside the one the host
    // starts next. The engine runs on, its events kept out by the gate.
    const bool initialised = Py_IsInitialized() != 0;
    if (interpreter_finalising()) {
        return;
    }
    if (!initialised) {
        if (interpreterSeen.exchange(true)) {
            return;
        }
        Py_Initialize();
        InitThreadSupport();
        Attach(kModeRefused);
        // The engine's threads need the GIL; this thread runs no Python of its own.
        PyEval_SaveThread();
        return;
    }
    // Thread support is made by a thread that holds the GIL; until the host has made it (up to
    // 3.6), Attach keeps nothing for a caller that does not.
    if (!ThreadSupportReady() && holds_gil()) {
        InitThreadSupport();
    }
    Attach(kModeRefused);
}

bool CurrentLife(unsigned long* life) {
    *life = Attach(kCallableRefused);
    return *life != 0;
}

unsigned long LifeNow() {
    bool foreign = false;
    const unsigned long life = MarkedLife(&foreign);
    if (life == 0) {
        ReportLostMark();
    }
    return life;
}

void EnsureThreadSupport() {
    if (!ThreadSupportReady()) {
        SMP_LOG(smplog::SMP_INFO, "Py Thread State Not Init! Init Right Now...");
        InitThreadSupport();
    }
}

}  // namespace py_runtime
