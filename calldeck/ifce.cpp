#include "ifce.h"

#include <cstdio>

std::mutex g_mtx;

void ifce::report_exception(const char* name, const char* what) noexcept {
    try {
        SMP_LOG(smplog::SMP_ERROR, "%s failed by an exception: %s", name, what);
    } catch (...) {
        // Nothing may leave an export, not even a failing log line.
    }
}

extern "C" void say_hi(void) { std::puts("Hello from RTC module"); }

CALLDECK_EXPORTS_CORE(CALLDECK_DEFINE_EXPORT)
