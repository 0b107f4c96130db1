// Start-up and shut-down cycles that switch between Python mode and socket mode while the
// engine's threads deliver events and frames and host threads map and unmap users and change
// the output function. Nothing may race (this runs under ThreadSanitizer too), hang (a watchdog
// ends the process) or tear a message: every connection's bytes are whole event messages, and
// every callable receives its event's tuple.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "event_wire.h"
#include "ifce.h"
#include "rtcsim.h"
#include "watchdog.h"

namespace {

using eventwire::Listener;
using eventwire::CountingOutput;
using eventwire::pushedFrames;

// The event names of every whole message of one connection; a torn or malformed one fails.
std::vector<std::string> EventNames(const std::string& bytes) {
    std::vector<std::string> names;
    for (const auto& message : eventwire::Messages(bytes)) names.push_back(message["fn"]);
    return names;
}

// Python callables that check each call's tuple: (uid, elapsed) for onUserJoined, (uid, width,
// height) for onCustomVideoSizeChanged; what does not fit is kept in `bad`.
constexpr const char* kCallables = R"(
calls = {"onUserJoined": 0, "onCustomVideoSizeChanged": 0}
bad = []
def checker(name, size):
    def check(*args):
        calls[name] += 1
        if len(args) != size or not all(type(a) is int for a in args):
            bad.append((name, args))
    return check
joined = checker("onUserJoined", 2)
resized = checker("onCustomVideoSizeChanged", 3)
)";

TEST(RestartCycles, BothModesWhileEngineAndHostThreadsWork) {
    Watchdog watchdog(std::chrono::seconds(300));
    Py_Initialize();
#if PY_VERSION_HEX < 0x03070000
    PyEval_InitThreads();  // an embedding host's part before other threads take the GIL
#endif
    PyObject* main = PyImport_AddModule("__main__");
    PyObject* globals = PyModule_GetDict(main);
    PyObject* ran = PyRun_String(kCallables, Py_file_input, globals, globals);
    ASSERT_NE(ran, nullptr);
    Py_DECREF(ran);
    // push_callback keeps the references for good, as callshim's registration does.
    PyObject* joined = PyDict_GetItemString(globals, "joined");
    PyObject* resized = PyDict_GetItemString(globals, "resized");
    Py_INCREF(joined);
    Py_INCREF(resized);
    PyThreadState* mainThread = PyEval_SaveThread();  // the engine's threads take the GIL

    push_callback("onUserJoined", joined);
    push_callback("onCustomVideoSizeChanged", resized);
    Listener listener;
    rtcsim_set_auto(1);
    agora_set_output_func(CountingOutput);
    ASSERT_TRUE(agora_init("faults", listener.port()));
    rtcsim_add_remote_user(2001, 320, 180, 60);

    eventwire::EngineLoad engineSide;

    // Odd cycles start in Python mode, even ones in socket mode.
    constexpr int kCycles = 16;
    std::atomic<bool> cycling{true};
    std::thread mapper([&] {
        for (int n = 0; cycling || n < 3000; ++n) {
            eventwire::MapStep(n);
            if (n % 97 == 0) agora_set_output_func(n % 2 ? nullptr : CountingOutput);
        }
    });
    std::thread restarter([&] {
        for (int n = 1; n <= kCycles; ++n) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            agora_shutdown(true);
            EXPECT_TRUE(agora_init("faults", n % 2 ? 0 : listener.port()));
            rtcsim_add_remote_user(2001, 320 + 32 * n, 180, 60);
        }
        cycling = false;
    });

    mapper.join();
    restarter.join();
    engineSide.Stop();
    agora_set_output_func(CountingOutput);
    agora_shutdown(true);
    agora_set_output_func(nullptr);

    // Every shut-down sends its quit message on the socket of the last socket-mode start-up.
    const std::vector<std::string> streams = listener.Stop();
    EXPECT_EQ(streams.size(), 1u + kCycles / 2);
    size_t quits = 0;
    for (const std::string& bytes : streams) {
        for (const std::string& name : EventNames(bytes)) quits += name == "onQuit";
    }
    EXPECT_EQ(quits, kCycles + 1u);
    EXPECT_GT(pushedFrames.load(), 0);

    PyEval_RestoreThread(mainThread);
    PyObject* calls = PyDict_GetItemString(globals, "calls");
    EXPECT_GT(PyLong_AsLong(PyDict_GetItemString(calls, "onUserJoined")), 0);
    EXPECT_GT(PyLong_AsLong(PyDict_GetItemString(calls, "onCustomVideoSizeChanged")), 0);
    EXPECT_EQ(PyList_Size(PyDict_GetItemString(globals, "bad")), 0);
    // The interpreter ends as a host's does: its exit lets the size notices still under way
    // finish first and keeps later ones out.
    EXPECT_EQ(Py_FinalizeEx(), 0);
}

}  // namespace
