// Inner parts of the capture engine stand-in: the shared state, the journal entry of one call,
// and the programmed answers.
#pragma once

#include <string>

#include "capsim_functions.h"
#include "simkit.h"

#define CAPSIM_API extern "C" __attribute__((visibility("default")))

namespace capsim {

using simkit::Json;

// What a test programmed for one function's text.
struct Text {
    bool null = false;
    std::string bytes;
};

void record(const char* name, Json args);
bool programmed_result(const char* name, long long* value);
bool programmed_real(const char* name, double* value);
Text programmed_text(const char* name);
bool programmed_out(const char* name, Json* value);
// The byte a list function fills its buffer with, without a zero (capsim_set_unterminated).
bool programmed_unterminated(const char* name, char* byte);

// How one argument appears in the journal.
inline Json arg(const char* text) { return simkit::text(text); }
inline Json arg(char* buffer) { return simkit::address(buffer); }
inline Json arg(void* pointer) { return simkit::address(pointer); }
inline Json arg(int* out) { return out ? Json(*out) : Json(nullptr); }
inline Json arg(bool value) { return Json(value); }
inline Json arg(int value) { return Json(value); }
inline Json arg(unsigned int value) { return Json(value); }
inline Json arg(long long value) { return Json(value); }
inline Json arg(unsigned long value) { return Json(value); }
inline Json arg(double value) { return Json(value); }
Json arg(float value);  // shortest text that reads back as the same float

// One journal line for a call: `capsim::Call{"name"}(a, b)`.
struct Call {
    const char* name;
    template <typename... T>
    void operator()(T... args) const {
        Json list = Json::array();
        (list.push_back(arg(args)), ...);
        record(name, std::move(list));
    }
};

// The programmed answer of a function, or the engine's success value.
template <typename R>
R answer(const char* name) {
    long long value = 0;
    if (programmed_result(name, &value)) return static_cast<R>(value);
    return R{};
}
template <>
inline void answer<void>(const char*) {}
template <>
inline bool answer<bool>(const char* name) {
    long long value = 0;
    return programmed_result(name, &value) ? value != 0 : true;
}
template <>
inline float answer<float>(const char* name) {
    double value = 0;
    return programmed_real(name, &value) ? static_cast<float>(value) : 0.0f;
}

// No exception leaves an exported function: a failure inside gives the empty result.
template <typename F>
auto guard(F&& body) -> decltype(body()) {
    try {
        return body();
    } catch (...) {
        return decltype(body())();
    }
}

// Bodies of the OWN rows of the function table.
namespace own {
#define CAPSIM_DECLARE_ANSWER(R, name, P, A)
#define CAPSIM_DECLARE_OWN(R, name, P, A) R name P;
#define CAPSIM_DECLARE(kind, R, name, P, A) CAPSIM_DECLARE_##kind(R, name, P, A)
CAPSIM_FUNCTIONS(CAPSIM_DECLARE)
#undef CAPSIM_DECLARE
#undef CAPSIM_DECLARE_OWN
#undef CAPSIM_DECLARE_ANSWER
}  // namespace own

// The RTC sources and the output function (sources.cpp).
obs_source_t* rtc_source(const char* name, bool create);
output_frame_func_t output_function();
void forget_frames();

}  // namespace capsim
