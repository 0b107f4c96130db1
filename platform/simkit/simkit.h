// Shared machinery of the platform stand-ins: the call journal and the programmed answers
// that tests set through each stand-in's control interface.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace simkit {

using Json = nlohmann::ordered_json;

// Threads that a test parks on purpose inside a stand-in, so that a call is certain to be
// running at a given moment (a host's exit, say), and the ends of those threads. One per
// stand-in library, never destroyed: a parked thread may end while the process exits.
class Parking {
public:
    // The next journaled call of name parks, right after its journal line.
    void hold(const std::string& name);
    // Parks the calling thread when name is held; called by Journal::add.
    void checkpoint(const std::string& name);
    // Parks the calling thread until release.
    void park();
    // Waits until count threads are parked: true, or false on timeout.
    bool wait_parked(int count, int timeout_ms);
    // Lets every parked thread go on, then waits until every thread that ever parked has ended
    // (its thread, not only its call): true, or false on timeout.
    bool release(int timeout_ms);
    // release for a C exit handler (Py_AtExit's, which runs when the interpreter is gone): a
    // thread that does not end within 20 s ends the process with status 3. With a wait set by
    // release_at_exit_waits_for, it lets the threads go and returns once that wait has returned.
    static void release_or_exit();
    // Sets the wait of release_or_exit: a function that returns only once the parked threads'
    // calls have come back (one that takes a lock they hold, say), for threads that may never
    // end (on 3.5 and 3.6 a thread that asks for the GIL after teardown waits for ever).
    void release_at_exit_waits_for(int (*until)(void));

private:
    struct EndWatch;
    void thread_ended();

    std::mutex mtx_;
    std::condition_variable changed_;
    std::set<std::string> held_;
    unsigned long long generation_ = 0;  // one more at every release
    int parked_ = 0;                     // threads waiting now
    int alive_ = 0;                      // threads that parked and have not ended
    int (*exit_wait_)(void) = nullptr;
};

Parking& parking();

// Calls in order, one line each: name(args) where "[args]" is a JSON array. A call held by
// parking() parks after its line is written.
class Journal {
public:
    void add(const std::string& name, const Json& args);
    // Copies the text (cut to fit, zero-terminated) and gives its full length without the zero.
    int read(char* buf, int size) const;
    std::string text() const;
    void clear();

private:
    mutable std::mutex mtx_;
    std::string text_;
};

// Results and out-values that tests program per function name.
class Programs {
public:
    void set_result(const std::string& name, long long value);
    bool result(const std::string& name, long long* value) const;
    void set_out(const std::string& name, const Json& value);
    bool out(const std::string& name, Json* value) const;
    void clear();

private:
    mutable std::mutex mtx_;
    std::map<std::string, long long> results_;
    std::map<std::string, Json> outs_;
};

// An address as the unsigned decimal number the journals write.
inline Json address(const void* p) { return Json(static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p))); }

// A text argument: a JSON string, or null for a null pointer.
inline Json text(const char* s) { return s ? Json(s) : Json(nullptr); }

// 32-bit FNV-1a over the visible bytes of an I420 frame: the Y plane row by row (width bytes
// per row), then the U and V planes ((width+1)/2 bytes per row, (height+1)/2 rows); stride
// padding is left out. Both stand-ins report frames by this checksum.
uint32_t i420_checksum(const uint8_t* const planes[3], const int strides[3], int width, int height);

// Parses JSON given by a test; a null pointer or bad text gives a discarded value.
Json parse(const char* json);

}  // namespace simkit
