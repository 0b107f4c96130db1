/*
 * Keeps the state that the simulated engine shares across the library and looks up the answers
 * that tests have programmed. One Sim object, reached through sim(), holds the device lists, the
 * current engine and a pending init event under a single mutex, while the journal and the programs
 * lock themselves. answer(), out_value() and out_int() share one lookup that prefers a qualified
 * name to the plain one. bytes_json() gives raw bytes a form that can always be written as JSON.
 */
#include "sim.h"

#include "core.h"

namespace rtcsim {

Sim& sim() {
    static Sim* instance = new Sim();  // never destroyed: engine threads may outlive main
    return *instance;
}

DeviceList Sim::default_devices(int type) {
    switch (type) {
        case VIDEO_DEVICES:
            return std::vector<Device>{{"cam-0", "FaceTime HD Camera", 0}};
        case RECORDING_DEVICES:
            return std::vector<Device>{{"rec-0", "Built-in Microphone", 0}, {"rec-1", "USB Microphone", 0}};
        // Playback devices, and any type other than the two above.
        default:
            return std::vector<Device>{{"play-0", "Built-in Output", 0}, {"play-1", "USB Headphones", 0}};
    }
}

void Sim::set_devices(int type, DeviceList list) {
    std::lock_guard<std::mutex> lock(mtx_);
    // type indexes a three-element array directly, so it must be 0, 1 or 2.
    devices_[type] = std::move(list);
}

DeviceList Sim::devices(int type) const {
    std::lock_guard<std::mutex> lock(mtx_);
    return devices_[type];
}

void Sim::set_current(std::shared_ptr<Core> core) {
    std::lock_guard<std::mutex> lock(mtx_);
    current_ = std::move(core);
}

void Sim::drop_current(const Core* core) {
    // Declared before the lock, so it is destroyed after the unlock. If this is the last
    // reference, Core's destructor runs without mtx_ held and may call into Sim without
    // deadlocking.
    std::shared_ptr<Core> dropped;
    std::lock_guard<std::mutex> lock(mtx_);
    // An engine that is no longer the current one leaves its successor in place.
    if (current_.get() == core) dropped.swap(current_);
}

std::shared_ptr<Core> Sim::current() const {
    std::lock_guard<std::mutex> lock(mtx_);
    return current_;
}

void Sim::set_init_event(Event event) {
    std::lock_guard<std::mutex> lock(mtx_);
    init_event_ = std::move(event);
}

Event Sim::take_init_event() {
    std::lock_guard<std::mutex> lock(mtx_);
    Event event;
    // Swapping with an empty function leaves nothing behind, so one set_init_event() is taken at
    // most once. A later call gets an empty Event, which must be tested before it is called.
    event.swap(init_event_);
    return event;
}

void Sim::reset() {
    journal.clear();
    programs.clear();
    automatic = true;
    // Takes the old event out of the lock's scope, so that whatever it captured is destroyed after
    // the unlock.
    Event dropped;
    std::lock_guard<std::mutex> lock(mtx_);
    for (int type = 0; type < 3; ++type) devices_[type] = default_devices(type);
    dropped.swap(init_event_);
}

namespace {

template <class T, class F>
T lookup(const std::string& name, const char* qualifier, F&& get) {
    if (qualifier) {
        // This tests whether a value is present, not what it is, so a programmed 0 under the
        // qualified name still wins. With name "f" and qualifier "a" the keys tried are "f:a",
        // then "f".
        if (T found = get(name + ":" + qualifier)) return found;
    }
    return get(name);
}

}  // namespace

int answer(const std::string& name, int fallback, const char* qualifier) {
    std::optional<long long> value = lookup<std::optional<long long>>(name, qualifier, [](const std::string& key) {
        long long v = 0;
        return sim().programs.result(key, &v) ? std::optional<long long>(v) : std::nullopt;
    });
    return value ? static_cast<int>(*value) : fallback;
}

std::optional<Json> out_value(const std::string& name, const char* qualifier) {
    return lookup<std::optional<Json>>(name, qualifier, [](const std::string& key) {
        Json v;
        return sim().programs.out(key, &v) ? std::optional<Json>(v) : std::nullopt;
    });
}

std::optional<int> out_int(const std::string& name, const char* qualifier) {
    std::optional<Json> value = out_value(name, qualifier);
    int result = 0;
    // A programmed value that is no int, such as "x" or 2147483648, counts as none.
    if (value && decode(*value, result)) return result;
    return std::nullopt;
}

Json bytes_json(const char* data, size_t length) {
    if (!data) return Json(nullptr);
    std::string bytes(data, length);
    try {
        // The dump is only a check: in strict mode it throws on bytes that are not UTF-8, and its
        // text is discarded.
        Json(bytes).dump(-1, ' ', false, Json::error_handler_t::strict);
        return Json(bytes);
    } catch (const Json::exception&) {
        static const char digits[] = "0123456789abcdef";
        std::string hex;
        hex.reserve(2 * length);
        // Unsigned, so that bytes from 0x80 up do not become negative indexes. A lone byte 0xc3
        // gives digits[12] and digits[3], that is "c3".
        for (unsigned char c : bytes) {
            hex.push_back(digits[c >> 4]);
            hex.push_back(digits[c & 15]);
        }
        return Json{{"hex", hex}};
    }
}

}  // namespace rtcsim
