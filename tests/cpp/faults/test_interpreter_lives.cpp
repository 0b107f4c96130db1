// A C host that runs interpreters one after the other (Py_Initialize ... Py_FinalizeEx, then
// Py_Initialize again), each test in a process of its own. Whatever the host does around the
// restarts, libcalldeck must not crash or hang, must give a later interpreter only its own
// callables, must log no false line, and must leave the host's own Py_AtExit functions alone.
// Events reach the main interpreter only: a host's sub-interpreter gets none.
// Events are fired with rtcsim_fire from threads that do not hold the GIL; rtcsim_fire returns
// once the handler has returned.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ifce.h"
#include "log_capture.h"
#include "rtcsim.h"
#include "watchdog.h"

namespace {

using Clock = std::chrono::steady_clock;

void StartInterpreter() {
    Py_Initialize();
#if PY_VERSION_HEX < 0x03070000
    PyEval_InitThreads();  // an embedding host's part before other threads take the GIL
#endif
}

// Up to 3.6 an interpreter counts as initialised from the beginning of its start-up, before the
// thread states and the lock that another thread's PyGILState_Ensure needs exist: a host that
// restarts its interpreter there keeps its other threads' calls of libcalldeck apart from the
// start of the next one, as the README asks. Held around each such call and around the
// start-up; later interpreters need nothing of it, and their tests call throughout.
#if PY_VERSION_HEX < 0x03070000
std::mutex startUpMtx;
struct ApartFromStartUp {
    ApartFromStartUp() : lock(startUpMtx) {}
    std::lock_guard<std::mutex> lock;
};
#else
struct ApartFromStartUp {
    ApartFromStartUp() {}
};
#endif

// Runs code in __main__ and gives its namespace (borrowed).
PyObject* RunInMain(const char* code) {
    PyObject* globals = PyModule_GetDict(PyImport_AddModule("__main__"));
    PyObject* ran = PyRun_String(code, Py_file_input, globals, globals);
    if (!ran) PyErr_Print();
    Py_XDECREF(ran);
    return globals;
}

std::string Text(PyObject* object) {
    PyObject* repr = object ? PyObject_Repr(object) : nullptr;
    std::string text = repr ? PyUnicode_AsUTF8(repr) : "<no repr>";
    Py_XDECREF(repr);
    return text;
}

// A Python callable that keeps its calls, for the interpreter that defines it.
constexpr const char* kJoined = R"(
calls = []
def joined(*args):
    calls.append(args)
)";

// Registers a callable with the GIL let go, as callshim lets it go; push_callback keeps the
// reference for good.
void Register(const char* event, PyObject* callable) {
    Py_INCREF(callable);
    PyThreadState* state = PyEval_SaveThread();
    push_callback(event, callable);
    PyEval_RestoreThread(state);
}

// Python-mode start-up, one event and a shut-down, with the GIL let go.
void FireInPythonMode(const char* args) {
    PyThreadState* state = PyEval_SaveThread();
    EXPECT_TRUE(agora_init("interpreter-lives", 0));
    EXPECT_EQ(rtcsim_fire("onUserJoined", args), 0);
    agora_shutdown(true);
    PyEval_RestoreThread(state);
}

// C callables tagged with the interpreter they were made in (their self), so that a call from a
// later interpreter shows here whatever state the dead one left them in.
std::atomic<long> currentTag{0};
std::atomic<int> ownCalls{0};
std::atomic<int> strayCalls{0};
PyObject* CountTaggedCall(PyObject* self, PyObject*) {
    if (PyLong_AsLong(self) == currentTag.load()) {
        ++ownCalls;
    } else {
        ++strayCalls;
    }
    Py_RETURN_NONE;
}
PyMethodDef taggedDef = {"tagged_callable", CountTaggedCall, METH_VARARGS, nullptr};

// A new callable of the running interpreter, tagged tag, which becomes the current tag.
PyObject* NewTaggedCallable(long tag) {
    currentTag = tag;
    ownCalls = 0;
    PyObject* self = PyLong_FromLong(tag);
    PyObject* callable = PyCFunction_New(&taggedDef, self);
    Py_DECREF(self);
    return callable;
}

// The host's own exit functions.
std::atomic<int> hostExitsRun{0};
void CountHostExit() { ++hostExitsRun; }

// Registers the host's exit function until Py_AtExit refuses; gives how many it took.
int FillExitSlots() {
    int filled = 0;
    while (filled < 1000 && Py_AtExit(CountHostExit) == 0) ++filled;
    return filled;
}

// The lines of WARN level and above logged since the last Take. A Python-mode shut-down's quit
// message finds no connection and says so: that line is true, and left out.
std::vector<LogLine> Warnings() {
    std::vector<LogLine> warnings;
    for (const LogLine& line : LogCapture::Get().Take()) {
        const bool unsentQuit = line.text.rfind("Size not match, sent(0)", 0) == 0 &&
                                line.text.find("\"fn\":\"onQuit\"") != std::string::npos;
        if (line.level >= smplog::SMP_WARN && !unsentQuit) warnings.push_back(line);
    }
    return warnings;
}

// The host starts the engine in Python mode in its first interpreter and never shuts it down
// while it restarts; a host thread fires events all along, also while an interpreter starts or
// finalises and between two of them. No callable is ever registered. Even lives let the GIL go
// until events have arrived, odd ones keep it from their start to their end, so that events
// wait for it while the interpreter starts, runs and finalises.
TEST(InterpreterLives, AnEngineLeftRunningOutlivesTenRestartsWhileEventsArrive) {
    Watchdog watchdog(std::chrono::seconds(60));
    LogCapture::Get();
    rtcsim_set_auto(0);
    constexpr int kRestarts = 10;

    StartInterpreter();
    PyThreadState* mainThread = PyEval_SaveThread();
    ASSERT_TRUE(agora_init("interpreter-lives", 0));
    std::atomic<bool> firing{true};
    std::atomic<long> fired{0};
    std::atomic<long> failed{0};
    std::thread host([&] {
        while (firing) {
            ++(rtcsim_fire("onUserJoined", "[7, 8]") == 0 ? fired : failed);
        }
    });
    for (int life = 0; life <= kRestarts; ++life) {
        const bool letsGilGo = life % 2 == 0;
        if (life > 0) {
            StartInterpreter();
            if (letsGilGo) mainThread = PyEval_SaveThread();
        }
        if (letsGilGo) {
            const long before = fired.load() + failed.load();
            while (fired.load() + failed.load() < before + 200) std::this_thread::yield();
            PyEval_RestoreThread(mainThread);
        }
        RunInMain("total = sum(range(100000))");
        EXPECT_EQ(Py_FinalizeEx(), 0) << "life " << life;
    }
    firing = false;
    host.join();
    agora_shutdown(true);
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(Warnings(), std::vector<LogLine>());
}

// Races between a host thread that registers its own exit functions, holding the GIL as a
// host's C code does, and libcalldeck's first call in that interpreter from another thread that
// has let the GIL go, one race in each interpreter: a registration of the host's must never get
// lost, and each interpreter's event reaches the callable registered there, never one of an
// earlier interpreter.
TEST(InterpreterLives, HostExitFunctionsRegisteredWhileLibcalldeckIsFirstCalledAllRun) {
    Watchdog watchdog(std::chrono::seconds(120));
    LogCapture::Get();
    rtcsim_set_auto(0);
    constexpr int kRaces = 150;
    constexpr int kHostExits = 24;
    // The host's registrations begin at a random moment within the time the first call took in
    // the last race of its kind (agora_init first, push_callback first), so that they meet
    // whatever that call does in the interpreter, wherever in the call it does it.
    long long firstCallNs[2] = {50000, 2000};
    std::mt19937_64 random(7);

    std::vector<std::string> wrong;
    for (int race = 0; race < kRaces; ++race) {
        const int kind = race % 2;  // 1: push_callback first, 0: agora_init first
        StartInterpreter();
        PyObject* callable = NewTaggedCallable(race);  // kept by push_callback for good
        strayCalls = 0;
        hostExitsRun = 0;
        PyThreadState* mainThread = PyEval_SaveThread();

        const std::chrono::nanoseconds delay(
            std::uniform_int_distribution<long long>(0, firstCallNs[kind])(random));
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        Clock::time_point goTime;
        int registered = 0;
        std::thread hostCode([&] {
            PyGILState_STATE gil = PyGILState_Ensure();
            ++ready;
            while (!go) {
            }
            while (Clock::now() < goTime + delay) {
            }
            for (int n = 0; n < kHostExits; ++n) {
                registered += Py_AtExit(CountHostExit) == 0;
                for (volatile int pause = 0; pause < 100; ++pause) {
                }
            }
            PyGILState_Release(gil);
        });
        std::thread firstCall([&] {
            ++ready;
            while (!go) {
            }
            if (kind == 1) push_callback("onUserJoined", callable);
            const bool started = agora_init("interpreter-lives", 0);
            if (kind == 0) push_callback("onUserJoined", callable);
            firstCallNs[kind] = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    Clock::now() - goTime).count();
            EXPECT_TRUE(started);
        });
        while (ready < 2) {
        }
        goTime = Clock::now();
        go = true;
        hostCode.join();
        firstCall.join();
        EXPECT_EQ(rtcsim_fire("onUserJoined", "[7, 8]"), 0);
        agora_shutdown(true);

        PyEval_RestoreThread(mainThread);
        EXPECT_EQ(Py_FinalizeEx(), 0);
        if (hostExitsRun != registered || ownCalls != 1 || strayCalls != 0) {
            wrong.push_back("race " + std::to_string(race) + ": " + std::to_string(hostExitsRun) +
                            " of " + std::to_string(registered) + " host exit functions ran, " +
                            std::to_string(ownCalls) + " call(s) of its callable, " +
                            std::to_string(strayCalls) + " of an earlier one");
        }
    }
    // Once one race has gone wrong, later ones may follow from it: the first few tell.
    std::string first;
    for (size_t n = 0; n < wrong.size() && n < 3; ++n) first += "\n  " + wrong[n];
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << kRaces << " races went wrong:" << first;
    EXPECT_EQ(Warnings(), std::vector<LogLine>());
}

// The host fills every slot of Py_AtExit in its first interpreter, which registers a callable
// and, in one row, takes events with it. The second registers a callable of its own under the
// same name: only that one is called there, with its event's tuple.
class FullExitSlots : public testing::TestWithParam<bool> {};

TEST_P(FullExitSlots, TheNextInterpreterGetsOnlyItsOwnCallable) {
    const bool firstTookEvents = GetParam();
    Watchdog watchdog(std::chrono::seconds(60));
    LogCapture::Get();
    rtcsim_set_auto(0);

    StartInterpreter();
    hostExitsRun = 0;
    const int filled = FillExitSlots();
    ASSERT_LT(filled, 1000) << "Py_AtExit never answered -1";
    PyObject* first = NewTaggedCallable(0);
    Register("onUserJoined", first);
    Py_DECREF(first);
    if (firstTookEvents) {
        FireInPythonMode("[7, 8]");
        EXPECT_EQ(ownCalls, 1);
    }
    ASSERT_EQ(Py_FinalizeEx(), 0);
    EXPECT_EQ(hostExitsRun, filled);

    currentTag = 1;  // the first's callable is stray from here on
    strayCalls = 0;
    StartInterpreter();
    PyObject* globals = RunInMain(kJoined);
    Register("onUserJoined", PyDict_GetItemString(globals, "joined"));
    FireInPythonMode("[7, 9]");
    EXPECT_EQ(strayCalls, 0) << "the first interpreter's callable was called in the second";
    EXPECT_EQ(Text(PyDict_GetItemString(globals, "calls")), "[(7, 9)]");
    EXPECT_EQ(Py_FinalizeEx(), 0);
    EXPECT_EQ(Warnings(), std::vector<LogLine>());
}

INSTANTIATE_TEST_SUITE_P(FirstInterpreter, FullExitSlots, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "TookEvents" : "NeverChosePythonMode";
                         });

// libcalldeck takes none of the interpreter's Py_AtExit slots, however often it is called: after
// registrations, forty Python-mode start-ups and shut-downs and their events, the host still
// finds as many slots as in an interpreter where libcalldeck was never called.
TEST(InterpreterLives, LibcalldeckTakesNoExitSlotOfTheHosts) {
    Watchdog watchdog(std::chrono::seconds(60));
    rtcsim_set_auto(0);

    StartInterpreter();
    hostExitsRun = 0;
    const int slots = FillExitSlots();
    ASSERT_LT(slots, 1000) << "Py_AtExit never answered -1";
    ASSERT_EQ(Py_FinalizeEx(), 0);
    EXPECT_EQ(hostExitsRun, slots);

    StartInterpreter();
    PyObject* globals = RunInMain(kJoined);
    Register("onUserJoined", PyDict_GetItemString(globals, "joined"));
    for (int cycle = 0; cycle < 40; ++cycle) FireInPythonMode("[7, 8]");
    EXPECT_EQ(PyList_Size(PyDict_GetItemString(globals, "calls")), 40);
    hostExitsRun = 0;
    EXPECT_EQ(FillExitSlots(), slots);
    EXPECT_EQ(Py_FinalizeEx(), 0);
    EXPECT_EQ(hostExitsRun, slots);
}

// What the stuck callable waits on. Never destroyed: the process's exit must not tear it down
// under the thread that waits.
struct Never {
    std::mutex mtx;
    std::condition_variable cv;
};
Never* const never = new Never;
std::atomic<bool> stuckEntered{false};

// Lets the GIL go and never returns: its interpreter is finalised meanwhile, and it must never
// come back into it.
PyObject* BlockForEver(PyObject*, PyObject*) {
    PyEval_SaveThread();
    stuckEntered = true;
    std::unique_lock<std::mutex> lock(never->mtx);
    never->cv.wait(lock, [] { return false; });
    Py_RETURN_NONE;
}
PyMethodDef stuckDef = {"stuck_callable", BlockForEver, METH_VARARGS, nullptr};

// The first interpreter's delivery that never returns: registered, started in Python mode and
// fired, then that interpreter is finalised, which waits for it and logs it. The engine is shut
// down first (without waiting: its callback thread is the stuck one) or left running.
void FinaliseWithADeliveryStuck(bool shutDown) {
    stuckEntered = false;
    StartInterpreter();
    PyObject* stuck = PyCFunction_New(&stuckDef, nullptr);
    Register("onUserJoined", stuck);
    Py_DECREF(stuck);
    PyThreadState* mainThread = PyEval_SaveThread();
    EXPECT_TRUE(agora_init("interpreter-lives", 0));
    // Its rtcsim_fire never returns either; the thread is left to the process's end.
    std::thread([] { rtcsim_fire("onUserJoined", "[7, 8]"); }).detach();
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
    while (!stuckEntered && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(stuckEntered) << "the event never reached the callable";
    if (shutDown) agora_shutdown(false);
    PyEval_RestoreThread(mainThread);
    LogCapture::Get().Take();
    EXPECT_EQ(Py_FinalizeEx(), 0);
    const LogLine notWaited{smplog::SMP_WARN, "Exit: 1 event deliveries still running, not waited for"};
    EXPECT_EQ(Warnings(), std::vector<LogLine>{notWaited});
}

// Seconds since start.
double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A delivery of the first interpreter that never returns is the first's exit's business alone:
// that exit waits for it and logs it, the second's exit neither waits nor logs.
TEST(InterpreterLives, ADeliveryStuckInAFinalisedInterpreterDoesNotHoldTheNextExit) {
    // Never destroyed, so that it also ends a process whose exit hangs on the stuck threads.
    static Watchdog* const watchdog = new Watchdog(std::chrono::seconds(60));
    (void)watchdog;
    LogCapture::Get();
    rtcsim_set_auto(0);
    FinaliseWithADeliveryStuck(true);

    StartInterpreter();
    PyObject* globals = RunInMain(kJoined);
    Register("onUserJoined", PyDict_GetItemString(globals, "joined"));
    FireInPythonMode("[7, 9]");
    EXPECT_EQ(Text(PyDict_GetItemString(globals, "calls")), "[(7, 9)]");
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(Py_FinalizeEx(), 0);
    EXPECT_LT(Since(start), 1.5) << "the second interpreter's exit waited";
    EXPECT_EQ(Warnings(), std::vector<LogLine>());
}

// The engine runs on into the second interpreter, whose shutdown(1) must not wait for the
// first's delivery that the first's exit left running.
TEST(InterpreterLives, AShutDownInTheNextInterpreterWaitsForNoDeliveryTheFirstLeftRunning) {
    static Watchdog* const watchdog = new Watchdog(std::chrono::seconds(60));
    (void)watchdog;
    LogCapture::Get();
    rtcsim_set_auto(0);
    FinaliseWithADeliveryStuck(false);

    StartInterpreter();
    PyObject* globals = RunInMain(kJoined);
    Register("onUserJoined", PyDict_GetItemString(globals, "joined"));
    PyThreadState* mainThread = PyEval_SaveThread();
    const Clock::time_point start = Clock::now();
    agora_shutdown(true);
    EXPECT_LT(Since(start), 1.5) << "the shut-down waited for the first interpreter's delivery";
    PyEval_RestoreThread(mainThread);
    EXPECT_EQ(Py_FinalizeEx(), 0);
}


// ---- Sub-interpreters, exit handlers and host threads around the lives ----

// Runs body with the GIL let go, as a host's C code calls libcalldeck.
template <typename Body>
void WithoutGil(Body&& body) {
    PyThreadState* state = PyEval_SaveThread();
    body();
    PyEval_RestoreThread(state);
}

// Waits (a millisecond at a time) until done() or the limit has passed; gives done().
template <typename Done>
bool WaitUntil(Done done, std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    while (!done() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

void StartInPythonMode() {
    WithoutGil([] { EXPECT_TRUE(agora_init("interpreter-lives", 0)); });
}

// Fires count events from this thread, with the GIL let go; each must reach the handler.
void FireEvents(int count) {
    WithoutGil([count] {
        for (int n = 0; n < count; ++n) EXPECT_EQ(rtcsim_fire("onUserJoined", "[7, 8]"), 0);
    });
}

// Host threads that fire onUserJoined without pause and without the GIL until stopped. A fire
// that never returns keeps Stop waiting, for the watchdog to end.
class HostFiring {
public:
    explicit HostFiring(int threads) {
        for (int n = 0; n < threads; ++n) {
            threads_.emplace_back([this] {
                while (on_) ++(rtcsim_fire("onUserJoined", "[7, 8]") == 0 ? fired_ : failed_);
            });
        }
    }
    ~HostFiring() { Stop(); }
    HostFiring(const HostFiring&) = delete;
    HostFiring& operator=(const HostFiring&) = delete;
    void Stop() {
        on_ = false;
        for (std::thread& thread : threads_) {
            if (thread.joinable()) thread.join();
        }
    }
    long Fired() const { return fired_; }
    long Failed() const { return failed_; }
    long Total() const { return fired_ + failed_; }

private:
    std::atomic<bool> on_{true};
    std::atomic<long> fired_{0};
    std::atomic<long> failed_{0};
    std::vector<std::thread> threads_;
};

constexpr const char* kSubPushRefused =
    "push_callback from a sub-interpreter refused, events reach the main interpreter only";
constexpr const char* kSubInitDeferred =
    "Python mode chosen in a sub-interpreter, events reach the main interpreter once it calls "
    "libcalldeck";

// Where the host's sub-interpreter stands when libcalldeck is called.
enum class SubInterpreterCase {
    EndedThenRegistered,  // ended; main registers, then starts in Python mode
    EndedThenStarted,     // ended; main starts in Python mode, then registers
    CalledFromInside,     // push_callback and agora_init made in it, its GIL held; main registers
};

const char* RowName(SubInterpreterCase which) {
    switch (which) {
        case SubInterpreterCase::EndedThenRegistered: return "SubEndedThenRegisterFirst";
        case SubInterpreterCase::EndedThenStarted: return "SubEndedThenInitFirst";
        case SubInterpreterCase::CalledFromInside: return "CalledInsideTheSub";
    }
    return "";
}
void PrintTo(SubInterpreterCase which, std::ostream* os) { *os << RowName(which); }

class SubInterpreterHost : public testing::TestWithParam<SubInterpreterCase> {};

// pins: whether a thread holds the GIL is read from its running thread state, not from
// PyGILState_Check, which answers yes on every thread once a sub-interpreter has existed; and
// events reach the main interpreter only: a registration or a Python-mode start-up made holding
// a sub-interpreter's GIL is refused with its one WARN line and keeps nothing of it, and the
// main interpreter's own registration later gets every event.
TEST_P(SubInterpreterHost, EventsReachOnlyTheMainInterpretersCallable) {
    const SubInterpreterCase which = GetParam();
    Watchdog watchdog(std::chrono::seconds(30));
    LogCapture::Get();
    rtcsim_set_auto(0);
    StartInterpreter();

    std::vector<LogLine> expected;
    PyThreadState* mainState = PyThreadState_Get();
    PyThreadState* sub = Py_NewInterpreter();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(PyRun_SimpleString("pass"), 0);
    if (which == SubInterpreterCase::CalledFromInside) {
        // Kept for good, so that a stray call after the sub-interpreter's end counts here.
        PyObject* subCallable = NewTaggedCallable(-1);
        push_callback("onUserJoined", subCallable);
        EXPECT_TRUE(agora_init("interpreter-lives", 0));
        expected = {{smplog::SMP_WARN, kSubPushRefused}, {smplog::SMP_WARN, kSubInitDeferred}};
    }
    Py_EndInterpreter(sub);
    PyThreadState_Swap(mainState);

    PyObject* callable = NewTaggedCallable(1);
    strayCalls = 0;
    if (which == SubInterpreterCase::EndedThenStarted) StartInPythonMode();
    Register("onUserJoined", callable);
    Py_DECREF(callable);
    if (which == SubInterpreterCase::EndedThenRegistered) StartInPythonMode();
    FireEvents(50);
    EXPECT_EQ(ownCalls, 50);
    EXPECT_EQ(strayCalls, 0) << "the sub-interpreter's callable was called";

    const Clock::time_point start = Clock::now();
    EXPECT_EQ(Py_FinalizeEx(), 0);
    EXPECT_LT(Since(start), 1.5) << "the exit waited";
    agora_shutdown(true);
    EXPECT_EQ(Warnings(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Host, SubInterpreterHost,
    testing::Values(SubInterpreterCase::EndedThenRegistered, SubInterpreterCase::EndedThenStarted,
                    SubInterpreterCase::CalledFromInside),
    [](const testing::TestParamInfo<SubInterpreterCase>& info) { return RowName(info.param); });

// The host started the engine in Python mode in its first life and keeps it running while three
// host threads fire without pause. Odd lives register a callable (the first also starts the
// engine) and never call agora_init; even lives never call libcalldeck.
// pins: an exit hook is registered by a life's first call, a registration as much as a
// Python-mode start-up, so that each registering life's exit closes the gate and waits for its
// deliveries; a life that never calls libcalldeck is not entered; a callable is called only in
// its own life.
TEST(InterpreterLives, RegisteringLivesBetweenSilentOnesGetOnlyTheirOwnEvents) {
    Watchdog watchdog(std::chrono::seconds(30));
    LogCapture::Get();
    rtcsim_set_auto(0);
    constexpr int kLives = 8;

    std::vector<std::string> wrong;
    std::unique_ptr<HostFiring> firing;
    for (int life = 1; life <= kLives; ++life) {
        StartInterpreter();
        const bool registers = life % 2 == 1;
        currentTag = life;  // an earlier life's callable is stray from here on
        ownCalls = 0;
        strayCalls = 0;
        if (registers) {
            PyObject* callable = NewTaggedCallable(life);
            Register("onUserJoined", callable);
            Py_DECREF(callable);
        }
        if (life == 1) {
            StartInPythonMode();
            firing.reset(new HostFiring(3));
        }
        WithoutGil([&] {
            if (registers) {
                WaitUntil([] { return ownCalls >= 20; }, std::chrono::milliseconds(2000));
            } else {
                const long before = firing->Total();
                WaitUntil([&] { return firing->Total() >= before + 200; },
                          std::chrono::milliseconds(2000));
            }
        });
        RunInMain("total = sum(range(100000))");
        const int finalised = Py_FinalizeEx();
        if (finalised != 0 || strayCalls != 0 || (registers && ownCalls == 0)) {
            wrong.push_back("life " + std::to_string(life) + ": Py_FinalizeEx " +
                            std::to_string(finalised) + ", " + std::to_string(ownCalls) +
                            " call(s) of its callable, " + std::to_string(strayCalls) +
                            " of an earlier one");
        }
    }
    firing->Stop();
    agora_shutdown(true);
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
    EXPECT_EQ(firing->Failed(), 0);
    EXPECT_EQ(Warnings(), std::vector<LogLine>());
}

// Life 1 starts the engine in Python mode and ends, life 2 only registers and ends, life 3
// never calls libcalldeck and holds its GIL for a second, during which another thread fires.
// pins: a delivery enters only a gate open for the running life; life 2's registration
// registered its exit hook, which closed the gate, so life 3's event is refused at the gate at
// once and never waits for a GIL it could not use.
TEST(InterpreterLives, AnEventInALifeThatNeverCalledIsRefusedAtOnceWhileTheGilIsHeld) {
    Watchdog watchdog(std::chrono::seconds(30));
    LogCapture::Get();
    rtcsim_set_auto(0);

    StartInterpreter();
    StartInPythonMode();
    ASSERT_EQ(Py_FinalizeEx(), 0);

    StartInterpreter();
    PyObject* callable = NewTaggedCallable(2);
    Register("onUserJoined", callable);
    Py_DECREF(callable);
    ASSERT_EQ(Py_FinalizeEx(), 0);

    StartInterpreter();
    currentTag = 3;
    strayCalls = 0;
    int fired = -2;
    double took = -1;
    std::thread host([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const Clock::time_point start = Clock::now();
        fired = rtcsim_fire("onUserJoined", "[7, 8]");
        took = Since(start);
    });
    std::this_thread::sleep_for(std::chrono::seconds(1));  // with the GIL held
    WithoutGil([&] { host.join(); });
    EXPECT_EQ(fired, 0);
    EXPECT_LT(took, 0.5) << "the event waited for the GIL of a life that never called libcalldeck";
    EXPECT_EQ(strayCalls, 0);
    EXPECT_EQ(Py_FinalizeEx(), 0);
    agora_shutdown(true);
    EXPECT_EQ(Warnings(), std::vector<LogLine>());
}

// An exit handler of the host's (a C function given to atexit.register): it registers a callable
// tagged with its life and starts in Python mode, the GIL let go around the calls and a little
// while after them, so that events arrive while the exit handlers' walk goes on.
PyObject* CallLibcalldeckAtExit(PyObject* self, PyObject*) {
    // Never released: libcalldeck keeps it for good.
    PyObject* callable = NewTaggedCallable(PyLong_AsLong(self));
    WithoutGil([callable] {
        push_callback("onUserJoined", callable);
        agora_init("interpreter-lives", 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    Py_RETURN_NONE;
}
PyMethodDef atExitDef = {"call_libcalldeck_at_exit", CallLibcalldeckAtExit, METH_NOARGS, nullptr};

void CallLibcalldeckFromAnExitHandler(long life) {
    PyObject* self = PyLong_FromLong(life);
    PyObject* handler = PyCFunction_New(&atExitDef, self);
    Py_DECREF(self);
    PyObject* atexit = PyImport_ImportModule("atexit");
    PyObject* registered = atexit ? PyObject_CallMethod(atexit, "register", "O", handler) : nullptr;
    if (!registered) PyErr_Print();
    EXPECT_NE(registered, nullptr);
    Py_XDECREF(registered);
    Py_XDECREF(atexit);
    Py_DECREF(handler);
}

// Each life's first call of libcalldeck is made from an exit handler, while three host threads
// fire all along, also while an interpreter starts; in one row every life does so, in the other
// only the first (which starts the engine), and later lives never call libcalldeck.
// pins: an exit hook registered during the exit handlers' walk never runs, and the end of its
// object when the walk is over closes the gate and waits for the deliveries inside instead, so
// that no delivery waits for the GIL while the interpreter finalises or on into the next life;
// the next interpreter is not entered before it calls libcalldeck.
class ExitHandlerLives : public testing::TestWithParam<bool> {};

TEST_P(ExitHandlerLives, CallsFromAnExitHandlerNeverHangOrCrashTheExit) {
    const bool everyLife = GetParam();
    Watchdog watchdog(std::chrono::seconds(30));
    LogCapture::Get();
    rtcsim_set_auto(0);
    constexpr int kLives = 8;

    HostFiring firing(3);
    std::vector<std::string> wrong;
    for (int life = 1; life <= kLives; ++life) {
        StartInterpreter();
        currentTag = life;
        strayCalls = 0;
        if (everyLife || life == 1) CallLibcalldeckFromAnExitHandler(life);
        WithoutGil([] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
        RunInMain("total = sum(range(100000))");
        const int finalised = Py_FinalizeEx();
        if (finalised != 0 || strayCalls != 0) {
            wrong.push_back("life " + std::to_string(life) + ": Py_FinalizeEx " +
                            std::to_string(finalised) + ", " + std::to_string(strayCalls) +
                            " call(s) of an earlier life's callable");
        }
    }
    firing.Stop();
    agora_shutdown(true);
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
    EXPECT_GT(firing.Fired(), 0) << "no event reached the engine's handler";
}

INSTANTIATE_TEST_SUITE_P(Lives, ExitHandlerLives, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "EveryLife" : "FirstLifeOnly";
                         });

// A host thread registers without pause and without the GIL while the main thread finalises
// one life and starts the next (up to 3.6 apart from the start itself), each life shutting the
// engine down (without waiting) and starting it again in Python mode. No event is fired: the
// callables registered late, of a life that has ended, are never called.
// pins: a host thread reaching libcalldeck without the GIL never asks for the GIL, and a call
// made while a life is ending waits only until that life is over, so that no wait for the GIL
// begun in one life lasts into the next; the GIL work of a call that finds no running
// interpreter is given up.
TEST(InterpreterLives, RegistrationsFromAHostThreadAcrossLivesNeverHang) {
    Watchdog watchdog(std::chrono::seconds(30));
    LogCapture::Get();
    rtcsim_set_auto(0);
    constexpr int kLives = 8;

    std::atomic<PyObject*> latest{nullptr};
    std::atomic<bool> registering{true};
    std::atomic<long> registrations{0};
    std::thread host;
    for (int life = 1; life <= kLives; ++life) {
        {
            ApartFromStartUp apart;
            StartInterpreter();
        }
        latest = NewTaggedCallable(life);  // never released: the host thread may register it late
        if (life == 1) {
            host = std::thread([&] {
                while (registering) {
                    {
                        ApartFromStartUp apart;
                        push_callback("onUserJoined", latest.load());
                    }
                    ++registrations;
                }
            });
        }
        WithoutGil([&] {
            agora_shutdown(false);
            EXPECT_TRUE(agora_init("interpreter-lives", 0)) << "life " << life;
            const long before = registrations;
            WaitUntil([&] { return registrations >= before + 20; },
                      std::chrono::milliseconds(1000));
        });
        EXPECT_EQ(Py_FinalizeEx(), 0) << "life " << life;
    }
    registering = false;
    host.join();
    agora_shutdown(true);
    EXPECT_GT(registrations, 0);
}

// A host thread shuts the engine down and starts it again in Python mode without pause and
// without the GIL, while the main thread finalises its interpreter and starts the next (up to
// 3.6 with its thread support, apart from the host thread's calls) a few hundred times; each
// life's first call of libcalldeck is made by the main thread or races it, as a restarting host
// makes sure.
// pins: libcalldeck starts an interpreter only in a process where none has run, so a start-up
// that finds none between two of the host's lives starts none beside the one the host starts
// next.
TEST(InterpreterLives, StartUpsFromAHostThreadAcrossRestartsStartNoInterpreter) {
    Watchdog watchdog(std::chrono::seconds(60));
    LogCapture::Get();
    rtcsim_set_auto(0);
    constexpr int kLives = 200;

    StartInterpreter();
    StartInPythonMode();
    std::atomic<bool> starting{true};
    std::atomic<bool> mainCalls{false};
    std::atomic<long> startUps{0};
    std::thread host([&] {
        while (starting) {
            // Pauses while the main thread calls, which would hardly ever get libcalldeck's lock.
            if (mainCalls) {
                std::this_thread::yield();
                continue;
            }
            {
                ApartFromStartUp apart;
                agora_shutdown(false);
                agora_init("interpreter-lives", 0);
            }
            ++startUps;
            // Each start-up makes engine threads: a pause keeps them from slowing the restarts.
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    });
    int failedFinalisations = 0;
    for (int life = 1; life <= kLives; ++life) {
        if (life > 1) {
            ApartFromStartUp apart;
            StartInterpreter();
        }
        PyObject* callable = NewTaggedCallable(life);
        mainCalls = true;
        Register("onUserJoined", callable);
        mainCalls = false;
        Py_DECREF(callable);
        failedFinalisations += Py_FinalizeEx() != 0;
    }
    starting = false;
    host.join();
    agora_shutdown(true);
    EXPECT_EQ(failedFinalisations, 0);
    EXPECT_GT(startUps, 0);
    EXPECT_EQ(Warnings(), std::vector<LogLine>());
}

// The host has started its interpreter but not yet made its thread support (up to 3.6 a host's
// own part) when a host thread starts the engine in Python mode, the main thread's state let go;
// the main thread then makes it, registers and takes an event.
// pins: a start-up on a thread without the GIL leaves thread support to the host: it never
// takes the GIL there, so no call waits for it and the host's own calls go on.
TEST(InterpreterLives, AStartUpFromAHostThreadBeforeTheHostsThreadSupportLeavesItToTheHost) {
    Watchdog watchdog(std::chrono::seconds(30));
    LogCapture::Get();
    rtcsim_set_auto(0);
    Py_Initialize();
    WithoutGil([] {
        std::thread host([] { EXPECT_TRUE(agora_init("interpreter-lives", 0)); });
        host.join();
    });
    StartInterpreter();  // Py_Initialize again is nothing; thread support is made here
    PyObject* globals = RunInMain(kJoined);
    Register("onUserJoined", PyDict_GetItemString(globals, "joined"));
    WithoutGil([] { EXPECT_EQ(rtcsim_fire("onUserJoined", "[7, 9]"), 0); });
    EXPECT_EQ(Text(PyDict_GetItemString(globals, "calls")), "[(7, 9)]");
    WithoutGil([] { agora_shutdown(true); });
    EXPECT_EQ(Py_FinalizeEx(), 0);
    EXPECT_EQ(Warnings(), std::vector<LogLine>());
}

// A callable that takes half a second, the GIL let go meanwhile.
std::atomic<bool> slowEntered{false};
std::atomic<bool> slowEnded{false};
PyObject* TakeHalfASecond(PyObject*, PyObject*) {
    slowEntered = true;
    WithoutGil([] { std::this_thread::sleep_for(std::chrono::milliseconds(500)); });
    slowEnded = true;
    Py_RETURN_NONE;
}
PyMethodDef slowDef = {"slow_callable", TakeHalfASecond, METH_VARARGS, nullptr};

// A life that opens and ends normally: it registers, starts in Python mode, takes one event and
// is finalised with the engine left running.
void OpenAndEndALife() {
    StartInterpreter();
    PyObject* globals = RunInMain(kJoined);
    Register("onUserJoined", PyDict_GetItemString(globals, "joined"));
    WithoutGil([] {
        EXPECT_TRUE(agora_init("interpreter-lives", 0));
        EXPECT_EQ(rtcsim_fire("onUserJoined", "[7, 9]"), 0);
    });
    EXPECT_EQ(Text(PyDict_GetItemString(globals, "calls")), "[(7, 9)]");
    EXPECT_EQ(Py_FinalizeEx(), 0);
}

struct AfterStuckRow {
    const char* name;
    bool normalLifeBetween;  // a life that opens and ends normally comes between
    bool slowDelivery;       // the shut-down's own life has a delivery running
};
void PrintTo(const AfterStuckRow& row, std::ostream* os) { *os << row.name; }

class ShutDownAfterAStuckLife : public testing::TestWithParam<AfterStuckRow> {};

// Life 1 leaves a delivery stuck; a later life registers a callable that takes half a second,
// starts (unless the engine runs on from the life between) and calls agora_shutdown(true) while
// one event's call of it runs, or while nothing runs.
// pins: a shut-down that waits after deliveries were left behind by an earlier life waits
// itself for its own life's deliveries, and for none of an earlier life's, before it releases
// the engine without the engine's wait.
TEST_P(ShutDownAfterAStuckLife, WaitsForItsOwnLifesDeliveriesOnly) {
    const AfterStuckRow row = GetParam();
    // Never destroyed, so that it also ends a process whose exit hangs on the stuck threads.
    static Watchdog* const watchdog = new Watchdog(std::chrono::seconds(60));
    (void)watchdog;
    LogCapture::Get();
    rtcsim_set_auto(0);
    slowEntered = false;
    slowEnded = false;
    FinaliseWithADeliveryStuck(true);
    if (row.normalLifeBetween) OpenAndEndALife();

    StartInterpreter();
    PyObject* slow = PyCFunction_New(&slowDef, nullptr);
    Register("onUserJoined", slow);
    Py_DECREF(slow);
    double took = -1;
    bool endedFirst = false;
    WithoutGil([&] {
        if (!row.normalLifeBetween) {
            EXPECT_TRUE(agora_init("interpreter-lives", 0));
        }
        std::thread fire;
        if (row.slowDelivery) {
            fire = std::thread([] { EXPECT_EQ(rtcsim_fire("onUserJoined", "[7, 8]"), 0); });
            EXPECT_TRUE(WaitUntil([] { return slowEntered.load(); }, std::chrono::seconds(5)))
                << "the event never reached the callable";
        }
        const Clock::time_point start = Clock::now();
        agora_shutdown(true);
        took = Since(start);
        endedFirst = slowEnded;
        if (fire.joinable()) fire.join();
        // The interpreter is finalised only once its callable has returned, whatever the wait did.
        if (row.slowDelivery) WaitUntil([] { return slowEnded.load(); }, std::chrono::seconds(5));
    });
    if (row.slowDelivery) {
        EXPECT_TRUE(endedFirst) << "the shut-down returned while its life's delivery ran";
        EXPECT_GE(took, 0.45);
        EXPECT_LT(took, 10.0);
    } else {
        EXPECT_LT(took, 1.5) << "the shut-down waited for the first life's delivery";
    }
    EXPECT_EQ(Py_FinalizeEx(), 0);
    EXPECT_EQ(Warnings(), std::vector<LogLine>());
}

INSTANTIATE_TEST_SUITE_P(
    Lives, ShutDownAfterAStuckLife,
    testing::Values(AfterStuckRow{"ItsSlowDeliveryInTheNextLife", false, true},
                    AfterStuckRow{"ItsSlowDeliveryAfterANormalLife", true, true},
                    AfterStuckRow{"NothingRunningAfterANormalLife", true, false}),
    [](const testing::TestParamInfo<AfterStuckRow>& info) { return info.param.name; });

// ---- Calls made while a life's exit is under way or just over ----

// Set by an exit handler of the host's, registered after libcalldeck's first call so that it
// runs just before libcalldeck's exit hook.
std::atomic<bool> exitBegan{false};
PyObject* NoteExitBegan(PyObject*, PyObject*) {
    exitBegan = true;
    Py_RETURN_NONE;
}
PyMethodDef exitBeganDef = {"note_exit_began", NoteExitBegan, METH_NOARGS, nullptr};

// A callable that lets the GIL go until the exit has begun and the hook waits, then holds the
// GIL for a second without letting it go (a C host's long computation).
std::atomic<bool> busyEntered{false};
std::atomic<bool> busyHolding{false};
PyObject* HoldTheGilDuringTheExit(PyObject*, PyObject*) {
    busyEntered = true;
    WithoutGil([] {
        WaitUntil([] { return exitBegan.load(); }, std::chrono::milliseconds(5000));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the hook closes the gate
    });
    busyHolding = true;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Py_RETURN_NONE;
}
PyMethodDef busyDef = {"busy_callable", HoldTheGilDuringTheExit, METH_VARARGS, nullptr};

// While the exit hook waits for a delivery whose callable holds the GIL, a host thread registers
// without the GIL.
// pins: a call made while a life's exit is under way keeps nothing and asks for no GIL, so it
// returns at once, however long a callable holds the GIL.
TEST(InterpreterLives, ARegistrationWhileTheExitWaitsReturnsAtOnce) {
    Watchdog watchdog(std::chrono::seconds(30));
    LogCapture::Get();
    rtcsim_set_auto(0);
    StartInterpreter();
    PyObject* busy = PyCFunction_New(&busyDef, nullptr);
    Register("onUserJoined", busy);
    Py_DECREF(busy);
    StartInPythonMode();
    PyObject* handler = PyCFunction_New(&exitBeganDef, nullptr);
    PyObject* atexit = PyImport_ImportModule("atexit");
    PyObject* registered = atexit ? PyObject_CallMethod(atexit, "register", "O", handler) : nullptr;
    ASSERT_NE(registered, nullptr);
    Py_DECREF(registered);
    Py_DECREF(atexit);
    Py_DECREF(handler);

    PyObject* late = NewTaggedCallable(2);  // kept by push_callback for good
    double took = -1;
    std::thread fire;
    std::thread host;
    WithoutGil([&] {
        fire = std::thread([] { EXPECT_EQ(rtcsim_fire("onUserJoined", "[7, 8]"), 0); });
        EXPECT_TRUE(WaitUntil([] { return busyEntered.load(); }, std::chrono::seconds(5)))
            << "the event never reached the callable";
        host = std::thread([&took, late] {
            WaitUntil([] { return busyHolding.load(); }, std::chrono::seconds(5));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const Clock::time_point start = Clock::now();
            push_callback("onUserOffline", late);
            took = Since(start);
        });
    });
    EXPECT_EQ(Py_FinalizeEx(), 0);
    host.join();
    fire.join();
    agora_shutdown(true);
    EXPECT_TRUE(busyHolding) << "the exit never began while the callable waited";
    EXPECT_LT(took, 0.5) << "the registration waited for the GIL";
    EXPECT_EQ(Warnings(), std::vector<LogLine>());
}

// Life 1 registers, takes an event and is finalised, but the host keeps a reference to its
// mark, which thus never ends; life 2 registers at once, holding its GIL, and fires.
// pins: a life's exit under way holds back only the calls of that life: a new interpreter
// without the mark gets a life of its own, whatever the last life's mark does, and its callable
// gets its event.
TEST(InterpreterLives, ALifeAfterOneWhoseMarkOutlivedItGetsItsEvents) {
    Watchdog watchdog(std::chrono::seconds(30));
    LogCapture::Get();
    rtcsim_set_auto(0);
    StartInterpreter();
    PyObject* first = RunInMain(kJoined);
    Register("onUserJoined", PyDict_GetItemString(first, "joined"));
    StartInPythonMode();
    FireEvents(1);
    EXPECT_EQ(Text(PyDict_GetItemString(first, "calls")), "[(7, 8)]");
    Py_INCREF(PySys_GetObject("_calldeck_life"));  // never released
    ASSERT_EQ(Py_FinalizeEx(), 0);

    StartInterpreter();
    PyObject* globals = RunInMain(kJoined);
    PyObject* joined = PyDict_GetItemString(globals, "joined");
    Py_INCREF(joined);
    push_callback("onUserJoined", joined);  // with the GIL held
    FireEvents(1);
    EXPECT_EQ(Text(PyDict_GetItemString(globals, "calls")), "[(7, 8)]");
    EXPECT_EQ(Py_FinalizeEx(), 0);
    agora_shutdown(true);
    EXPECT_EQ(Warnings(), std::vector<LogLine>());
}

}  // namespace
