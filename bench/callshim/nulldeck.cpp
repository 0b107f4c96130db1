// A libcalldeck whose functions do nothing, so that a call measures only the way into it: through
// callshim, through ctypes, or directly from C (nulldeck_time_direct).
#include <chrono>
#include <cstdint>

#include "deck_table.h"

namespace {

template <class Result>
Result nothing() {
    if constexpr (!std::is_void_v<Result>) return Result{};
}

}  // namespace

#define NULL_FUNCTION(name, dispatcher, result, unbound, ...) \
    extern "C" result name(__VA_ARGS__) { return nothing<result>(); }
CALLDECK_FUNCTIONS(NULL_FUNCTION)
#undef NULL_FUNCTION

// Nanoseconds for n calls from C, through a pointer the compiler cannot see through:
// which 0 is agora_leave_channel(), 1 agora_join_channel with three texts and a uid.
extern "C" long long nulldeck_time_direct(int which, long long n) {
    int (*volatile leave)() = agora_leave_channel;
    int (*volatile join)(const char*, const char*, const char*, unsigned int) = agora_join_channel;
    volatile int sink = 0;
    auto start = std::chrono::steady_clock::now();
    if (which == 0) {
        for (long long i = 0; i < n; ++i) sink = sink + leave();
    } else {
        for (long long i = 0; i < n; ++i) sink = sink + join("token", "room1", "info", 7);
    }
    auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
}
