// Base declarations of the RTC engine interface: export macros, interface ids, error codes,
// the interface holder AutoPtr and the enumerations shared by the engine's records and events.
// Every enumeration has int as its underlying type, so any 32-bit value the caller passes on
// is a valid value of it.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
// Part of the function's type on Windows: __cdecl makes the caller clear the arguments off the
// stack. This matters on 32-bit x86, where a caller that assumed another convention would corrupt
// the stack.
#define AGORA_CALL __cdecl
// C linkage keeps the C++ name mangling off the exported symbol, so a program can look the
// function up by its plain name. It also rules out overloads of an exported function.
#define AGORA_API extern "C" __declspec(dllexport)
#else
#define AGORA_CALL
// Keeps the symbol exported even when the library is built with hidden visibility as the default.
#define AGORA_API extern "C" __attribute__((visibility("default")))
#endif

namespace agora {

// The interfaces that IRtcEngine::queryInterface hands out.
enum INTERFACE_ID_TYPE : int {
    // These numbers are the N of "queryInterface:N" in the test control interface: a non-zero
    // result programmed for "queryInterface:3" makes the engine refuse the parameter interface.
    AGORA_IID_AUDIO_DEVICE_MANAGER = 1,
    AGORA_IID_VIDEO_DEVICE_MANAGER = 2,
    AGORA_IID_RTC_ENGINE_PARAMETER = 3,
    AGORA_IID_MEDIA_ENGINE = 4,
};

// Error codes; the engine answers their negative values.
enum ERROR_CODE_TYPE : int {
    // Zero is the one success value. The constants are positive, so code that answers one has to
    // negate it: -ERR_NOT_INITIALIZED is -7.
    ERR_OK = 0,
    ERR_FAILED = 1,
    ERR_INVALID_ARGUMENT = 2,
    ERR_NOT_READY = 3,
    ERR_NOT_SUPPORTED = 4,
    ERR_REFUSED = 5,
    ERR_BUFFER_TOO_SMALL = 6,
    ERR_NOT_INITIALIZED = 7,
};

namespace util {

// Owns one interface pointer and gives it back with the interface's release() when it is
// replaced or destroyed. Not copyable.
template <class T>
class AutoPtr {
public:
    typedef T value_type;
    typedef T* pointer_type;

    // Takes over the caller's claim on p without acquiring a further one, so the caller must not
    // release p as well. Being explicit, it keeps a bare pointer from turning into an owner by
    // accident.
    explicit AutoPtr(pointer_type p = nullptr) : ptr_(p) {}
    ~AutoPtr() { reset(); }
    // Two holders of one pointer would each call release() on it. Declaring the copy operations
    // also suppresses the implicit moves, so a holder is passed by reference.
    AutoPtr(const AutoPtr&) = delete;
    AutoPtr& operator=(const AutoPtr&) = delete;

    // Explicit, so a holder works in conditions but does not convert silently to a number in
    // arithmetic or comparisons.
    explicit operator bool() const { return ptr_ != nullptr; }
    bool operator!() const { return ptr_ == nullptr; }
    // Neither this nor the arrow operator checks for null; test the holder first when the
    // interface may have been refused.
    value_type& operator*() const { return *ptr_; }
    pointer_type operator->() const { return ptr_; }
    // Lends the pointer: the holder still owns it and will release it, so the result must not be
    // released or kept beyond the holder's life.
    pointer_type get() const { return ptr_; }

    // Releases the held interface (when it differs from p) and holds p instead.
    void reset(pointer_type p = nullptr) {
        // Without this test, resetting to the pointer already held would release it and then go on
        // holding it. It also ends the call early for an empty holder that is reset to null.
        if (p == ptr_) return;
        if (ptr_) ptr_->release();
        ptr_ = p;
    }

    // Asks c for the interface iid; on success holds it (releasing what was held before).
    template <class C>
    bool queryInterface(C* c, INTERFACE_ID_TYPE iid) {
        // Starts null so that an engine that answers 0 without writing a pointer is still treated
        // as a refusal below.
        pointer_type p = nullptr;
        // The cast drops the type, so nothing checks that iid belongs to T; a mismatched pair
        // compiles and calls through the wrong table. A null c is accepted and counts as failure.
        if (c && c->queryInterface(iid, reinterpret_cast<void**>(&p)) == 0 && p) {
            reset(p);
            return true;
        }
        // On failure the interface held before the call stays held.
        return false;
    }

private:
    pointer_type ptr_;
};

}  // namespace util

namespace rtc {

// Declared inside agora::rtc, apart from the global uid_t of POSIX systems; code outside the
// namespace should write the qualified name.
typedef unsigned int uid_t;
typedef void* view_t;
// A window id of the platform's window server (32-bit on macOS).
typedef unsigned int WindowIDType;

// An enumerator rather than a variable, so it can serve as an array bound. The size includes the
// terminating zero: a device text has at most 511 bytes.
enum MAX_DEVICE_ID_LENGTH_TYPE : int { MAX_DEVICE_ID_LENGTH = 512 };
enum MAX_USER_ACCOUNT_LENGTH_TYPE : int { MAX_USER_ACCOUNT_LENGTH = 256 };

enum CHANNEL_PROFILE_TYPE : int {
    CHANNEL_PROFILE_COMMUNICATION = 0,
    CHANNEL_PROFILE_LIVE_BROADCASTING = 1,
    CHANNEL_PROFILE_GAME = 2,
};

// Starts at 1, so a zeroed field holds none of the named roles.
enum CLIENT_ROLE_TYPE : int {
    CLIENT_ROLE_BROADCASTER = 1,
    CLIENT_ROLE_AUDIENCE = 2,
};

enum USER_OFFLINE_REASON_TYPE : int {
    USER_OFFLINE_QUIT = 0,
    USER_OFFLINE_DROPPED = 1,
    USER_OFFLINE_BECOME_AUDIENCE = 2,
};

enum CONNECTION_STATE_TYPE : int {
    CONNECTION_STATE_DISCONNECTED = 1,
    CONNECTION_STATE_CONNECTING = 2,
    CONNECTION_STATE_CONNECTED = 3,
    CONNECTION_STATE_RECONNECTING = 4,
    CONNECTION_STATE_FAILED = 5,
};

// The numbers jump from 2 to 5. The values between can still arrive, so a switch over this type
// needs a default branch.
enum CONNECTION_CHANGED_REASON_TYPE : int {
    CONNECTION_CHANGED_CONNECTING = 0,
    CONNECTION_CHANGED_JOIN_SUCCESS = 1,
    CONNECTION_CHANGED_INTERRUPTED = 2,
    CONNECTION_CHANGED_LEAVE_CHANNEL = 5,
};

enum NETWORK_TYPE : int {
    NETWORK_TYPE_UNKNOWN = -1,
    NETWORK_TYPE_DISCONNECTED = 0,
    NETWORK_TYPE_LAN = 1,
    NETWORK_TYPE_WIFI = 2,
};

enum STREAM_FALLBACK_OPTIONS : int {
    STREAM_FALLBACK_OPTION_DISABLED = 0,
    STREAM_FALLBACK_OPTION_VIDEO_STREAM_LOW = 1,
    STREAM_FALLBACK_OPTION_AUDIO_ONLY = 2,
};

// The smaller number is the higher priority.
enum PRIORITY_TYPE : int {
    PRIORITY_HIGH = 50,
    PRIORITY_NORMAL = 100,
};

// A portrait profile is its landscape partner plus 1000: 30 becomes 1030 and 50 becomes 1050.
enum VIDEO_PROFILE_TYPE : int {
    VIDEO_PROFILE_LANDSCAPE_360P = 30,
    VIDEO_PROFILE_LANDSCAPE_720P = 50,
    VIDEO_PROFILE_PORTRAIT_360P = 1030,
    VIDEO_PROFILE_PORTRAIT_720P = 1050,
    // An alias with the value 30, so a switch cannot have a case for both names.
    VIDEO_PROFILE_DEFAULT = VIDEO_PROFILE_LANDSCAPE_360P,
};

enum RENDER_MODE_TYPE : int {
    RENDER_MODE_HIDDEN = 1,
    RENDER_MODE_FIT = 2,
    RENDER_MODE_ADAPTIVE = 3,
};

enum REMOTE_VIDEO_STREAM_TYPE : int {
    REMOTE_VIDEO_STREAM_HIGH = 0,
    REMOTE_VIDEO_STREAM_LOW = 1,
};

enum VIDEO_MIRROR_MODE_TYPE : int {
    VIDEO_MIRROR_MODE_AUTO = 0,
    VIDEO_MIRROR_MODE_ENABLED = 1,
    VIDEO_MIRROR_MODE_DISABLED = 2,
};

// Each value is the rate itself in frames a second, so a rate without a name, such as 20, can be
// passed with a cast.
enum FRAME_RATE : int {
    FRAME_RATE_FPS_1 = 1,
    FRAME_RATE_FPS_7 = 7,
    FRAME_RATE_FPS_10 = 10,
    FRAME_RATE_FPS_15 = 15,
    FRAME_RATE_FPS_24 = 24,
    FRAME_RATE_FPS_30 = 30,
    FRAME_RATE_FPS_60 = 60,
};

enum ORIENTATION_MODE : int {
    ORIENTATION_MODE_ADAPTIVE = 0,
    ORIENTATION_MODE_FIXED_LANDSCAPE = 1,
    ORIENTATION_MODE_FIXED_PORTRAIT = 2,
};

enum DEGRADATION_PREFERENCE : int {
    MAINTAIN_QUALITY = 0,
    MAINTAIN_FRAMERATE = 1,
    MAINTAIN_BALANCED = 2,
};

enum VideoContentHint : int {
    CONTENT_HINT_NONE = 0,
    CONTENT_HINT_MOTION = 1,
    CONTENT_HINT_DETAILS = 2,
};

enum CAPTURER_OUTPUT_PREFERENCE : int {
    CAPTURER_OUTPUT_PREFERENCE_AUTO = 0,
    CAPTURER_OUTPUT_PREFERENCE_PERFORMANCE = 1,
    CAPTURER_OUTPUT_PREFERENCE_PREVIEW = 2,
};

enum VIDEO_CODEC_PROFILE_TYPE : int {
    VIDEO_CODEC_PROFILE_BASELINE = 66,
    VIDEO_CODEC_PROFILE_MAIN = 77,
    VIDEO_CODEC_PROFILE_HIGH = 100,
};

enum AUDIO_SAMPLE_RATE_TYPE : int {
    AUDIO_SAMPLE_RATE_32000 = 32000,
    AUDIO_SAMPLE_RATE_44100 = 44100,
    AUDIO_SAMPLE_RATE_48000 = 48000,
};

enum AUDIO_CODEC_PROFILE_TYPE : int {
    AUDIO_CODEC_PROFILE_LC_AAC = 0,
    AUDIO_CODEC_PROFILE_HE_AAC = 1,
};

enum AUDIO_PROFILE_TYPE : int {
    AUDIO_PROFILE_DEFAULT = 0,
    AUDIO_PROFILE_SPEECH_STANDARD = 1,
    AUDIO_PROFILE_MUSIC_STANDARD = 2,
    AUDIO_PROFILE_MUSIC_STANDARD_STEREO = 3,
    AUDIO_PROFILE_MUSIC_HIGH_QUALITY = 4,
    AUDIO_PROFILE_MUSIC_HIGH_QUALITY_STEREO = 5,
    AUDIO_PROFILE_IOT = 6,
    // One past the last profile: the count of the values 0 to 6, not a profile to select. It has
    // to move when a profile is added.
    AUDIO_PROFILE_NUM = 7,
};

enum AUDIO_SCENARIO_TYPE : int {
    AUDIO_SCENARIO_DEFAULT = 0,
    AUDIO_SCENARIO_CHATROOM_ENTERTAINMENT = 1,
    AUDIO_SCENARIO_EDUCATION = 2,
    AUDIO_SCENARIO_GAME_STREAMING = 3,
    AUDIO_SCENARIO_SHOWROOM = 4,
    AUDIO_SCENARIO_CHATROOM_GAMING = 5,
    AUDIO_SCENARIO_IOT = 6,
    // The count of the scenarios 0 to 6, kept like AUDIO_PROFILE_NUM.
    AUDIO_SCENARIO_NUM = 7,
};

enum AUDIO_EQUALIZATION_BAND_FREQUENCY : int {
    // Just the two ends are named; the bands 1 to 8 are passed as plain numbers through a cast.
    AUDIO_EQUALIZATION_BAND_31 = 0,
    AUDIO_EQUALIZATION_BAND_16K = 9,
};

enum AUDIO_REVERB_TYPE : int {
    AUDIO_REVERB_DRY_LEVEL = 0,
    AUDIO_REVERB_WET_LEVEL = 1,
    AUDIO_REVERB_ROOM_SIZE = 2,
    AUDIO_REVERB_WET_DELAY = 3,
    AUDIO_REVERB_STRENGTH = 4,
};

enum AUDIO_RECORDING_QUALITY_TYPE : int {
    AUDIO_RECORDING_QUALITY_LOW = 0,
    AUDIO_RECORDING_QUALITY_MEDIUM = 1,
    AUDIO_RECORDING_QUALITY_HIGH = 2,
};

enum VOICE_CHANGER_PRESET : int {
    VOICE_CHANGER_OFF = 0,
    VOICE_CHANGER_OLDMAN = 1,
    VOICE_CHANGER_BABYBOY = 2,
    VOICE_CHANGER_BABYGIRL = 3,
    VOICE_CHANGER_ZHUBAJIE = 4,
    VOICE_CHANGER_ETHEREAL = 5,
    VOICE_CHANGER_HULK = 6,
};

enum AUDIO_REVERB_PRESET : int {
    AUDIO_REVERB_OFF = 0,
    AUDIO_REVERB_POPULAR = 1,
    AUDIO_REVERB_RNB = 2,
    AUDIO_REVERB_ROCK = 3,
    AUDIO_REVERB_HIPHOP = 4,
    AUDIO_REVERB_VOCAL_CONCERT = 5,
    AUDIO_REVERB_KTV = 6,
    AUDIO_REVERB_STUDIO = 7,
};

enum RAW_AUDIO_FRAME_OP_MODE_TYPE : int {
    RAW_AUDIO_FRAME_OP_MODE_READ_ONLY = 0,
    RAW_AUDIO_FRAME_OP_MODE_WRITE_ONLY = 1,
    RAW_AUDIO_FRAME_OP_MODE_READ_WRITE = 2,
};

enum MEDIA_DEVICE_TYPE : int {
    UNKNOWN_AUDIO_DEVICE = -1,
    AUDIO_PLAYOUT_DEVICE = 0,
    AUDIO_RECORDING_DEVICE = 1,
    VIDEO_RENDER_DEVICE = 2,
    VIDEO_CAPTURE_DEVICE = 3,
    AUDIO_APPLICATION_PLAYOUT_DEVICE = 4,
};

enum LOCAL_AUDIO_STREAM_STATE : int {
    LOCAL_AUDIO_STREAM_STATE_STOPPED = 0,
    LOCAL_AUDIO_STREAM_STATE_RECORDING = 1,
    LOCAL_AUDIO_STREAM_STATE_ENCODING = 2,
    LOCAL_AUDIO_STREAM_STATE_FAILED = 3,
};

enum LOCAL_AUDIO_STREAM_ERROR : int {
    LOCAL_AUDIO_STREAM_ERROR_OK = 0,
    LOCAL_AUDIO_STREAM_ERROR_FAILURE = 1,
};

enum REMOTE_AUDIO_STATE : int {
    REMOTE_AUDIO_STATE_STOPPED = 0,
    REMOTE_AUDIO_STATE_STARTING = 1,
    REMOTE_AUDIO_STATE_DECODING = 2,
    REMOTE_AUDIO_STATE_FROZEN = 3,
    REMOTE_AUDIO_STATE_FAILED = 4,
};

enum REMOTE_AUDIO_STATE_REASON : int {
    REMOTE_AUDIO_REASON_INTERNAL = 0,
};

enum LOCAL_VIDEO_STREAM_STATE : int {
    LOCAL_VIDEO_STREAM_STATE_STOPPED = 0,
    LOCAL_VIDEO_STREAM_STATE_CAPTURING = 1,
    LOCAL_VIDEO_STREAM_STATE_ENCODING = 2,
    LOCAL_VIDEO_STREAM_STATE_FAILED = 3,
};

enum LOCAL_VIDEO_STREAM_ERROR : int {
    LOCAL_VIDEO_STREAM_ERROR_OK = 0,
    LOCAL_VIDEO_STREAM_ERROR_FAILURE = 1,
};

// Numbered differently from REMOTE_AUDIO_STATE: 2 is frozen here but decoding there, so the two
// must not be cast into each other.
enum REMOTE_VIDEO_STATE : int {
    REMOTE_VIDEO_STATE_STOPPED = 0,
    REMOTE_VIDEO_STATE_RUNNING = 1,
    REMOTE_VIDEO_STATE_FROZEN = 2,
};

enum REMOTE_VIDEO_STATE_REASON : int {
    REMOTE_VIDEO_STATE_REASON_INTERNAL = 0,
};

// The values start at 710 and skip 712, so they do not suit use as table indexes.
enum AUDIO_MIXING_STATE_TYPE : int {
    AUDIO_MIXING_STATE_PLAYING = 710,
    AUDIO_MIXING_STATE_PAUSED = 711,
    AUDIO_MIXING_STATE_STOPPED = 713,
    AUDIO_MIXING_STATE_FAILED = 714,
};

enum AUDIO_MIXING_ERROR_TYPE : int {
    AUDIO_MIXING_ERROR_OK = 0,
};

enum RTMP_STREAM_PUBLISH_STATE : int {
    RTMP_STREAM_PUBLISH_STATE_IDLE = 0,
    RTMP_STREAM_PUBLISH_STATE_CONNECTING = 1,
    RTMP_STREAM_PUBLISH_STATE_RUNNING = 2,
    // Failure is 4, not the next number after running; 3 has no name here.
    RTMP_STREAM_PUBLISH_STATE_FAILURE = 4,
};

enum RTMP_STREAM_PUBLISH_ERROR : int {
    RTMP_STREAM_PUBLISH_ERROR_OK = 0,
};

enum LASTMILE_PROBE_RESULT_STATE : int {
    LASTMILE_PROBE_RESULT_COMPLETE = 1,
    LASTMILE_PROBE_RESULT_INCOMPLETE_NO_BWE = 2,
    LASTMILE_PROBE_RESULT_UNAVAILABLE = 3,
};

enum CHANNEL_MEDIA_RELAY_STATE : int {
    RELAY_STATE_IDLE = 0,
    RELAY_STATE_CONNECTING = 1,
    RELAY_STATE_RUNNING = 2,
    RELAY_STATE_FAILURE = 3,
};

enum CHANNEL_MEDIA_RELAY_ERROR : int {
    RELAY_OK = 0,
};

enum CHANNEL_MEDIA_RELAY_EVENT : int {
    RELAY_EVENT_NETWORK_DISCONNECTED = 0,
};

enum AUDIO_ROUTE_TYPE : int {
    AUDIO_ROUTE_DEFAULT = -1,
    AUDIO_ROUTE_HEADSET = 0,
    AUDIO_ROUTE_SPEAKERPHONE = 3,
};

}  // namespace rtc
}  // namespace agora
