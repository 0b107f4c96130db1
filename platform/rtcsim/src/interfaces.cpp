/*
 * Implements the secondary interfaces that the engine hands out: audio and video device managers,
 * engine parameters and the media engine. Each call is journaled first and then answered with a
 * programmed result or a default. Volumes, mutes and the frame observer live in the shared core,
 * so they do not depend on the object through which they were set. The objects are made on the
 * heap by make_interface or by an enumeration, and each belongs to its caller until release
 * deletes it.
 */
#include "interfaces.h"

#include <cstring>

namespace rtcsim {

namespace {

// Size of the name and id buffers that callers pass, including the terminating zero.
constexpr size_t kDeviceText = agora::rtc::MAX_DEVICE_ID_LENGTH;

// A caller's text buffer of kDeviceText bytes as it holds on entry.
Json buffer_text(const char* buffer) {
    // Reads at most kDeviceText bytes, since a caller's buffer need not hold a terminated text on
    // entry.
    return buffer ? Json(std::string(buffer, strnlen(buffer, kDeviceText))) : Json(nullptr);
}

// Cuts a long text to kDeviceText - 1 bytes so that the terminator fits. The cut counts bytes and
// may fall inside a UTF-8 character. A null buffer is skipped.
void copy_text(char* buffer, const std::string& text) {
    if (!buffer) return;
    size_t n = std::min(text.size(), kDeviceText - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// The devices of one enumeration, fixed when it was made.
template <class Base>
class DeviceCollection final : public Base {
public:
    // Takes over its own list, so later changes to the simulator's devices do not show in a
    // collection already handed out.
    explicit DeviceCollection(std::vector<Device> devices) : devices_(std::move(devices)) {}

    int getCount() override {
        journal("devices.getCount");
        // A programmed count replaces the real one without changing the list, so it may exceed
        // what getDevice can deliver.
        return answer("devices.getCount", static_cast<int>(devices_.size()));
    }
    // A device can carry its own failure code, which is the default result for its index. Both
    // buffers are written only on result 0, and either may be null.
    int getDevice(int index, char deviceName[kDeviceText], char deviceId[kDeviceText]) override {
        journal("devices.getDevice", index, buffer_text(deviceName), buffer_text(deviceId));
        // Kept apart from the result because a test may program 0 for an index outside the list;
        // the copy below must then still be skipped.
        const bool known = index >= 0 && static_cast<size_t>(index) < devices_.size();
        int result = answer("devices.getDevice", known ? devices_[index].failure : -agora::ERR_INVALID_ARGUMENT);
        if (result == 0 && known) {
            copy_text(deviceName, devices_[index].name);
            copy_text(deviceId, devices_[index].id);
        }
        return result;
    }
    void release() override {
        journal("devices.release");
        delete this;
    }

private:
    std::vector<Device> devices_;
};

// Distinguishes no list from an empty one: without a list the caller gets a null collection, with
// an empty list a collection whose count is 0.
template <class Collection>
Collection* enumerate(int type) {
    DeviceList list = sim().devices(type);
    return list ? new DeviceCollection<Collection>(std::move(*list)) : nullptr;
}

// Remembers nothing: a value passed to setInt is journaled but not returned by a later getInt,
// which knows only programmed values.
class Parameters final : public agora::rtc::IRtcEngineParameter {
public:
    void release() override {
        journal("params.release");
        delete this;
    }
    int setBool(const char* key, bool value) override { return call("params.setBool", key, value); }
    int setInt(const char* key, int value) override { return call("params.setInt", key, value); }
    int setString(const char* key, const char* value) override { return call("params.setString", key, value); }
    int setObject(const char* key, const char* value) override { return call("params.setObject", key, value); }
    int setParameters(const char* parameters) override {
        journal("params.setParameters", parameters);
        return answer("params.setParameters");
    }
    // The value is journaled as it stands on entry. It is changed only on result 0 with a
    // programmed out-value; otherwise the caller keeps its own number.
    int getInt(const char* key, int& value) override {
        journal("params.getInt", key, value);
        int result = answer("params.getInt", 0, key);
        if (result != 0) return result;
        if (std::optional<Json> out = out_value("params.getInt", key)) {
            const Json* item = &*out;
            // An object is taken as a table of keys: {"a": 5} gives 5 for key "a" and leaves value
            // alone for "b" or a null key. Anything else, such as a bare 5, is used as it is.
            if (out->is_object()) {
                auto it = key ? out->find(key) : out->end();
                item = it == out->end() ? nullptr : &*it;
            }
            if (item) decode(*item, value);
        }
        return result;
    }

private:
    // The parameter's key goes along with the lookup, so a result can be programmed for one key.
    // setParameters has no key and is answered by name alone.
    template <class V>
    int call(const char* name, const char* key, const V& value) {
        journal(name, key, value);
        return answer(name, 0, key);
    }
};

// Playback and recording share the same helpers, told apart by the recording flag. Device choices
// and tests are only journaled, while volume and mute also go to the core.
class AudioDeviceManager final : public agora::rtc::IAudioDeviceManager {
public:
    explicit AudioDeviceManager(std::shared_ptr<Core> core) : core_(std::move(core)) {}

    agora::rtc::IAudioDeviceCollection* enumeratePlaybackDevices() override {
        journal("adm.enumeratePlaybackDevices");
        return enumerate<agora::rtc::IAudioDeviceCollection>(PLAYBACK_DEVICES);
    }
    agora::rtc::IAudioDeviceCollection* enumerateRecordingDevices() override {
        journal("adm.enumerateRecordingDevices");
        return enumerate<agora::rtc::IAudioDeviceCollection>(RECORDING_DEVICES);
    }
    int setPlaybackDevice(const char deviceId[kDeviceText]) override { return plain("adm.setPlaybackDevice", deviceId); }
    int setRecordingDevice(const char deviceId[kDeviceText]) override { return plain("adm.setRecordingDevice", deviceId); }
    int setPlaybackDeviceVolume(int volume) override { return set_volume("adm.setPlaybackDeviceVolume", false, volume); }
    int getPlaybackDeviceVolume(int* volume) override { return get_volume("adm.getPlaybackDeviceVolume", false, volume); }
    int setRecordingDeviceVolume(int volume) override { return set_volume("adm.setRecordingDeviceVolume", true, volume); }
    int getRecordingDeviceVolume(int* volume) override { return get_volume("adm.getRecordingDeviceVolume", true, volume); }
    int setPlaybackDeviceMute(bool mute) override { return set_mute("adm.setPlaybackDeviceMute", false, mute); }
    int getPlaybackDeviceMute(bool* mute) override { return get_mute("adm.getPlaybackDeviceMute", false, mute); }
    int setRecordingDeviceMute(bool mute) override { return set_mute("adm.setRecordingDeviceMute", true, mute); }
    int getRecordingDeviceMute(bool* mute) override { return get_mute("adm.getRecordingDeviceMute", true, mute); }
    int startPlaybackDeviceTest(const char* path) override { return plain("adm.startPlaybackDeviceTest", path); }
    int stopPlaybackDeviceTest() override { return plain("adm.stopPlaybackDeviceTest"); }
    int startRecordingDeviceTest(int interval) override { return plain("adm.startRecordingDeviceTest", interval); }
    int stopRecordingDeviceTest() override { return plain("adm.stopRecordingDeviceTest"); }
    int startAudioDeviceLoopbackTest(int interval) override { return plain("adm.startAudioDeviceLoopbackTest", interval); }
    int stopAudioDeviceLoopbackTest() override { return plain("adm.stopAudioDeviceLoopbackTest"); }
    void release() override {
        journal("adm.release");
        delete this;
    }

private:
    template <class... A>
    static int plain(const char* name, const A&... args) {
        journal(name, args...);
        return answer(name);
    }
    // Stores the volume as given, with no range check, and only after result 0, so a programmed
    // failure keeps the old one.
    int set_volume(const char* name, bool recording, int volume) {
        int result = plain(name, volume);
        if (result == 0) core_->set_device_volume(recording, volume);
        return result;
    }
    // Without a programmed value, success returns the volume last stored in the core, and failure
    // leaves the caller's variable alone.
    int get_volume(const char* name, bool recording, int* volume) {
        journal(name, on_entry(volume));
        int result = answer(name);
        // A programmed out-value is written whatever the result, as an engine may write before it fails.
        if (volume) {
            if (std::optional<int> out = out_int(name)) {
                *volume = *out;
            } else if (result == 0) {
                *volume = core_->device_volume(recording);
            }
        }
        return result;
    }
    int set_mute(const char* name, bool recording, bool mute) {
        int result = plain(name, mute);
        if (result == 0) core_->set_device_mute(recording, mute);
        return result;
    }
    int get_mute(const char* name, bool recording, bool* mute) {
        journal(name, on_entry(mute));
        int result = answer(name);
        std::optional<Json> out = out_value(name);
        // Writes on success, or on failure if a value is programmed, following the same rule as
        // get_volume.
        if (mute && (out || result == 0)) {
            // Starts from the core's mute state, which is the answer when nothing is programmed.
            bool value = core_->device_mute(recording);
            if (out) decode(*out, value);
            *mute = value;
        }
        return result;
    }

    std::shared_ptr<Core> core_;
};

// Needs no core, because choosing or testing a camera here changes no state; only the enumeration
// reads the simulator's device list.
class VideoDeviceManager final : public agora::rtc::IVideoDeviceManager {
public:
    agora::rtc::IVideoDeviceCollection* enumerateVideoDevices() override {
        journal("vdm.enumerateVideoDevices");
        return enumerate<agora::rtc::IVideoDeviceCollection>(VIDEO_DEVICES);
    }
    int setDevice(const char deviceId[kDeviceText]) override {
        journal("vdm.setDevice", deviceId);
        return answer("vdm.setDevice");
    }
    int startDeviceTest(agora::rtc::view_t hwnd) override {
        journal("vdm.startDeviceTest", hwnd);
        return answer("vdm.startDeviceTest");
    }
    int stopDeviceTest() override {
        journal("vdm.stopDeviceTest");
        return answer("vdm.stopDeviceTest");
    }
    void release() override {
        journal("vdm.release");
        delete this;
    }
};

class MediaEngine final : public agora::media::IMediaEngine {
public:
    explicit MediaEngine(std::shared_ptr<Core> core) : core_(std::move(core)) {}

    void release() override {
        journal("media.release");
        delete this;
    }
    // The observer is handed to the core only on result 0, and a null one is passed on like any
    // other. The core receives the bare pointer, so this object takes no ownership of it.
    int registerVideoFrameObserver(agora::media::IVideoFrameObserver* observer) override {
        journal("media.registerVideoFrameObserver", observer);
        int result = answer("media.registerVideoFrameObserver");
        if (result == 0) core_->set_observer(observer);
        return result;
    }

private:
    std::shared_ptr<Core> core_;
};

}  // namespace

// Returns a new object that the caller must release, or null for an unknown id, which
// queryInterface turns into an invalid argument error.
void* make_interface(agora::INTERFACE_ID_TYPE iid, std::shared_ptr<Core> core) {
    switch (iid) {
        case agora::AGORA_IID_AUDIO_DEVICE_MANAGER:
            // Cast to the interface before it becomes void*, because the caller casts the void*
            // back to that interface type and the address must be the one of that base. The other
            // cases do the same.
            return static_cast<agora::rtc::IAudioDeviceManager*>(new AudioDeviceManager(std::move(core)));
        case agora::AGORA_IID_VIDEO_DEVICE_MANAGER:
            return static_cast<agora::rtc::IVideoDeviceManager*>(new VideoDeviceManager());
        case agora::AGORA_IID_RTC_ENGINE_PARAMETER:
            return static_cast<agora::rtc::IRtcEngineParameter*>(new Parameters());
        case agora::AGORA_IID_MEDIA_ENGINE:
            return static_cast<agora::media::IMediaEngine*>(new MediaEngine(std::move(core)));
    }
    return nullptr;
}

}  // namespace rtcsim
