// A monotonic nanosecond clock over a tick source (platform::SystemClock in the system; a test
// gives its own). The first call chooses the variant for the life of the process: ticks as
// they are when the timebase is 1/1 (or its query failed), ticks times numer/denom otherwise.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform.h"

// Clock: static uint64_t ticks(); static void timebase(platform::Timebase*).
template <class Clock>
class NsClock {
public:
    static uint64_t now() {
        Variant variant = variant_.load(std::memory_order_acquire);
        if (!variant) {
            platform::Timebase tb = query();
            variant = tb.numer == tb.denom ? &ns_time_simple : &ns_time_full;
            variant_.store(variant, std::memory_order_release);
        }
        return variant();
    }

    static uint64_t ns_time_simple() { return Clock::ticks(); }

    static uint64_t ns_time_full() {
        double factor = factor_.load(std::memory_order_acquire);
        if (factor == 0) {
            platform::Timebase tb = query();
            factor = static_cast<double>(tb.numer) / static_cast<double>(tb.denom);
            factor_.store(factor, std::memory_order_release);
        }
        return static_cast<uint64_t>(static_cast<double>(Clock::ticks()) * factor);
    }

private:
    using Variant = uint64_t (*)();

    // A query that fails leaves 1/1.
    static platform::Timebase query() {
        platform::Timebase tb{1, 1};
        Clock::timebase(&tb);
        return tb;
    }

    // Threads that race on the first call each compute the same value and publish it.
    static inline std::atomic<Variant> variant_{nullptr};
    static inline std::atomic<double> factor_{0};
};
