// The test control interface: C functions over the library-wide state and the current engine.
// No exception leaves them; a failure answers -1 (or does nothing for the void ones).
#include "rtcsim.h"

#include "core.h"
#include "events.h"

namespace rtcsim {
namespace {

// R comes from the fallback alone and body's answer is converted to it, which is why callers with
// an unsigned answer pass 0u. An exception must not unwind into C callers, so whatever body throws
// ends here as the fallback.
template <class R, class F>
R guarded(R fallback, F&& body) {
    try {
        return body();
    } catch (...) {
        return fallback;
    }
}

// Runs body with the current engine, or answers -1 without one.
template <class F>
int with_engine(F&& body) {
    return guarded(-1, [&] {
        // This local shared_ptr keeps the engine alive until body returns, even if another thread
        // makes a different one current meanwhile.
        std::shared_ptr<Core> core = sim().current();
        return core ? body(*core) : -1;
    });
}

// Reads null as no list and an array as a list, so [] gives an empty list and not a reset one.
// Parsing is strict: an unknown key or a value of the wrong type refuses the whole text. The
// devices gather in a local vector first, so a refusal halfway leaves *list as it was.
bool parse_devices(const Json& json, DeviceList* list) {
    if (json.is_null()) {
        list->reset();
        return true;
    }
    if (!json.is_array()) return false;
    std::vector<Device> devices;
    for (const Json& item : json) {
        if (!item.is_object()) return false;
        Device device;
        for (const auto& [key, value] : item.items()) {
            if (key == "id" && value.is_string()) {
                device.id = value.get<std::string>();
            } else if (key == "name" && value.is_string()) {
                device.name = value.get<std::string>();
            } else if (key == "fail" && value.is_boolean()) {
                // True stores the negated error code and false stores 0; a device without the key
                // keeps the default of Device.
                device.failure = value.get<bool>() ? -agora::ERR_FAILED : 0;
            } else {
                return false;
            }
        }
        devices.push_back(std::move(device));
    }
    *list = std::move(devices);
    return true;
}

// Unparsable arguments give an empty Event, which callers must test for before they run or store
// the result.
Event parse_event(const char* event, const char* args_json) {
    Json args = simkit::parse(args_json);
    if (args.is_discarded()) return nullptr;
    return make_event(event, args);
}

}  // namespace
}  // namespace rtcsim

using rtcsim::Core;
using rtcsim::guarded;
using rtcsim::sim;
using rtcsim::with_engine;

extern "C" {

void rtcsim_reset(void) {
    guarded(0, [] {
        sim().reset();
        if (std::shared_ptr<Core> core = sim().current()) core->reset();
        return 0;
    });
}

void rtcsim_set_auto(int on) {
    sim().automatic = on != 0;
    guarded(0, [] {
        // The flag is stored before wake, because the video thread may be asleep without a
        // deadline and may not look at the flag again until it is notified.
        if (std::shared_ptr<Core> core = sim().current()) core->wake();
        return 0;
    });
}

void rtcsim_set_result(const char* method, int result) {
    if (!method) return;
    guarded(0, [&] {
        sim().programs.set_result(method, result);
        return 0;
    });
}

void rtcsim_set_out(const char* method, const char* json) {
    if (!method) return;
    guarded(0, [&] {
        rtcsim::Json value = simkit::parse(json);
        // Unparsable json leaves the method's earlier setting in place.
        if (!value.is_discarded()) sim().programs.set_out(method, value);
        return 0;
    });
}

int rtcsim_set_devices(int type, const char* json) {
    if (type < 0 || type > 2) return -1;
    return guarded(-1, [&] {
        rtcsim::Json value = simkit::parse(json);
        rtcsim::DeviceList list;
        if (value.is_discarded() || !rtcsim::parse_devices(value, &list)) return -1;
        sim().set_devices(type, std::move(list));
        return 0;
    });
}

int rtcsim_add_remote_user(unsigned int uid, int width, int height, int fps) {
    return with_engine([&](Core& core) { return core.add_remote(uid, width, height, fps); });
}

int rtcsim_set_remote_size(unsigned int uid, int width, int height) {
    return with_engine([&](Core& core) { return core.set_remote_size(uid, width, height); });
}

int rtcsim_remove_remote_user(unsigned int uid) {
    return with_engine([&](Core& core) { return core.remove_remote(uid); });
}

int rtcsim_journal(char* buf, int size) {
    return guarded(-1, [&] { return sim().journal.read(buf, size); });
}

// Blocks until the callback thread has run the event behind those already queued; called on that
// thread itself, it runs the event at once.
int rtcsim_fire(const char* event, const char* args_json) {
    return with_engine([&](Core& core) {
        rtcsim::Event bound = rtcsim::parse_event(event, args_json);
        return bound ? core.fire(std::move(bound)) : -1;
    });
}

// Unlike rtcsim_fire this works without an engine, since the event is stored in the library-wide
// state.
int rtcsim_fire_in_initialize(const char* event, const char* args_json) {
    return guarded(-1, [&] {
        rtcsim::Event bound = rtcsim::parse_event(event, args_json);
        if (!bound) return -1;
        sim().set_init_event(std::move(bound));
        return 0;
    });
}

// Capture frames are recorded under uid 0, so that is the uid to ask for in
// rtcsim_last_frame_checksum and rtcsim_frame_count.
int rtcsim_push_capture_frame(int width, int height, int rotation) {
    if (width <= 0 || height <= 0) return -1;
    return with_engine([&](Core& core) { return core.push(0, true, width, height, rotation); });
}

// The uid need not belong to a user added before: a push does not look at the remote users.
int rtcsim_push_render_frame(unsigned int uid, int width, int height, int rotation) {
    if (width <= 0 || height <= 0) return -1;
    return with_engine([&](Core& core) { return core.push(uid, false, width, height, rotation); });
}

unsigned int rtcsim_last_frame_checksum(unsigned int uid) {
    return guarded(0u, [&] {
        std::shared_ptr<Core> core = sim().current();
        return core ? core->checksum(uid) : 0u;
    });
}

int rtcsim_wait_idle(int timeout_ms) {
    return with_engine([&](Core& core) { return core.wait_idle(timeout_ms); });
}

int rtcsim_thread_kind(void) { return rtcsim::thread_kind(); }

int rtcsim_thread_count(void) { return rtcsim::live_threads(); }

int rtcsim_set_camera(int width, int height, int fps) {
    // Core::set_camera would take an fps of 0 as "keep the rate"; here it is refused.
    if (width <= 0 || height <= 0 || fps <= 0) return -1;
    return with_engine([&](Core& core) {
        core.set_camera(width, height, fps);
        return 0;
    });
}

int rtcsim_get_camera(int* width, int* height, int* fps) {
    return with_engine([&](Core& core) {
        core.camera(width, height, fps);
        return 0;
    });
}

// 0 stands alike for no engine, a failure and a uid without delivered frames.
unsigned int rtcsim_frame_count(unsigned int uid) {
    return guarded(0u, [&] {
        std::shared_ptr<Core> core = sim().current();
        return core ? core->frame_count(uid) : 0u;
    });
}

void rtcsim_hold_call(const char* method) {
    if (method) guarded(0, [&] { simkit::parking().hold(method); return 0; });
}

void rtcsim_park(void) {
    guarded(0, [] { simkit::parking().park(); return 0; });
}

// The parking answers with a bool, turned here into the 0 or -1 of this interface.
int rtcsim_wait_parked(int count, int timeout_ms) {
    return guarded(-1, [&] { return simkit::parking().wait_parked(count, timeout_ms) ? 0 : -1; });
}

int rtcsim_release_parked(int timeout_ms) {
    return guarded(-1, [&] { return simkit::parking().release(timeout_ms) ? 0 : -1; });
}

void rtcsim_release_parked_at_exit(void) { simkit::Parking::release_or_exit(); }

void rtcsim_release_at_exit_waits_for(int (*until)(void)) {
    guarded(0, [&] { simkit::parking().release_at_exit_waits_for(until); return 0; });
}

}  // extern "C"
