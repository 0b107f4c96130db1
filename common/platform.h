// What differs between macOS (the target) and Linux (where the project is built and tested):
// library file names, the monotonic clock, how a socket send avoids SIGPIPE and how a thread
// ended by pthread_exit leaves its frames.
#pragma once

#include <cstdint>
#include <exception>

#if defined(__APPLE__)
#include <mach/mach_time.h>
#include <sys/socket.h>
#define CALLDECK_LIBRARY_FILE "libcalldeck.dylib"
#define CAPTURE_ENGINE_LIBRARY_FILE "libobs-brivo.0.dylib"
#else
#include <sys/socket.h>
#include <time.h>
#define CALLDECK_LIBRARY_FILE "libcalldeck.so"
#define CAPTURE_ENGINE_LIBRARY_FILE "libobs-brivo.so.0"
#endif

namespace platform {

// Ratio of clock ticks to nanoseconds: ns = ticks * numer / denom.
struct Timebase {
    uint32_t numer;
    uint32_t denom;
};

// The monotonic clock: a tick count and, through timebase, its ratio to nanoseconds. The
// timebase query fills what it can and leaves the record as it was given when it fails.
#if defined(__APPLE__)
struct SystemClock {
    static uint64_t ticks() { return mach_absolute_time(); }
    static void timebase(Timebase* tb) {
        mach_timebase_info_data_t info{tb->numer, tb->denom};
        mach_timebase_info(&info);
        tb->numer = info.numer;
        tb->denom = info.denom;
    }
};
// macOS has no MSG_NOSIGNAL; the socket itself carries SO_NOSIGPIPE.
constexpr int kSendFlags = 0;
inline void socket_no_sigpipe(int fd) {
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
}
#else
// CLOCK_MONOTONIC already counts nanoseconds, so the timebase stays 1/1.
struct SystemClock {
    static uint64_t ticks() {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull +
               static_cast<uint64_t>(ts.tv_nsec);
    }
    static void timebase(Timebase*) {}
};
constexpr int kSendFlags = MSG_NOSIGNAL;
inline void socket_no_sigpipe(int) {}
#endif

// The interpreter ends a thread that asks for the GIL once finalisation began (a daemon thread
// coming back from a native call) with pthread_exit. On Linux that unwinds the thread's stack
// with an exception that is no C++ one (abi::__forced_unwind): no frame on the way may be
// noexcept, and a catch-all handler must rethrow it,
//     catch (...) { if (platform::current_exception_is_foreign()) throw; ... }
// The test is true when the exception being handled is no C++ exception, and also outside any
// handler, where there is no current exception at all. On macOS pthread_exit ends the thread
// without unwinding, so inside a handler it is never true there.
// (A handler for abi::__forced_unwind& itself would bind its reference to no object.)
inline bool current_exception_is_foreign() { return !std::current_exception(); }

}  // namespace platform
