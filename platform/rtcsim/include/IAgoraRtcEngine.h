// The RTC engine interface: the engine, its records, its event handler, its device managers,
// its parameter interface with the header class RtcEngineParameters over it, and the factory.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>

#include "AgoraBase.h"
#include "IAgoraMediaEngine.h"

namespace agora {
namespace rtc {

// ---- Records handed to the engine -------------------------------------------------------

class IRtcEngineEventHandler;

// Holds plain pointers and frees nothing, so the handler and the text remain the caller's to
// manage.
struct RtcEngineContext {
    // Its events run on engine threads, so the handler must outlive them. A release with sync true
    // marks the point after which no engine thread is left to call it.
    IRtcEngineEventHandler* eventHandler = nullptr;
    const char* appId = nullptr;
    void* context = nullptr;
};

// One record serves both setupLocalVideo and setupRemoteVideo. The three-argument constructor
// leaves priv null.
struct VideoCanvas {
    view_t view = nullptr;
    // An int rather than RENDER_MODE_TYPE, so any number passes without a cast.
    int renderMode = RENDER_MODE_HIDDEN;
    uid_t uid = 0;
    void* priv = nullptr;

    VideoCanvas() = default;
    VideoCanvas(view_t v, int m, uid_t u) : view(v), renderMode(m), uid(u) {}
};

struct RtcImage {
    const char* url = nullptr;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Describes an area by its edges, vertical one first. Rect(20, 10, 70, 110) has top 20, left 10,
// bottom 70 and right 110; giving x before y swaps the axes without a compile error.
struct Rect {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;

    Rect() = default;
    Rect(int t, int l, int b, int r) : top(t), left(l), bottom(b), right(r) {}
};

// Describes an area by corner and size, horizontal value first, unlike Rect. Both have a
// constructor of four ints, so the compiler does not catch values in the other type's order.
struct Rectangle {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    Rectangle() = default;
    Rectangle(int x_, int y_, int w, int h) : x(x_), y(y_), width(w), height(h) {}
};

// The default of 640 x 360 is also the size at which the simulated camera starts.
struct VideoDimensions {
    int width = 640;
    int height = 360;

    VideoDimensions() = default;
    VideoDimensions(int w, int h) : width(w), height(h) {}
};

struct ScreenCaptureParameters {
    // Replaces the 640 x 360 that VideoDimensions would give by itself.
    VideoDimensions dimensions{1920, 1080};
    int frameRate = 5;
    int bitrate = 0;
    bool captureMouseCursor = true;

    ScreenCaptureParameters() = default;
    // The rate f and the bitrate b are both ints side by side; swapped arguments compile.
    ScreenCaptureParameters(const VideoDimensions& d, int f, int b, bool c)
        : dimensions(d), frameRate(f), bitrate(b), captureMouseCursor(c) {}
};

// A default record asks for 640 x 360 at 15 frames a second, the same as the simulated camera's
// starting state, so applying it to a fresh camera changes neither size nor rate.
struct VideoEncoderConfiguration {
    VideoDimensions dimensions;
    FRAME_RATE frameRate = FRAME_RATE_FPS_15;
    // Starts at -1, which no real rate can be, so an untouched field can be told from one set to
    // 0. minBitrate does the same.
    int minFrameRate = -1;
    int bitrate = 0;
    int minBitrate = -1;
    ORIENTATION_MODE orientationMode = ORIENTATION_MODE_ADAPTIVE;
    DEGRADATION_PREFERENCE degradationPreference = MAINTAIN_QUALITY;
};

struct CameraCapturerConfiguration {
    CAPTURER_OUTPUT_PREFERENCE preference = CAPTURER_OUTPUT_PREFERENCE_AUTO;
};

// Both directions start off, so a caller must switch on at least one to request a probe of
// anything.
struct LastmileProbeConfig {
    bool probeUplink = false;
    bool probeDownlink = false;
    unsigned int expectedUplinkBitrate = 0;
    unsigned int expectedDownlinkBitrate = 0;
};

// The account text lies inside the record, so a plain copy is complete and nothing needs freeing.
struct UserInfo {
    uid_t uid = 0;
    // The empty braces zero the whole array, so a fresh record reads as an empty text even if a
    // failed query writes nothing. With its terminating zero the array holds at most 255 bytes of
    // text.
    char userAccount[MAX_USER_ACCOUNT_LENGTH] = {};
};

// Width and height start at 0 while the rates and audio settings start at non-zero values.
struct InjectStreamConfig {
    int width = 0;
    int height = 0;
    int videoGop = 30;
    int videoFramerate = 15;
    int videoBitrate = 400;
    AUDIO_SAMPLE_RATE_TYPE audioSampleRate = AUDIO_SAMPLE_RATE_48000;
    int audioBitrate = 48;
    int audioChannels = 1;
};

// One user's place in the mixed stream of live transcoding.
struct TranscodingUser {
    uid_t uid = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int zOrder = 0;
    double alpha = 1.0;
    int audioChannel = 0;
};

// The record owns none of what its pointers refer to, and a copy shares the same user array, texts
// and images. They must stay valid at least until setLiveTranscoding has returned.
struct LiveTranscoding {
    // The default picture is upright, 360 x 640, the reverse of the VideoDimensions default.
    int width = 360;
    int height = 640;
    int videoBitrate = 400;
    int videoFramerate = 15;
    bool lowLatency = false;
    int videoGop = 30;
    VIDEO_CODEC_PROFILE_TYPE videoCodecProfile = VIDEO_CODEC_PROFILE_HIGH;
    unsigned int backgroundColor = 0;
    // Must be set together with transcodingUsers: the pointer carries no length, so a count above
    // the real number of records lets a reader run past the array. The defaults, 0 and null,
    // agree.
    unsigned int userCount = 0;
    TranscodingUser* transcodingUsers = nullptr;  // userCount records
    const char* transcodingExtraInfo = nullptr;
    const char* metadata = nullptr;
    // Points to a single image, not an array; null means there is none. backgroundImage follows
    // the same pattern.
    RtcImage* watermark = nullptr;
    RtcImage* backgroundImage = nullptr;
    AUDIO_SAMPLE_RATE_TYPE audioSampleRate = AUDIO_SAMPLE_RATE_48000;
    int audioBitrate = 48;
    int audioChannels = 1;
    AUDIO_CODEC_PROFILE_TYPE audioCodecProfile = AUDIO_CODEC_PROFILE_LC_AAC;
};

// ---- Records the engine reports -----------------------------------------------------------

struct RtcStats {
    unsigned int duration = 0;
    // The byte counts are 32 bits wide and hold at most 4294967295, so differences between two
    // reports should be taken in unsigned arithmetic.
    unsigned int txBytes = 0;
    unsigned int rxBytes = 0;
    unsigned int txAudioBytes = 0;
    unsigned int txVideoBytes = 0;
    unsigned int rxAudioBytes = 0;
    unsigned int rxVideoBytes = 0;
    // The order of directions changes in this group: tx, rx, then rx before tx for audio and again
    // for video. Fill these fields by name; a positional list easily swaps them.
    unsigned short txKBitRate = 0;
    unsigned short rxKBitRate = 0;
    unsigned short rxAudioKBitRate = 0;
    unsigned short txAudioKBitRate = 0;
    unsigned short rxVideoKBitRate = 0;
    unsigned short txVideoKBitRate = 0;
    unsigned short lastmileDelay = 0;
    unsigned short txPacketLossRate = 0;
    unsigned short rxPacketLossRate = 0;
    unsigned int userCount = 0;
    double cpuAppUsage = 0;
    double cpuTotalUsage = 0;
};

struct LocalVideoStats {
    int sentBitrate = 0;
    int sentFrameRate = 0;
    int encoderOutputFrameRate = 0;
    int rendererOutputFrameRate = 0;
    int targetBitrate = 0;
    int targetFrameRate = 0;
    int qualityAdaptIndication = 0;
    int encodedBitrate = 0;
    int encodedFrameWidth = 0;
    int encodedFrameHeight = 0;
    int encodedFrameCount = 0;
    int codecType = 0;
};

// Tied to a user by its own uid field, as onRemoteVideoStats passes no separate id.
// RemoteAudioStats is built the same way.
struct RemoteVideoStats {
    uid_t uid = 0;
    int delay = 0;
    int width = 0;
    int height = 0;
    int receivedBitrate = 0;
    int decoderOutputFrameRate = 0;
    int rendererOutputFrameRate = 0;
    int packetLossRate = 0;
    int rxStreamType = 0;
    int totalFrozenTime = 0;
    int frozenRate = 0;
};

struct LocalAudioStats {
    int numChannels = 0;
    int sentSampleRate = 0;
    int sentBitrate = 0;
};

struct RemoteAudioStats {
    uid_t uid = 0;
    int quality = 0;
    int networkTransportDelay = 0;
    int jitterBufferDelay = 0;
    int audioLossRate = 0;
    int numChannels = 0;
    int receivedSampleRate = 0;
    int receivedBitrate = 0;
    int totalFrozenTime = 0;
    int frozenRate = 0;
};

struct LastmileProbeOneWayResult {
    unsigned int packetLossRate = 0;
    unsigned int jitter = 0;
    unsigned int availableBandwidth = 0;
};

// Read state before the numbers: a default record is marked unavailable, and its zeros for loss,
// jitter and round trip are then not measurements of a perfect line.
struct LastmileProbeResult {
    LASTMILE_PROBE_RESULT_STATE state = LASTMILE_PROBE_RESULT_UNAVAILABLE;
    LastmileProbeOneWayResult uplinkReport;
    LastmileProbeOneWayResult downlinkReport;
    unsigned int rtt = 0;
};

// One element of the array that onAudioVolumeIndication passes, whose length travels separately as
// speakerNumber.
struct AudioVolumeInfo {
    uid_t uid = 0;
    unsigned int volume = 0;
};

// ---- Events -------------------------------------------------------------------------------

// The engine's callbacks, called on the engine's own threads. Every operation has an empty
// default body, so a handler overrides only what it handles.
class IRtcEngineEventHandler {
public:
    // Virtual and public, unlike the destructors of the engine's own interfaces, so a handler may
    // be deleted through this base. The application makes and owns the handler; the engine just
    // calls it.
    virtual ~IRtcEngineEventHandler() {}

    // The engine reaches these events by their position in the virtual table. Inserting, removing
    // or reordering one shifts those after it, and a handler and an engine built from different
    // orders would then call the wrong events.
    virtual void onWarning(int /*warn*/, const char* /*msg*/) {}
    virtual void onError(int /*err*/, const char* /*msg*/) {}
    virtual void onJoinChannelSuccess(const char* /*channel*/, uid_t /*uid*/, int /*elapsed*/) {}
    virtual void onRejoinChannelSuccess(const char* /*channel*/, uid_t /*uid*/, int /*elapsed*/) {}
    // Statistics come by reference and the interface promises no life beyond the call, so a
    // handler that needs them later copies the record. The same goes for texts passed as pointers.
    virtual void onLeaveChannel(const RtcStats& /*stats*/) {}
    virtual void onClientRoleChanged(CLIENT_ROLE_TYPE /*oldRole*/, CLIENT_ROLE_TYPE /*newRole*/) {}
    virtual void onUserJoined(uid_t /*uid*/, int /*elapsed*/) {}
    virtual void onUserOffline(uid_t /*uid*/, USER_OFFLINE_REASON_TYPE /*reason*/) {}
    virtual void onLastmileQuality(int /*quality*/) {}
    virtual void onLastmileProbeResult(const LastmileProbeResult& /*result*/) {}
    virtual void onConnectionInterrupted() {}
    virtual void onConnectionLost() {}
    virtual void onConnectionBanned() {}
    virtual void onApiCallExecuted(int /*err*/, const char* /*api*/, const char* /*result*/) {}
    virtual void onRequestToken() {}
    virtual void onTokenPrivilegeWillExpire(const char* /*token*/) {}
    virtual void onAudioQuality(uid_t /*uid*/, int /*quality*/, unsigned short /*delay*/, unsigned short /*lost*/) {}
    virtual void onRtcStats(const RtcStats& /*stats*/) {}
    virtual void onNetworkQuality(uid_t /*uid*/, int /*txQuality*/, int /*rxQuality*/) {}
    virtual void onLocalVideoStats(const LocalVideoStats& /*stats*/) {}
    virtual void onRemoteVideoStats(const RemoteVideoStats& /*stats*/) {}
    virtual void onLocalAudioStats(const LocalAudioStats& /*stats*/) {}
    virtual void onRemoteAudioStats(const RemoteAudioStats& /*stats*/) {}
    virtual void onLocalAudioStateChanged(LOCAL_AUDIO_STREAM_STATE /*state*/, LOCAL_AUDIO_STREAM_ERROR /*error*/) {}
    // The state comes before the reason, and both are int-based enumerations that may carry values
    // without a name here.
    virtual void onRemoteAudioStateChanged(uid_t /*uid*/, REMOTE_AUDIO_STATE /*state*/, REMOTE_AUDIO_STATE_REASON /*reason*/,
                                           int /*elapsed*/) {}
    // speakers points to speakerNumber records. Bound the loop by that count, which also keeps a
    // count of 0 from touching the pointer.
    virtual void onAudioVolumeIndication(const AudioVolumeInfo* /*speakers*/, unsigned int /*speakerNumber*/,
                                         int /*totalVolume*/) {}
    virtual void onActiveSpeaker(uid_t /*uid*/) {}
    virtual void onVideoStopped() {}
    virtual void onFirstLocalVideoFrame(int /*width*/, int /*height*/, int /*elapsed*/) {}
    virtual void onFirstRemoteVideoDecoded(uid_t /*uid*/, int /*width*/, int /*height*/, int /*elapsed*/) {}
    virtual void onFirstRemoteVideoFrame(uid_t /*uid*/, int /*width*/, int /*height*/, int /*elapsed*/) {}
    virtual void onUserMuteAudio(uid_t /*uid*/, bool /*muted*/) {}
    virtual void onUserMuteVideo(uid_t /*uid*/, bool /*muted*/) {}
    virtual void onUserEnableVideo(uid_t /*uid*/, bool /*enabled*/) {}
    // The device type arrives here as a plain int, whereas onAudioDeviceVolumeChanged just below
    // uses MEDIA_DEVICE_TYPE.
    virtual void onAudioDeviceStateChanged(const char* /*deviceId*/, int /*deviceType*/, int /*deviceState*/) {}
    virtual void onAudioDeviceVolumeChanged(MEDIA_DEVICE_TYPE /*deviceType*/, int /*volume*/, bool /*muted*/) {}
    virtual void onCameraReady() {}
    virtual void onCameraFocusAreaChanged(int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}
    virtual void onCameraExposureAreaChanged(int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}
    virtual void onAudioMixingFinished() {}
    virtual void onAudioMixingStateChanged(AUDIO_MIXING_STATE_TYPE /*state*/, AUDIO_MIXING_ERROR_TYPE /*errorCode*/) {}
    virtual void onRemoteAudioMixingBegin() {}
    virtual void onRemoteAudioMixingEnd() {}
    virtual void onAudioEffectFinished(int /*soundId*/) {}
    virtual void onFirstRemoteAudioDecoded(uid_t /*uid*/, int /*elapsed*/) {}
    virtual void onVideoDeviceStateChanged(const char* /*deviceId*/, int /*deviceType*/, int /*deviceState*/) {}
    // Unlike the remote state events, this one has no uid, because it concerns the local camera's
    // stream.
    virtual void onLocalVideoStateChanged(LOCAL_VIDEO_STREAM_STATE /*localVideoState*/, LOCAL_VIDEO_STREAM_ERROR /*error*/) {}
    virtual void onVideoSizeChanged(uid_t /*uid*/, int /*width*/, int /*height*/, int /*rotation*/) {}
    virtual void onRemoteVideoStateChanged(uid_t /*uid*/, REMOTE_VIDEO_STATE /*state*/, REMOTE_VIDEO_STATE_REASON /*reason*/,
                                           int /*elapsed*/) {}
    virtual void onUserEnableLocalVideo(uid_t /*uid*/, bool /*enabled*/) {}
    // data holds length bytes, not zero-terminated.
    virtual void onStreamMessage(uid_t /*uid*/, int /*streamId*/, const char* /*data*/, size_t /*length*/) {}
    virtual void onStreamMessageError(uid_t /*uid*/, int /*streamId*/, int /*code*/, int /*missed*/, int /*cached*/) {}
    virtual void onMediaEngineLoadSuccess() {}
    virtual void onMediaEngineStartCallSuccess() {}
    virtual void onChannelMediaRelayStateChanged(CHANNEL_MEDIA_RELAY_STATE /*state*/, CHANNEL_MEDIA_RELAY_ERROR /*code*/) {}
    virtual void onChannelMediaRelayEvent(CHANNEL_MEDIA_RELAY_EVENT /*code*/) {}
    virtual void onFirstLocalAudioFrame(int /*elapsed*/) {}
    virtual void onFirstRemoteAudioFrame(uid_t /*uid*/, int /*elapsed*/) {}
    virtual void onRtmpStreamingStateChanged(const char* /*url*/, RTMP_STREAM_PUBLISH_STATE /*state*/,
                                             RTMP_STREAM_PUBLISH_ERROR /*errCode*/) {}
    virtual void onStreamPublished(const char* /*url*/, int /*error*/) {}
    virtual void onStreamUnpublished(const char* /*url*/) {}
    virtual void onTranscodingUpdated() {}
    virtual void onStreamInjectedStatus(const char* /*url*/, uid_t /*uid*/, int /*status*/) {}
    virtual void onAudioRouteChanged(AUDIO_ROUTE_TYPE /*routing*/) {}
    virtual void onLocalPublishFallbackToAudioOnly(bool /*isFallbackOrRecover*/) {}
    virtual void onRemoteSubscribeFallbackToAudioOnly(uid_t /*uid*/, bool /*isFallbackOrRecover*/) {}
    virtual void onRemoteAudioTransportStats(uid_t /*uid*/, unsigned short /*delay*/, unsigned short /*lost*/,
                                             unsigned short /*rxKBitRate*/) {}
    virtual void onRemoteVideoTransportStats(uid_t /*uid*/, unsigned short /*delay*/, unsigned short /*lost*/,
                                             unsigned short /*rxKBitRate*/) {}
    virtual void onMicrophoneEnabled(bool /*enabled*/) {}
    virtual void onConnectionStateChanged(CONNECTION_STATE_TYPE /*state*/, CONNECTION_CHANGED_REASON_TYPE /*reason*/) {}
    virtual void onNetworkTypeChanged(NETWORK_TYPE /*type*/) {}
    virtual void onLocalUserRegistered(uid_t /*uid*/, const char* /*userAccount*/) {}
    // The id appears twice, as the argument and inside info. Copying info is enough to keep the
    // account text, since the record stores it inline.
    virtual void onUserInfoUpdated(uid_t /*uid*/, const UserInfo& /*info*/) {}
};

// ---- Device managers ----------------------------------------------------------------------

// A snapshot of the devices of one kind, made by an enumeration; the caller releases it.
class IAudioDeviceCollection {
public:
    // Valid indexes for getDevice run from 0 to one less than this; with a count of 0 there is
    // none to ask for.
    virtual int getCount() = 0;
    // Writes the name and the id of device index as zero-terminated texts into two buffers of
    // MAX_DEVICE_ID_LENGTH bytes each; 0 on success.
    virtual int getDevice(int index, char deviceName[MAX_DEVICE_ID_LENGTH], char deviceId[MAX_DEVICE_ID_LENGTH]) = 0;
    // Ends the life of the snapshot; neither the pointer nor getDevice may be used afterwards.
    // Texts already copied into the caller's buffers are unaffected.
    virtual void release() = 0;

protected:
    // Protected, so deleting through the interface does not compile and release() stays the way to
    // give the object back. Not being virtual, it takes no place in the table of callbacks.
    ~IAudioDeviceCollection() = default;
};

// Has the same operations as IAudioDeviceCollection but is an unrelated type: a template can serve
// both, a pointer to one cannot stand for the other.
class IVideoDeviceCollection {
public:
    virtual int getCount() = 0;
    // The name buffer comes first and the id buffer second. The array bounds in the signature
    // decay to pointers, so the compiler does not check that each buffer really has 512 bytes.
    virtual int getDevice(int index, char deviceName[MAX_DEVICE_ID_LENGTH], char deviceId[MAX_DEVICE_ID_LENGTH]) = 0;
    virtual void release() = 0;

protected:
    ~IVideoDeviceCollection() = default;
};

// Obtained through queryInterface with AGORA_IID_AUDIO_DEVICE_MANAGER and given back with its own
// release(). A collection it hands out is a separate object that needs its own release.
class IAudioDeviceManager {
public:
    // Null when the engine has no list to give.
    virtual IAudioDeviceCollection* enumeratePlaybackDevices() = 0;
    // Can answer null just as the playback enumeration can, so check before asking for the count.
    virtual IAudioDeviceCollection* enumerateRecordingDevices() = 0;
    // Expects the id, the second text getDevice writes, and not the display name.
    virtual int setPlaybackDevice(const char deviceId[MAX_DEVICE_ID_LENGTH]) = 0;
    virtual int setRecordingDevice(const char deviceId[MAX_DEVICE_ID_LENGTH]) = 0;
    virtual int setPlaybackDeviceVolume(int volume) = 0;
    // The result is the status and the volume goes through the pointer. Give the variable a
    // starting value and check the result, so that a failure is not read as a volume.
    virtual int getPlaybackDeviceVolume(int* volume) = 0;
    virtual int setRecordingDeviceVolume(int volume) = 0;
    virtual int getRecordingDeviceVolume(int* volume) = 0;
    virtual int setPlaybackDeviceMute(bool mute) = 0;
    // Follows the same pattern as the volume query: status as the result, answer through the
    // pointer.
    virtual int getPlaybackDeviceMute(bool* mute) = 0;
    virtual int setRecordingDeviceMute(bool mute) = 0;
    virtual int getRecordingDeviceMute(bool* mute) = 0;
    virtual int startPlaybackDeviceTest(const char* testAudioFilePath) = 0;
    virtual int stopPlaybackDeviceTest() = 0;
    virtual int startRecordingDeviceTest(int indicationInterval) = 0;
    virtual int stopRecordingDeviceTest() = 0;
    // Each of the three tests has its own stop call, so a started test has to be ended with the
    // stop that matches it.
    virtual int startAudioDeviceLoopbackTest(int indicationInterval) = 0;
    virtual int stopAudioDeviceLoopbackTest() = 0;
    virtual void release() = 0;

protected:
    ~IAudioDeviceManager() = default;
};

// Handed out for AGORA_IID_VIDEO_DEVICE_MANAGER. It has no volume or mute operations, and
// setDevice takes the id from an IVideoDeviceCollection.
class IVideoDeviceManager {
public:
    // The caller owns the returned collection and releases it, after a check for null.
    virtual IVideoDeviceCollection* enumerateVideoDevices() = 0;
    virtual int setDevice(const char deviceId[MAX_DEVICE_ID_LENGTH]) = 0;
    // The window is an opaque view_t, so despite the parameter's name the signature is not tied to
    // one platform.
    virtual int startDeviceTest(view_t hwnd) = 0;
    virtual int stopDeviceTest() = 0;
    virtual void release() = 0;

protected:
    ~IVideoDeviceManager() = default;
};

// ---- Parameter interface ------------------------------------------------------------------

// Settings by key and JSON texts, the engine's lower-level configuration interface.
class IRtcEngineParameter {
public:
    // AutoPtr calls this name when it lets the interface go, so a holder such as AParameter
    // depends on it.
    virtual void release() = 0;
    virtual int setBool(const char* key, bool value) = 0;
    virtual int setInt(const char* key, int value) = 0;
    // Passes a plain text, while setObject below takes a text that is itself JSON; a quoted JSON
    // string given here would keep its quotes as part of the value.
    virtual int setString(const char* key, const char* value) = 0;
    virtual int setObject(const char* key, const char* value) = 0;
    // The value comes back by reference and the result is a status, so a returned 0 means success
    // and not a setting of 0.
    virtual int getInt(const char* key, int& value) = 0;
    // A JSON object of keys and values, applied together.
    virtual int setParameters(const char* parameters) = 0;

protected:
    ~IRtcEngineParameter() = default;
};

// ---- The engine ---------------------------------------------------------------------------

class IRtcEngine {
public:
    // Gives the engine back; with sync true, returns only when every engine thread has ended.
    virtual void release(bool sync = false) = 0;
    // Events can reach the handler before this call returns; rtcsim_fire_in_initialize makes the
    // simulated engine do exactly that. Whatever the handler uses must be ready beforehand, and
    // the calling thread must not hold a lock the handler needs, or both would wait forever.
    virtual int initialize(const RtcEngineContext& context) = 0;
    // The version text; the build number goes to *build when build is not null.
    virtual const char* getVersion(int* build) = 0;
    // On 0 the caller receives an interface that it gives back with that interface's own
    // release(). The void pointer carries no type, so iid and the variable behind inter have to
    // match; AutoPtr wraps this call.
    virtual int queryInterface(INTERFACE_ID_TYPE iid, void** inter) = 0;

    // Channel
    virtual int setChannelProfile(CHANNEL_PROFILE_TYPE profile) = 0;
    virtual int setClientRole(CLIENT_ROLE_TYPE role) = 0;
    // With uid 0 the engine picks the user id itself, and onJoinChannelSuccess reports the id in
    // use.
    virtual int joinChannel(const char* token, const char* channelId, const char* info, uid_t uid) = 0;
    virtual int switchChannel(const char* token, const char* channelId) = 0;
    virtual int leaveChannel() = 0;
    virtual int renewToken(const char* token) = 0;
    // Answers the state itself rather than an error code, so a result of 1 means disconnected and
    // is not a failure.
    virtual CONNECTION_STATE_TYPE getConnectionState() = 0;
    virtual int registerLocalUserAccount(const char* appId, const char* userAccount) = 0;
    // Takes an account text in place of a number. The numeric id that belongs to it can be looked
    // up with getUserInfoByUserAccount.
    virtual int joinChannelWithUserAccount(const char* token, const char* channelId, const char* userAccount) = 0;
    // The caller supplies the record to be filled and should read it after a result of 0.
    virtual int getUserInfoByUserAccount(const char* userAccount, UserInfo* userInfo) = 0;
    virtual int getUserInfoByUid(uid_t uid, UserInfo* userInfo) = 0;
    virtual int startEchoTest() = 0;
    // Overloads the call above, so taking the address of either one needs a cast to the exact
    // signature.
    virtual int startEchoTest(int intervalInSeconds) = 0;
    virtual int stopEchoTest() = 0;
    virtual int enableLastmileTest() = 0;
    virtual int disableLastmileTest() = 0;
    virtual int startLastmileProbeTest(const LastmileProbeConfig& config) = 0;
    virtual int stopLastmileProbeTest() = 0;
    virtual int setEncryptionSecret(const char* secret) = 0;
    virtual int setEncryptionMode(const char* encryptionMode) = 0;
    // Writes the new stream's id to *streamId.
    virtual int createDataStream(int* streamId, bool reliable, bool ordered) = 0;
    // The length is given separately, so data may contain zero bytes and needs no terminator.
    // streamId is the number createDataStream wrote.
    virtual int sendStreamMessage(int streamId, const char* data, size_t length) = 0;
    virtual int stopChannelMediaRelay() = 0;
    virtual int setLocalPublishFallbackOption(STREAM_FALLBACK_OPTIONS option) = 0;
    virtual int setRemoteSubscribeFallbackOption(STREAM_FALLBACK_OPTIONS option) = 0;
    virtual int setRemoteUserPriority(uid_t uid, PRIORITY_TYPE userPriority) = 0;

    // Video
    virtual int enableVideo() = 0;
    virtual int disableVideo() = 0;
    virtual int setVideoProfile(VIDEO_PROFILE_TYPE profile, bool swapWidthAndHeight) = 0;
    // In the simulated engine a successful call also sets the size and rate of the automatic
    // camera frames.
    virtual int setVideoEncoderConfiguration(const VideoEncoderConfiguration& config) = 0;
    virtual int setCameraCapturerConfiguration(const CameraCapturerConfiguration& config) = 0;
    virtual int setupLocalVideo(const VideoCanvas& canvas) = 0;
    // Here canvas.uid selects the remote user; left at its default of 0 it names no particular
    // one.
    virtual int setupRemoteVideo(const VideoCanvas& canvas) = 0;
    virtual int startPreview() = 0;
    virtual int stopPreview() = 0;
    virtual int addVideoWatermark(const RtcImage& watermark) = 0;
    virtual int clearVideoWatermarks() = 0;
    // Takes the region as edges through a Rect pointer, whereas the two calls below take a
    // Rectangle with corner and size.
    virtual int startScreenCapture(WindowIDType windowId, int captureFreq, const Rect* rect, int bitrate) = 0;
    virtual int startScreenCaptureByDisplayId(unsigned int displayId, const Rectangle& regionRect,
                                              const ScreenCaptureParameters& captureParams) = 0;
    // The window is a pointer-sized view_t here but a 32-bit WindowIDType in startScreenCapture,
    // so a numeric id has to be widened to pointer size before the cast.
    virtual int startScreenCaptureByWindowId(view_t windowId, const Rectangle& regionRect,
                                             const ScreenCaptureParameters& captureParams) = 0;
    virtual int setScreenCaptureContentHint(VideoContentHint contentHint) = 0;
    virtual int updateScreenCaptureParameters(const ScreenCaptureParameters& captureParams) = 0;
    virtual int updateScreenCaptureRegion(const Rectangle& regionRect) = 0;
    // The overload is chosen by argument type: a Rectangle object goes to the call above, the
    // address of a Rect to this one. The two read their numbers differently, as size and as edges.
    virtual int updateScreenCaptureRegion(const Rect* rect) = 0;
    virtual int stopScreenCapture() = 0;

    // Audio
    virtual int enableAudio() = 0;
    virtual int disableAudio() = 0;
    virtual int setAudioProfile(AUDIO_PROFILE_TYPE profile, AUDIO_SCENARIO_TYPE scenario) = 0;
    virtual int enableLocalAudio(bool enabled) = 0;
    virtual int setLocalVoiceChanger(VOICE_CHANGER_PRESET voiceChanger) = 0;
    virtual int setLocalVoiceReverbPreset(AUDIO_REVERB_PRESET reverbPreset) = 0;
    virtual int enableSoundPositionIndication(bool enabled) = 0;
    // uid is a signed int here although ids elsewhere are unsigned. An id above 2147483647 turns
    // negative on the way in: 4294967295 arrives as -1.
    virtual int setRemoteVoicePosition(int uid, double pan, double gain) = 0;
    virtual int adjustAudioMixingPlayoutVolume(int volume) = 0;
    virtual int adjustAudioMixingPublishVolume(int volume) = 0;
    // The result is the volume itself, so a negative answer is an error code and must be sorted
    // out before the number is used. getAudioMixingPublishVolume works the same way.
    virtual int getAudioMixingPlayoutVolume() = 0;
    virtual int getAudioMixingPublishVolume() = 0;
    virtual int setRecordingAudioFrameParameters(int sampleRate, int channel, RAW_AUDIO_FRAME_OP_MODE_TYPE mode,
                                                 int samplesPerCall) = 0;
    virtual int setPlaybackAudioFrameParameters(int sampleRate, int channel, RAW_AUDIO_FRAME_OP_MODE_TYPE mode,
                                                int samplesPerCall) = 0;
    // Has no channel count and no mode, unlike the recording and playback versions.
    virtual int setMixedAudioFrameParameters(int sampleRate, int samplesPerCall) = 0;

    // Streaming
    virtual int addInjectStreamUrl(const char* url, const InjectStreamConfig& config) = 0;
    virtual int removeInjectStreamUrl(const char* url) = 0;
    virtual int setLiveTranscoding(const LiveTranscoding& transcoding) = 0;
    // The URL identifies the stream: removePublishStreamUrl takes the same text and no separate
    // handle.
    virtual int addPublishStreamUrl(const char* url, bool transcodingEnabled) = 0;
    virtual int removePublishStreamUrl(const char* url) = 0;

protected:
    // Keeps callers from deleting the engine; release() gives it back, and its sync argument
    // decides whether the call waits for the engine's threads.
    ~IRtcEngine() = default;
};

// ---- The parameter header class ---------------------------------------------------------

// Holds the engine's parameter interface, asked for at construction.
class AParameter : public util::AutoPtr<IRtcEngineParameter> {
public:
    // The holder starts empty and the query's result is not looked at: a refusal throws nothing
    // and simply leaves it null, so users test the object.
    explicit AParameter(IRtcEngine& engine) { queryInterface(&engine, AGORA_IID_RTC_ENGINE_PARAMETER); }
    // A null engine is allowed, since AutoPtr::queryInterface checks for it and leaves the holder
    // empty.
    explicit AParameter(IRtcEngine* engine) { queryInterface(engine, AGORA_IID_RTC_ENGINE_PARAMETER); }
};

// The header class over the parameter interface. Every operation answers
// -ERR_NOT_INITIALIZED when the engine gave no parameter interface. setObject and
// setParameters format their text printf-style into a 512-byte buffer first; at most 510
// characters reach the engine, a longer text is cut there.
class RtcEngineParameters {
public:
    // The interface is requested once, here. An engine that refuses it now is not asked again
    // later, so every operation of this object keeps answering -7.
    explicit RtcEngineParameters(IRtcEngine& engine) : m_parameter(engine) {}
    explicit RtcEngineParameters(IRtcEngine* engine) : m_parameter(engine) {}

    // The held interface, null when the engine gave none.
    IRtcEngineParameter* parameter() const { return m_parameter.get(); }

    int setBool(const char* key, bool value) {
        // The holder's conversion to bool guards the call, because its arrow operator does not
        // check for null.
        return m_parameter ? m_parameter->setBool(key, value) : -ERR_NOT_INITIALIZED;
    }
    int setInt(const char* key, int value) {
        return m_parameter ? m_parameter->setInt(key, value) : -ERR_NOT_INITIALIZED;
    }
    int setString(const char* key, const char* value) {
        // The text goes on unchanged, without formatting or the 510-character limit that applies
        // to setObject.
        return m_parameter ? m_parameter->setString(key, value) : -ERR_NOT_INITIALIZED;
    }
    int getInt(const char* key, int& value) {
        // Without an interface value is left untouched, so a caller that ignores the result reads
        // whatever the variable held before.
        return m_parameter ? m_parameter->getInt(key, value) : -ERR_NOT_INITIALIZED;
    }
#if defined(__GNUC__)
    // The compiler counts the hidden this as argument 1, so key is 2, the format is 3 and the
    // values to check start at 4.
    __attribute__((format(printf, 3, 4)))
#endif
    int setObject(const char* key, const char* format, ...) {
        // Leaves before va_start, so the early return needs no va_end.
        if (!m_parameter) return -ERR_NOT_INITIALIZED;
        // A local buffer gives every call its own, so calls from several threads do not overwrite
        // each other's text.
        char buf[kTextBufferSize];
        va_list args;
        va_start(args, format);
        // formatText uses up args; a second pass over the values would need a va_copy made before
        // this line.
        formatText(buf, format, args);
        va_end(args);
        // The text lives on this call's stack and is gone after the return.
        return m_parameter->setObject(key, buf);
    }
#if defined(__GNUC__)
    // There is no key here, so the format is argument 2 and the checked values begin at 3.
    __attribute__((format(printf, 2, 3)))
#endif
    int setParameters(const char* format, ...) {
        if (!m_parameter) return -ERR_NOT_INITIALIZED;
        char buf[kTextBufferSize];
        va_list args;
        va_start(args, format);
        // The text is treated as a format, so a percent sign in literal JSON must be doubled.
        // Finished JSON is better passed as setParameters("%s", json). Keep the result within 510
        // characters, since a cut would remove the closing brace.
        formatText(buf, format, args);
        va_end(args);
        // Calls the interface's one-argument setParameters, which does no further formatting, so
        // percent signs left in buf are harmless.
        return m_parameter->setParameters(buf);
    }

private:
    // Shared by both callers and by formatText, whose reference-to-array parameter accepts just a
    // buffer of exactly this size.
    static constexpr size_t kTextBufferSize = 512;

    // Formats into buf, keeping at most kTextBufferSize - 2 characters.
    static void formatText(char (&buf)[kTextBufferSize], const char* format, va_list args) {
        // Leaves a valid empty text in case vsnprintf fails without writing anything.
        buf[0] = '\0';
        // The size passed, 511, includes the terminating zero. Of a 600-character text the first
        // 510 characters are kept, the zero lands at index 510 and the last byte stays unused. The
        // result is dropped, so the caller is not told of a cut.
        std::vsnprintf(buf, kTextBufferSize - 1, format, args);
    }

    // Being neither copyable nor movable, this member makes RtcEngineParameters the same. The
    // interface is released when the object is destroyed.
    AParameter m_parameter;
};

}  // namespace rtc
}  // namespace agora

// Makes a new engine; each call gives a new one, to be given back with release().
AGORA_API agora::rtc::IRtcEngine* AGORA_CALL createAgoraRtcEngine();
