/*
 * Blocks chosen calls at a known point, records calls as text, keeps programmed answers by name
 * and hashes video frames. Adding a journal line leads into the parking's checkpoint, so a name
 * must be held before the call that is to stop there. Parked threads, the waiting test and the
 * exit path share one mutex and one condition variable, and each wait rechecks its own condition.
 * The journal and the programmed answers have separate mutexes, so both stay usable while a thread
 * is parked.
 */
#include "simkit.h"

#include <chrono>
#include <cstring>
#include <unistd.h>

namespace simkit {

// Tells the parking when its thread ends, however it ends (thread_local destructors run after
// a pthread_exit too).
struct Parking::EndWatch {
    Parking* parking = nullptr;
    ~EndWatch() {
        if (parking) parking->thread_ended();
    }
};

Parking& parking() {
    static Parking* const instance = new Parking;
    return *instance;
}

void Parking::hold(const std::string& name) {
    std::lock_guard<std::mutex> lock(mtx_);
    held_.insert(name);
}

void Parking::checkpoint(const std::string& name) {
    {
        std::lock_guard<std::mutex> lock(mtx_);
        // Erasing uses up the hold: one hold stops one call, and holding a name twice before that
        // call still stops only one.
        if (held_.erase(name) == 0) return;
    }
    // Called after the lock's scope ends, because park locks the same non-recursive mutex.
    park();
}

void Parking::park() {
    static thread_local EndWatch watch;
    std::unique_lock<std::mutex> lock(mtx_);
    // Counts a thread once however often it parks, matching the single decrement when its EndWatch
    // is destroyed.
    if (!watch.parking) {
        watch.parking = this;
        ++alive_;
    }
    // A thread waits for a change from the number it saw on arrival, so one that parks after a
    // release stays until the next.
    const unsigned long long generation = generation_;
    ++parked_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return generation_ != generation; });
    --parked_;
}

bool Parking::wait_parked(int count, int timeout_ms) {
    std::unique_lock<std::mutex> lock(mtx_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return parked_ >= count; });
}

bool Parking::release(int timeout_ms) {
    std::unique_lock<std::mutex> lock(mtx_);
    ++generation_;
    changed_.notify_all();
    // The wait gives up the mutex, which woken threads need to leave park and later to report
    // their end.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return alive_ == 0; });
}

void Parking::release_or_exit() {
    try {
        Parking& p = parking();
        int (*until)(void) = nullptr;
        {
            std::lock_guard<std::mutex> lock(p.mtx_);
            until = p.exit_wait_;
        }
        if (until) {
            // A zero timeout only wakes the threads; the waiting is left to the function called
            // next.
            p.release(0);
            until();
            return;
        }
        if (p.release(20000)) return;
    } catch (...) {
    }
    _exit(3);
}

void Parking::release_at_exit_waits_for(int (*until)(void)) {
    std::lock_guard<std::mutex> lock(mtx_);
    exit_wait_ = until;
}

void Parking::thread_ended() {
    std::lock_guard<std::mutex> lock(mtx_);
    --alive_;
    changed_.notify_all();
}

void Journal::add(const std::string& name, const Json& args) {
    std::string dumped = args.dump(-1, ' ', false, Json::error_handler_t::replace);
    // Drops the array's brackets: name f with ["a",1] becomes f("a",1), and an empty array gives
    // f().
    std::string line = name + "(" + dumped.substr(1, dumped.size() - 2) + ")\n";
    {
        std::lock_guard<std::mutex> lock(mtx_);
        text_ += line;
    }
    parking().checkpoint(name);
}

int Journal::read(char* buf, int size) const {
    std::lock_guard<std::mutex> lock(mtx_);
    if (buf && size > 0) {
        // With size 4 and ten bytes of text, three are copied plus the zero, and 10 is returned.
        size_t n = std::min(text_.size(), static_cast<size_t>(size - 1));
        std::memcpy(buf, text_.data(), n);
        buf[n] = '\0';
    }
    return static_cast<int>(text_.size());
}

std::string Journal::text() const {
    std::lock_guard<std::mutex> lock(mtx_);
    return text_;
}

void Journal::clear() {
    std::lock_guard<std::mutex> lock(mtx_);
    text_.clear();
}

void Programs::set_result(const std::string& name, long long value) {
    std::lock_guard<std::mutex> lock(mtx_);
    results_[name] = value;
}

bool Programs::result(const std::string& name, long long* value) const {
    std::lock_guard<std::mutex> lock(mtx_);
    auto it = results_.find(name);
    if (it == results_.end()) return false;
    *value = it->second;
    return true;
}

void Programs::set_out(const std::string& name, const Json& value) {
    std::lock_guard<std::mutex> lock(mtx_);
    outs_[name] = value;
}

bool Programs::out(const std::string& name, Json* value) const {
    std::lock_guard<std::mutex> lock(mtx_);
    auto it = outs_.find(name);
    if (it == outs_.end()) return false;
    *value = it->second;
    return true;
}

void Programs::clear() {
    std::lock_guard<std::mutex> lock(mtx_);
    results_.clear();
    outs_.clear();
}

uint32_t i420_checksum(const uint8_t* const planes[3], const int strides[3], int width, int height) {
    uint32_t hash = 2166136261u;
    auto feed = [&hash](const uint8_t* plane, int stride, int rowBytes, int rows) {
        if (!plane) return;
        for (int r = 0; r < rows; ++r) {
            // Widening before the multiplication keeps large row offsets from overflowing int.
            const uint8_t* row = plane + static_cast<ptrdiff_t>(r) * stride;
            for (int i = 0; i < rowBytes; ++i) {
                hash ^= row[i];
                hash *= 16777619u;
            }
        }
    };
    // Rounds up for odd sizes: width 5 gives 3 chroma bytes per row.
    int chromaWidth = (width + 1) / 2;
    int chromaHeight = (height + 1) / 2;
    feed(planes[0], strides[0], width, height);
    feed(planes[1], strides[1], chromaWidth, chromaHeight);
    feed(planes[2], strides[2], chromaWidth, chromaHeight);
    return hash;
}

Json parse(const char* json) {
    if (!json) return Json::value_t::discarded;
    return Json::parse(json, nullptr, false);
}

}  // namespace simkit
