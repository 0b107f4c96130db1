// The network monitor's native library, as the stand-in package monitor_py drives it: each call
// is journaled with its arguments; pings and speed tests run as numbered tasks whose result
// texts are ready at once. Every text it hands out is JSON, so tests can read back exactly what
// reached it.
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "simkit.h"

#define MOXIVAL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using simkit::Json;

struct State {
    std::mutex mtx;  // over everything but the journal, which has its own lock
    simkit::Journal journal;
    bool started = false;
    int next_task = 1;
    std::map<int, std::string> results;  // finished tasks by number
};

State& state() {
    static State s;
    return s;
}

// Copies a text into the caller's buffer (cut to fit, zero-terminated); gives its full length.
int copy_out(const std::string& text, char* out, int size) {
    if (out && size > 0) {
        size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
        std::memcpy(out, text.data(), n);
        out[n] = '\0';
    }
    return static_cast<int>(text.size());
}

std::string ping_text(const char* host, int first, int second, int third) {
    return Json{{"host", simkit::text(host)}, {"values", {first, second, third}}}.dump();
}

// Starts a task whose result is the given text; -1 before start-up.
int new_task(const std::string& text) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mtx);
    if (!s.started) return -1;
    int task = s.next_task++;
    s.results[task] = text;
    return task;
}

}  // namespace

MOXIVAL_EXPORT int moxival_startup(const char* folder, int port, int pid) {
    State& s = state();
    s.journal.add("moxival_startup", Json::array({simkit::text(folder), port, pid}));
    std::lock_guard<std::mutex> lock(s.mtx);
    s.started = true;
    return 0;
}

// Fills `out` with the ping's result text and gives its length; -1 before start-up.
MOXIVAL_EXPORT int moxival_ping(const char* host, int first, int second, int third, char* out, int size) {
    State& s = state();
    s.journal.add("moxival_ping", Json::array({simkit::text(host), first, second, third}));
    {
        std::lock_guard<std::mutex> lock(s.mtx);
        if (!s.started) return -1;
    }
    return copy_out(ping_text(host, first, second, third), out, size);
}

MOXIVAL_EXPORT int moxival_ping_async(const char* host, int first, int second, int third) {
    state().journal.add("moxival_ping_async", Json::array({simkit::text(host), first, second, third}));
    return new_task(ping_text(host, first, second, third));
}

MOXIVAL_EXPORT int moxival_speedtest_async() {
    state().journal.add("moxival_speedtest_async", Json::array());
    return new_task(Json{{"download_kbps", 8000}, {"upload_kbps", 2000}}.dump());
}

// Fills `out` with a task's result text and gives its length; -1 for an unknown task.
MOXIVAL_EXPORT int moxival_task_result(int task, char* out, int size) {
    State& s = state();
    s.journal.add("moxival_task_result", Json::array({task}));
    std::lock_guard<std::mutex> lock(s.mtx);
    auto it = s.results.find(task);
    return it == s.results.end() ? -1 : copy_out(it->second, out, size);
}

MOXIVAL_EXPORT void moxival_task_cancel(int task) {
    State& s = state();
    s.journal.add("moxival_task_cancel", Json::array({task}));
    std::lock_guard<std::mutex> lock(s.mtx);
    s.results.erase(task);
}

MOXIVAL_EXPORT void moxival_shutdown() {
    State& s = state();
    s.journal.add("moxival_shutdown", Json::array());
    std::lock_guard<std::mutex> lock(s.mtx);
    s.started = false;
    s.results.clear();
}

// The calls so far, one `name(args)` line each; copied like the result texts.
MOXIVAL_EXPORT int moxival_journal(char* out, int size) { return state().journal.read(out, size); }

// Parked threads, as in the RTC engine stand-in: the next call journaled as name parks right
// after its journal line until moxival_release_parked, which then waits until every thread that
// ever parked has ended. 0, or -1 on timeout.
MOXIVAL_EXPORT void moxival_hold_call(const char* name) {
    if (name) simkit::parking().hold(name);
}

MOXIVAL_EXPORT int moxival_wait_parked(int count, int timeout_ms) {
    return simkit::parking().wait_parked(count, timeout_ms) ? 0 : -1;
}

MOXIVAL_EXPORT int moxival_release_parked(int timeout_ms) {
    return simkit::parking().release(timeout_ms) ? 0 : -1;
}

// The same as an exit handler of the interpreter's (Py_AtExit): the process ends with status 3
// when a parked thread has not ended within 20 s.
MOXIVAL_EXPORT void moxival_release_parked_at_exit(void) { simkit::Parking::release_or_exit(); }
