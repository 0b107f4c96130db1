// The device operations over the engine's two device managers: the device list text (id and
// name of each device, joined by the literal separators "&lt;&gt;" and "&nbsp;"), device choice
// and count, audio device volumes and mutes, and the device tests.
#include <cstdint>
#include <cstring>
#include <string>

#include "app.h"
#include "smplog.h"

using namespace agora::rtc;

namespace {

// The size of each of getDevice's two text buffers.
constexpr int kDeviceText = MAX_DEVICE_ID_LENGTH;
// Whoever reads the list must split on these exact characters, since the entities are not decoded
// here. Two devices come out as id1&lt;&gt;Cam A&nbsp;id2&lt;&gt;Cam B, with no separator at the
// end.
constexpr char kIdNameSeparator[] = "&lt;&gt;";
// This has to stay an array, not a pointer, because device_list_text takes its length from sizeof:
// 7 with the ending zero, so 6 characters to cut.
constexpr char kDeviceSeparator[] = "&nbsp;";

// The two audio sides and the manager operations of each: type 1 is recording, every other
// type playback.
struct AudioSide {
    const char* name;
    IAudioDeviceCollection* (IAudioDeviceManager::*enumerate)();
    int (IAudioDeviceManager::*setDevice)(const char*);
    // Each of these names labels the result line of the operation declared just above it, so a
    // pointer and its name must change together.
    const char* setDeviceName;
    int (IAudioDeviceManager::*setVolume)(int);
    const char* setVolumeName;
    int (IAudioDeviceManager::*getVolume)(int*);
    const char* getVolumeName;
    int (IAudioDeviceManager::*setMute)(bool);
    const char* setMuteName;
    int (IAudioDeviceManager::*getMute)(bool*);
    const char* getMuteName;
};

// The values are matched to the fields of AudioSide by position. The compiler catches a misplaced
// pointer, as the operations differ in type, but it does not notice two swapped names or a
// playback operation placed in this table.
constexpr AudioSide kRecording = {
    "Recording",
    &IAudioDeviceManager::enumerateRecordingDevices,
    &IAudioDeviceManager::setRecordingDevice, "SetRecordingDevice",
    &IAudioDeviceManager::setRecordingDeviceVolume, "SetRecordingVol",
    &IAudioDeviceManager::getRecordingDeviceVolume, "GetRecordingVol",
    &IAudioDeviceManager::setRecordingDeviceMute, "setRecordingDeviceMute",
    &IAudioDeviceManager::getRecordingDeviceMute, "IsRecordingMute",
};

constexpr AudioSide kPlayback = {
    "Playback",
    &IAudioDeviceManager::enumeratePlaybackDevices,
    &IAudioDeviceManager::setPlaybackDevice, "SetPlaybackDevice",
    &IAudioDeviceManager::setPlaybackDeviceVolume, "SetPlaybackVol",
    &IAudioDeviceManager::getPlaybackDeviceVolume, "GetPlaybackVol",
    &IAudioDeviceManager::setPlaybackDeviceMute, "setPlaybackDeviceMute",
    &IAudioDeviceManager::getPlaybackDeviceMute, "IsPlaybackMute",
};

// The methods that also serve video deal with type 0 before they come here. The volume and mute
// methods have no video branch, so there type 0 means playback.
const AudioSide& audio_side(int type) { return type == 1 ? kRecording : kPlayback; }

// The handle arrives as a 64-bit number and is first narrowed to the width of a pointer, which
// drops the upper half on a 32-bit build.
view_t native_view(long long handle) { return reinterpret_cast<view_t>(static_cast<intptr_t>(handle)); }

// One zero-terminated text of a getDevice buffer, never read past the buffer.
std::string device_text(const char (&buffer)[kDeviceText]) { return std::string(buffer, strnlen(buffer, kDeviceText)); }

// The device count of a list object (0 without one); the list is given back.
template <class Collection>
int count_of(Collection* list) {
    if (!list) {
        return 0;
    }
    // The count has to be read before release, after which the list object may no longer exist.
    const int count = list->getCount();
    list->release();
    return count;
}

// One enumeration and its device list text. label names the list ("Video", "Recording",
// "Playback"), kind the manager ("Video", "Audio"). A device whose getDevice fails is left out.
template <class Enumerate>
std::string device_list_text(const char* label, const char* kind, Enumerate enumerate) {
    SMP_LOG(smplog::SMP_INFO, "%s Get %s", "_EnumDeviceHelper", label);
    // The list returned here belongs to this function, which must release it exactly once. A null
    // list is treated as one with no devices: count stays 0, the loop is skipped and the text
    // stays empty.
    auto* list = enumerate();
    SMP_LOG(smplog::SMP_INFO, "%s Get %s Back", "_EnumDeviceHelper", label);
    SMP_LOG(smplog::SMP_DEBUG, "Ready Invoke Lambdas");
    int count = 0;
    if (list) {
        SMP_LOG(smplog::SMP_INFO, "%s Get %s Count", "operator()", kind);
        count = list->getCount();
    }
    SMP_LOG(smplog::SMP_INFO, "Devices Count:%d, nameMax:%d", count, kDeviceText);
    std::string text;
    for (int index = 0; index < count; ++index) {
        // Both buffers are declared inside the loop so that they start zeroed for each device; if
        // getDevice fails without writing, the log line shows empty texts and not those of the
        // device before.
        char name[kDeviceText] = {};
        char id[kDeviceText] = {};
        SMP_LOG(smplog::SMP_INFO, "%s Index:%d", kind, index);
        // The engine takes the name buffer first and the id buffer second, the reverse of their
        // order in the list text.
        const int result = list->getDevice(index, name, id);
        const std::string idText = device_text(id);
        const std::string nameText = device_text(name);
        SMP_LOG(smplog::SMP_INFO, "%s id:%s, name:%s", kind, log_text(idText.c_str()).c_str(),
                log_text(nameText.c_str()).c_str());
        if (result == 0) {
            text += idText;
            text += kIdNameSeparator;
            text += nameText;
            text += kDeviceSeparator;
            SMP_LOG(smplog::SMP_DEBUG, "Append buf:%d", index);
        }
    }
    // Each device added leaves a separator behind it, and the last one is cut off here. For id a
    // and name Mic the text has 1 + 8 + 3 + 6 = 18 characters and is cut to 12. The check for
    // empty text matters because the size is unsigned, and 0 - 6 would wrap to a huge length.
    if (!text.empty()) {
        text.resize(text.size() - (sizeof kDeviceSeparator - 1));
    }
    if (list) {
        list->release();
    }
    return text;
}

}  // namespace

// Null means either that there is no holder object or that the holder has no manager in it.
// Callers must test the result before they use it.
IVideoDeviceManager* AgoraApp::_VideoDevices() const {
    return videoDeviceManager ? videoDeviceManager->get() : nullptr;
}

IAudioDeviceManager* AgoraApp::_AudioDevices() const {
    return audioDeviceManager ? audioDeviceManager->get() : nullptr;
}

// The engine call is made while the arguments are evaluated, so its result is already known here.
// It is logged first and then reduced to true for 0 and false for any other code.
bool AgoraApp::_DeviceResult(const char* name, int result) {
    _ResultLine(name, result);
    return result == 0;
}

// Returns 0 on success, 1 when the device manager is missing and -1 when the text does not fit or
// buffer is null. The caller's buffer is written on success alone. A text of 12 characters needs a
// size of at least 13, and an empty list still needs 1.
int AgoraApp::EnumDevice(char* buffer, long long size, int type) {
    std::string text;
    if (type == 0) {
        IVideoDeviceManager* videoDevices = _VideoDevices();
        if (!videoDevices) {
            return 1;
        }
        SMP_LOG(smplog::SMP_INFO, "Enumerate Video Devices");
        text = device_list_text("Video", "Video", [&] { return videoDevices->enumerateVideoDevices(); });
    } else {
        IAudioDeviceManager* audioDevices = _AudioDevices();
        if (!audioDevices) {
            return 1;
        }
        const AudioSide& side = audio_side(type);
        SMP_LOG(smplog::SMP_INFO, "Enumerate Audio[%s] Devices", side.name);
        text = device_list_text(side.name, "Audio", [&] { return (audioDevices->*side.enumerate)(); });
    }
    // The text fits when a zero byte follows it; a negative size never fits.
    if (!buffer || size <= 0 || static_cast<unsigned long long>(text.size()) >= static_cast<unsigned long long>(size)) {
        SMP_LOG(smplog::SMP_WARN, "Buffer Not Enough");
        return -1;
    }
    // The whole buffer is cleared, not just the part in use, so size must be its true size. This
    // also supplies the ending zero, which the copy below does not bring along.
    std::memset(buffer, 0, static_cast<size_t>(size));
    std::memcpy(buffer, text.data(), text.size());
    SMP_LOG(smplog::SMP_INFO, "Device Info:%s", log_text(text.c_str()).c_str());
    return 0;
}

bool AgoraApp::SetDevice(const char* deviceId, int type) {
    if (type == 0) {
        IVideoDeviceManager* videoDevices = _VideoDevices();
        if (!videoDevices) {
            return false;
        }
        SMP_LOG(smplog::SMP_INFO, "User Choose Video Device ID:%s", log_text(deviceId).c_str());
        return _DeviceResult("SetVideoDevice", videoDevices->setDevice(deviceId));
    }
    IAudioDeviceManager* audioDevices = _AudioDevices();
    if (!audioDevices) {
        return false;
    }
    const AudioSide& side = audio_side(type);
    SMP_LOG(smplog::SMP_INFO, "User Choose %s Device ID:%s", side.name, log_text(deviceId).c_str());
    return _DeviceResult(side.setDeviceName, (audioDevices->*side.setDevice)(deviceId));
}

// A missing manager gives -1, while a manager that returns no list gives 0, so callers can tell
// the two apart.
int AgoraApp::GetDeviceCount(int type) {
    if (type == 0) {
        IVideoDeviceManager* videoDevices = _VideoDevices();
        if (!videoDevices) {
            return -1;
        }
        SMP_LOG(smplog::SMP_INFO, "Get Video Devices Count");
        return count_of(videoDevices->enumerateVideoDevices());
    }
    IAudioDeviceManager* audioDevices = _AudioDevices();
    if (!audioDevices) {
        return -1;
    }
    const AudioSide& side = audio_side(type);
    SMP_LOG(smplog::SMP_INFO, "Get Audio[%s] Devices Count", side.name);
    return count_of((audioDevices->*side.enumerate)());
}

int AgoraApp::SetAudioDeviceVol(int volume, int type) {
    IAudioDeviceManager* audioDevices = _AudioDevices();
    if (!audioDevices) {
        return -1;
    }
    // The cast covers both ends of the range in one test: -1 becomes 4294967295 and is refused
    // just as 256 is, while 0 and 255 pass.
    if (static_cast<unsigned int>(volume) > 255u) {
        SMP_LOG(smplog::SMP_WARN, "VOLUME VALUE INVALID:%d", volume);
        return -1;
    }
    SMP_LOG(smplog::SMP_INFO, "SetVol:%d", volume);
    const AudioSide& side = audio_side(type);
    const int result = (audioDevices->*side.setVolume)(volume);
    _ResultLine(side.setVolumeName, result);
    return result;
}

// One int carries both the volume and the failure: -1 without a manager, the engine's own code if
// the query fails, otherwise the volume. A return of 0 is a real reading.
int AgoraApp::GetAudioDeviceVol(int type) {
    IAudioDeviceManager* audioDevices = _AudioDevices();
    if (!audioDevices) {
        return -1;
    }
    const AudioSide& side = audio_side(type);
    int volume = 0;
    const int result = (audioDevices->*side.getVolume)(&volume);
    _ResultLine(side.getVolumeName, result);
    if (result != 0) {
        return result;
    }
    SMP_LOG(smplog::SMP_INFO, "%s Device Vol:%d", side.name, volume);
    return volume;
}

// False also stands for a missing manager or a failed query, so it does not prove that the device
// is unmuted.
bool AgoraApp::IsAudioDeviceMute(int type) {
    IAudioDeviceManager* audioDevices = _AudioDevices();
    if (!audioDevices) {
        return false;
    }
    const AudioSide& side = audio_side(type);
    bool muted = false;
    const int result = (audioDevices->*side.getMute)(&muted);
    _ResultLine(side.getMuteName, result);
    if (result != 0) {
        return false;
    }
    SMP_LOG(smplog::SMP_INFO, "IsAudioDeviceMute Type:%s", side.name);
    return muted;
}

// The return value tells whether the change worked, not the new mute state: a successful unmute
// returns true.
bool AgoraApp::SetAudioDeviceMute(bool mute, int type) {
    IAudioDeviceManager* audioDevices = _AudioDevices();
    if (!audioDevices) {
        return false;
    }
    const AudioSide& side = audio_side(type);
    return _DeviceResult(side.setMuteName, (audioDevices->*side.setMute)(mute));
}

bool AgoraApp::StartVideoDeviceTest(long long view) {
    IVideoDeviceManager* videoDevices = _VideoDevices();
    return videoDevices && _DeviceResult("StartVideoDeviceTest", videoDevices->startDeviceTest(native_view(view)));
}

bool AgoraApp::StopVideoDeviceTest() {
    IVideoDeviceManager* videoDevices = _VideoDevices();
    return videoDevices && _DeviceResult("StopVideoDeviceTest", videoDevices->stopDeviceTest());
}

bool AgoraApp::StartPlaybackDeviceTest(const char* testAudioFilePath) {
    IAudioDeviceManager* audioDevices = _AudioDevices();
    // Here, as in the other device tests, && stops at a null manager, so the engine is not called,
    // no result line is written and the method returns false.
    return audioDevices &&
           _DeviceResult("StartPlaybackDeviceTest", audioDevices->startPlaybackDeviceTest(testAudioFilePath));
}

bool AgoraApp::StopPlaybackDeviceTest() {
    IAudioDeviceManager* audioDevices = _AudioDevices();
    return audioDevices && _DeviceResult("StopPlaybackDeviceTest", audioDevices->stopPlaybackDeviceTest());
}

bool AgoraApp::StartRecordingDeviceTest(int indicationInterval) {
    IAudioDeviceManager* audioDevices = _AudioDevices();
    return audioDevices &&
           _DeviceResult("StartRecordingDeviceTest", audioDevices->startRecordingDeviceTest(indicationInterval));
}

bool AgoraApp::StopRecordingDeviceTest() {
    IAudioDeviceManager* audioDevices = _AudioDevices();
    return audioDevices && _DeviceResult("StopRecordingDeviceTest", audioDevices->stopRecordingDeviceTest());
}
