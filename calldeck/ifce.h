// The flat C interface of libcalldeck: the frame every export runs in, and the export tables.
//
// Every export but say_hi holds g_mtx while it calls one method of the engine owner. No C++
// exception leaves an export: the frame catches it (g_mtx is released by then), writes one
// ERROR line and returns the export's failure value (false, -1, or nothing). Only the unwind
// of a thread that is being ended goes through (platform::current_exception_is_foreign).
//
// Each family lists its exports as rows of an X-macro in its own header (ifce_channel.h):
//   X(result type, C name, (C parameters), call on the engine owner `app`)
// The header declares the rows' prototypes; the family's .cpp defines them with
// CALLDECK_EXPORTS_<FAMILY>(CALLDECK_DEFINE_EXPORT).
#pragma once

#include <exception>
#include <mutex>
#include <type_traits>

#include "app.h"
#include "platform.h"
#include "smplog.h"

// Serialises every export but say_hi; not recursive.
extern std::mutex g_mtx;

namespace ifce {

template <typename R>
R failure_value() {
    if constexpr (std::is_same_v<R, bool>) {
        return false;
    } else if constexpr (std::is_void_v<R>) {
        return;
    } else {
        return R(-1);
    }
}

// The ERROR line of an export that ended by an exception; never throws itself.
void report_exception(const char* name, const char* what) noexcept;

// Runs body(app) with g_mtx held and passes its result back. No export asks for the GIL (the
// interpreter ends a thread that does once it finalises); should an unwind of that kind come
// through all the same, it passes, with g_mtx released on the way.
template <typename R, typename Body>
R call(const char* name, Body&& body) {
    try {
        std::lock_guard<std::mutex> lock(g_mtx);
        return body(*AgoraApp::GetApp());
    } catch (const std::exception& e) {
        report_exception(name, e.what());
    } catch (...) {
        if (platform::current_exception_is_foreign()) throw;
        report_exception(name, "unknown exception");
    }
    return failure_value<R>();
}

}  // namespace ifce

#define CALLDECK_DECLARE_EXPORT(result, name, params, expr) result name params;

#define CALLDECK_DEFINE_EXPORT(result, name, params, expr)                                   \
    extern "C" result name params {                                                          \
        return ifce::call<result>(#name, [&](AgoraApp & app) -> result { return expr; });  \
    }

// The exports of start-up, shut-down, logging, registration and frame routing.
#define CALLDECK_EXPORTS_CORE(X)                                                                 \
    X(bool, agora_init, (const char* appId, int port), app.Init(appId, port) == 0)               \
    X(void, agora_shutdown, (bool sync), app.Shutdown(sync))                                     \
    X(void, force_log, (bool verbose), app.MakeLog(verbose))                                     \
    X(void, push_callback, (const char* eventName, void* callable),                              \
      app.PushCallback(eventName, callable))                                                     \
    X(void, agora_set_output_func, (output_frame_func_t func), app.SetOutputFrameFunc(func))     \
    X(void, agora_add_uid_map_obs_source, (unsigned int uid, obs_source_t* source),              \
      app.AddUidMapObsSource(uid, source))                                                       \
    X(void, agora_remove_uid_map_obs_source, (unsigned int uid), app.RemoveUidMapObsSource(uid))

extern "C" {
void say_hi(void);
CALLDECK_EXPORTS_CORE(CALLDECK_DECLARE_EXPORT)
}

// The families' export rows follow, one `#include "ifce_<family>.h"` line each.
#include "ifce_channel.h"
#include "ifce_video.h"
#include "ifce_audio.h"
#include "ifce_devices.h"
#include "ifce_streaming.h"
