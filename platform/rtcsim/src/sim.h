// Library-wide state of the simulated engine: the journal, the programmed answers, the
// automatic switch, the device lists and the engine that the control interface addresses.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "records.h"

namespace rtcsim {

class Core;

// A text argument kept by value, null kept distinct from empty.
class Text {
public:
    Text() = default;
    explicit Text(const char* s) : null_(s == nullptr), text_(s ? s : "") {}
    Text(const char* data, size_t length) : null_(data == nullptr), text_(data ? std::string(data, length) : "") {}
    const char* c_str() const { return null_ ? nullptr : text_.c_str(); }
    const std::string& str() const { return text_; }
    bool null() const { return null_; }

private:
    bool null_ = true;
    std::string text_;
};

// An event call bound to its arguments, run on the callback thread with the handler.
using Event = std::function<void(rtc::IRtcEngineEventHandler*)>;

struct Device {
    std::string id;
    std::string name;
    int failure = 0;  // what getDevice answers for this entry; 0 delivers it
};
// No value: the enumeration gives no list object.
using DeviceList = std::optional<std::vector<Device>>;

enum DeviceType { VIDEO_DEVICES = 0, RECORDING_DEVICES = 1, PLAYBACK_DEVICES = 2 };

class Sim {
public:
    simkit::Journal journal;
    simkit::Programs programs;
    std::atomic<bool> automatic{true};

    void set_devices(int type, DeviceList list);
    DeviceList devices(int type) const;
    void set_current(std::shared_ptr<Core> core);
    // Forgets core as the current engine when it is.
    void drop_current(const Core* core);
    std::shared_ptr<Core> current() const;
    void set_init_event(Event event);
    Event take_init_event();
    // Everything that rtcsim_reset puts back, but the current engine's own state.
    void reset();

private:
    mutable std::mutex mtx_;
    DeviceList devices_[3] = {default_devices(0), default_devices(1), default_devices(2)};
    std::shared_ptr<Core> current_;
    Event init_event_;

    static DeviceList default_devices(int type);
};

Sim& sim();

// Appends the call name(args...) to the journal.
template <class... A>
void journal(const std::string& name, const A&... args) {
    Json list = Json::array();
    (list.push_back(encode(args)), ...);
    sim().journal.add(name, list);
}

// The programmed result of name (first "name:qualifier" when a qualifier is given), or fallback.
int answer(const std::string& name, int fallback = 0, const char* qualifier = nullptr);
// The programmed out-value of name, looked up like answer().
std::optional<Json> out_value(const std::string& name, const char* qualifier = nullptr);
// The programmed out-value of name as an int, when there is one that fits.
std::optional<int> out_int(const std::string& name, const char* qualifier = nullptr);

// The value an out-parameter holds on entry, or null for a null pointer.
template <class T>
Json on_entry(const T* p) {
    return p ? encode(*p) : Json(nullptr);
}

}  // namespace rtcsim
