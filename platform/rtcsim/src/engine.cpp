// The simulated engine object: every method journals its call with its arguments and answers
// the programmed result (0 by default); the few that change the engine's state tell the core,
// which runs the automatic events and frames.
#include <string>

#include "core.h"
#include "interfaces.h"

namespace rtcsim {

namespace {

using namespace agora::rtc;

// Text that getVersion hands back whatever a test programs; only the build number beside it can be
// replaced.
constexpr const char* kVersion = "2.9.0";
// Build number written by getVersion when no integer is programmed for that method.
constexpr int kBuild = 1;
// The user id the engine gives a join with user id 0, unless a test programmed another.
constexpr unsigned int kPickedUid = 1000001;

// Looks up the out-value under the joining method's own name, so joinChannel,
// joinChannelWithUserAccount and registerLocalUserAccount can each be given a different id. With
// nothing programmed the answer is 1000001.
unsigned int picked_uid(const char* method) {
    std::optional<Json> out = out_value(method);
    unsigned int uid = kPickedUid;
    if (out) decode(*out, uid);
    return uid;
}

// Copies the programmed user record to the caller. It decodes into a local first, so a value that
// does not fit UserInfo leaves the caller's record as it was; a null info or no programmed value
// also changes nothing.
void fill_user_info(const char* method, UserInfo* info) {
    std::optional<Json> out = out_value(method);
    if (!info || !out) return;
    UserInfo filled;
    if (decode(*out, filled)) *info = filled;
}

// Lives on the heap and ends only through release, which deletes it. The core is shared with the
// interfaces made by queryInterface, so one of those that holds the core keeps it alive even after
// the engine is gone.
class Engine final : public IRtcEngine {
public:
    explicit Engine(std::shared_ptr<Core> core) : core_(std::move(core)) {}

    // Ends the engine in a fixed order: journal, stop the core, take it out of the simulator,
    // delete the object. The caller's pointer is dead on return, so no member may be used after
    // the delete.
    void release(bool sync) override {
        journal("release", sync);
        core_->stop(sync);
        // Has to run before the delete, which destroys core_ and with it this object's hold on the
        // core.
        sim().drop_current(core_.get());
        delete this;
    }

    // A programmed failure returns before the handler is stored, so the core then gets no handler
    // and no init event from this call.
    int initialize(const RtcEngineContext& context) override {
        journal("initialize", context);
        int result = answer("initialize");
        if (result != 0) return result;
        // The handler is set before the init event is fired, because the event is delivered to a
        // handler and this call is what supplies it.
        core_->set_handler(context.eventHandler);
        // The body runs only for a non-empty Event; with no init event waiting, initialize just
        // returns 0.
        if (Event event = sim().take_init_event()) core_->fire(std::move(event));
        return result;
    }

    // The build number is journaled as the caller passed it, before it is overwritten. A null
    // build is allowed and skips the write.
    const char* getVersion(int* build) override {
        journal("getVersion", on_entry(build));
        if (build) *build = out_int("getVersion").value_or(kBuild);
        return kVersion;
    }

    // Makes a new object on each successful call, which the caller must end with that object's own
    // release. On every failing path *inter keeps its old value.
    int queryInterface(agora::INTERFACE_ID_TYPE iid, void** inter) override {
        // Journals the pointer that *inter held on entry, or null if inter itself is null, so the
        // dereference is guarded here as well as below.
        journal("queryInterface", iid, inter ? simkit::address(*inter) : Json(nullptr));
        // The numeric interface id, written as decimal text, is the key for the programmed result,
        // so one interface can be made to fail while the others still succeed.
        const std::string id = std::to_string(static_cast<int>(iid));
        int result = answer("queryInterface", 0, id.c_str());
        if (result != 0) return result;
        // Checked after the programmed result, which therefore wins over this error, and before
        // make_interface, so that no object is made without a place to return it.
        if (!inter) return -agora::ERR_INVALID_ARGUMENT;
        void* made = make_interface(iid, core_);
        // make_interface returns null for an id it does not know, and the caller sees that as an
        // invalid argument.
        if (!made) return -agora::ERR_INVALID_ARGUMENT;
        *inter = made;
        return 0;
    }

    // Channel
    int setChannelProfile(CHANNEL_PROFILE_TYPE profile) override { return plain("setChannelProfile", profile); }
    int setClientRole(CLIENT_ROLE_TYPE role) override { return plain("setClientRole", role); }
    // Joins under the given uid, or under a picked one if it is 0: uid 7 joins as 7, uid 0 as
    // 1000001 unless programmed otherwise. The journal keeps the uid as passed, so a 0 stays
    // visible there. The null last argument means a join without a user account.
    int joinChannel(const char* token, const char* channelId, const char* info, uid_t uid) override {
        int result = plain("joinChannel", token, channelId, info, uid);
        if (result == 0) core_->join(Text(channelId), uid ? uid : picked_uid("joinChannel"), nullptr);
        return result;
    }
    // Runs as a leave followed by a join, both on the core, when the engine is in a channel.
    // Outside a channel the call is journaled and answered but changes nothing, even with result
    // 0.
    int switchChannel(const char* token, const char* channelId) override {
        int result = plain("switchChannel", token, channelId);
        if (result == 0 && core_->joined()) {
            core_->leave();
            // The uid is read after leave has run, so this step depends on the core still holding
            // it then.
            core_->join(Text(channelId), core_->local_uid(), nullptr);
        }
        return result;
    }
    // Passes the leave on without asking whether a channel is joined, unlike switchChannel; what
    // happens outside a channel is left to the core.
    int leaveChannel() override {
        int result = plain("leaveChannel");
        if (result == 0) core_->leave();
        return result;
    }
    int renewToken(const char* token) override { return plain("renewToken", token); }
    // Derives the default from the core: connected while joined, disconnected otherwise. Other
    // states, such as reconnecting, can come only from a programmed answer, which is cast to the
    // enum without a range check.
    CONNECTION_STATE_TYPE getConnectionState() override {
        journal("getConnectionState");
        int fallback = core_->joined() ? CONNECTION_STATE_CONNECTED : CONNECTION_STATE_DISCONNECTED;
        return static_cast<CONNECTION_STATE_TYPE>(answer("getConnectionState", fallback));
    }
    // Reports the new account through onLocalUserRegistered, but only if the result is 0 and
    // automatic events are on. Without them a test has to raise the event itself.
    int registerLocalUserAccount(const char* appId, const char* userAccount) override {
        int result = plain("registerLocalUserAccount", appId, userAccount);
        if (result == 0 && sim().automatic) {
            // The uid is looked up now, while the closure is built, and not when the event runs.
            // The account is captured as a Text of its own, so the event does not depend on the
            // caller's pointer.
            core_->post([uid = picked_uid("registerLocalUserAccount"), account = Text(userAccount)](IRtcEngineEventHandler* h) {
                h->onLocalUserRegistered(uid, account.c_str());
            });
        }
        return result;
    }
    // Takes no uid from the caller, so the id is the programmed one or 1000001. The account goes
    // along to the core, which tells this join from one by uid.
    int joinChannelWithUserAccount(const char* token, const char* channelId, const char* userAccount) override {
        int result = plain("joinChannelWithUserAccount", token, channelId, userAccount);
        if (result == 0) {
            Text account(userAccount);
            // The account is passed as a pointer to a local, which is valid only until join
            // returns.
            core_->join(Text(channelId), picked_uid("joinChannelWithUserAccount"), &account);
        }
        return result;
    }
    // The record is filled only on result 0. A success without a programmed record leaves userInfo
    // untouched, as the engine keeps no table of accounts to look in.
    int getUserInfoByUserAccount(const char* userAccount, UserInfo* userInfo) override {
        int result = plain("getUserInfoByUserAccount", userAccount, on_entry(userInfo));
        if (result == 0) fill_user_info("getUserInfoByUserAccount", userInfo);
        return result;
    }
    int getUserInfoByUid(uid_t uid, UserInfo* userInfo) override {
        int result = plain("getUserInfoByUid", uid, on_entry(userInfo));
        if (result == 0) fill_user_info("getUserInfoByUid", userInfo);
        return result;
    }
    // Both overloads journal and answer under one name, so a result programmed for startEchoTest
    // applies to either; the journal tells them apart by the interval argument.
    int startEchoTest() override { return plain("startEchoTest"); }
    int startEchoTest(int intervalInSeconds) override { return plain("startEchoTest", intervalInSeconds); }
    int stopEchoTest() override { return plain("stopEchoTest"); }
    int enableLastmileTest() override { return plain("enableLastmileTest"); }
    int disableLastmileTest() override { return plain("disableLastmileTest"); }
    int startLastmileProbeTest(const LastmileProbeConfig& config) override { return plain("startLastmileProbeTest", config); }
    int stopLastmileProbeTest() override { return plain("stopLastmileProbeTest"); }
    int setEncryptionSecret(const char* secret) override { return plain("setEncryptionSecret", secret); }
    int setEncryptionMode(const char* encryptionMode) override { return plain("setEncryptionMode", encryptionMode); }
    // Writes the programmed stream id, or else the next one from the core. The argument of
    // value_or is evaluated in any case, so next_stream_id is called even when a programmed id is
    // used. With a null streamId or a failing result it is not called.
    int createDataStream(int* streamId, bool reliable, bool ordered) override {
        int result = plain("createDataStream", on_entry(streamId), reliable, ordered);
        if (result == 0 && streamId) *streamId = out_int("createDataStream").value_or(core_->next_stream_id());
        return result;
    }
    // The payload is journaled through bytes_json with its length, since it may hold zero bytes
    // and need not end in one. The length is journaled again as an argument of its own.
    int sendStreamMessage(int streamId, const char* data, size_t length) override {
        return plain("sendStreamMessage", streamId, bytes_json(data, length), length);
    }
    int stopChannelMediaRelay() override { return plain("stopChannelMediaRelay"); }
    int setLocalPublishFallbackOption(STREAM_FALLBACK_OPTIONS option) override {
        return plain("setLocalPublishFallbackOption", option);
    }
    int setRemoteSubscribeFallbackOption(STREAM_FALLBACK_OPTIONS option) override {
        return plain("setRemoteSubscribeFallbackOption", option);
    }
    int setRemoteUserPriority(uid_t uid, PRIORITY_TYPE userPriority) override {
        return plain("setRemoteUserPriority", uid, userPriority);
    }

    // Video
    int enableVideo() override {
        // The core is told only after the answer is 0, so a programmed failure leaves the video
        // state as it was. disableVideo follows the same rule.
        int result = plain("enableVideo");
        if (result == 0) core_->set_video(true);
        return result;
    }
    int disableVideo() override {
        int result = plain("disableVideo");
        if (result == 0) core_->set_video(false);
        return result;
    }
    int setVideoProfile(VIDEO_PROFILE_TYPE profile, bool swapWidthAndHeight) override {
        return plain("setVideoProfile", profile, swapWidthAndHeight);
    }
    // Carries the encoder's size and frame rate over to the simulated camera: a configuration of
    // 640 by 360 makes the camera 640 by 360.
    int setVideoEncoderConfiguration(const VideoEncoderConfiguration& config) override {
        int result = plain("setVideoEncoderConfiguration", config);
        // A zero or negative side keeps the previous camera size while the call still answers 0.
        // TestFrame::draw takes a remainder by the width, so a width of 0 must not get through to
        // it.
        if (result == 0 && config.dimensions.width > 0 && config.dimensions.height > 0) {
            core_->set_camera(config.dimensions.width, config.dimensions.height, config.frameRate);
        }
        return result;
    }
    int setCameraCapturerConfiguration(const CameraCapturerConfiguration& config) override {
        return plain("setCameraCapturerConfiguration", config);
    }
    // The canvas is only journaled, here and in setupRemoteVideo; the core is not told about it.
    int setupLocalVideo(const VideoCanvas& canvas) override { return plain("setupLocalVideo", canvas); }
    int setupRemoteVideo(const VideoCanvas& canvas) override { return plain("setupRemoteVideo", canvas); }
    int startPreview() override { return plain("startPreview"); }
    int stopPreview() override { return plain("stopPreview"); }
    int addVideoWatermark(const RtcImage& watermark) override { return plain("addVideoWatermark", watermark); }
    int clearVideoWatermarks() override { return plain("clearVideoWatermarks"); }
    int startScreenCapture(WindowIDType windowId, int captureFreq, const Rect* rect, int bitrate) override {
        return plain("startScreenCapture", windowId, captureFreq, on_entry(rect), bitrate);
    }
    int startScreenCaptureByDisplayId(unsigned int displayId, const Rectangle& regionRect,
                                      const ScreenCaptureParameters& captureParams) override {
        return plain("startScreenCaptureByDisplayId", displayId, regionRect, captureParams);
    }
    int startScreenCaptureByWindowId(view_t windowId, const Rectangle& regionRect,
                                     const ScreenCaptureParameters& captureParams) override {
        return plain("startScreenCaptureByWindowId", windowId, regionRect, captureParams);
    }
    int setScreenCaptureContentHint(VideoContentHint contentHint) override {
        return plain("setScreenCaptureContentHint", contentHint);
    }
    int updateScreenCaptureParameters(const ScreenCaptureParameters& captureParams) override {
        return plain("updateScreenCaptureParameters", captureParams);
    }
    int updateScreenCaptureRegion(const Rectangle& regionRect) override {
        return plain("updateScreenCaptureRegion", regionRect);
    }
    // Shares its name with the Rectangle overload, so a programmed result serves both and only the
    // journaled argument shows which one was called.
    int updateScreenCaptureRegion(const Rect* rect) override { return plain("updateScreenCaptureRegion", on_entry(rect)); }
    int stopScreenCapture() override { return plain("stopScreenCapture"); }

    // Audio
    int enableAudio() override { return plain("enableAudio"); }
    int disableAudio() override { return plain("disableAudio"); }
    int setAudioProfile(AUDIO_PROFILE_TYPE profile, AUDIO_SCENARIO_TYPE scenario) override {
        return plain("setAudioProfile", profile, scenario);
    }
    int enableLocalAudio(bool enabled) override { return plain("enableLocalAudio", enabled); }
    int setLocalVoiceChanger(VOICE_CHANGER_PRESET voiceChanger) override { return plain("setLocalVoiceChanger", voiceChanger); }
    int setLocalVoiceReverbPreset(AUDIO_REVERB_PRESET reverbPreset) override {
        return plain("setLocalVoiceReverbPreset", reverbPreset);
    }
    int enableSoundPositionIndication(bool enabled) override { return plain("enableSoundPositionIndication", enabled); }
    int setRemoteVoicePosition(int uid, double pan, double gain) override {
        return plain("setRemoteVoicePosition", uid, pan, gain);
    }
    int adjustAudioMixingPlayoutVolume(int volume) override { return plain("adjustAudioMixingPlayoutVolume", volume); }
    int adjustAudioMixingPublishVolume(int volume) override { return plain("adjustAudioMixingPublishVolume", volume); }
    // The volume given to adjustAudioMixingPlayoutVolume is not kept, so this returns the
    // programmed number or 0, not the last value set. The publish volume works the same way.
    int getAudioMixingPlayoutVolume() override { return plain("getAudioMixingPlayoutVolume"); }
    int getAudioMixingPublishVolume() override { return plain("getAudioMixingPublishVolume"); }
    int setRecordingAudioFrameParameters(int sampleRate, int channel, RAW_AUDIO_FRAME_OP_MODE_TYPE mode,
                                         int samplesPerCall) override {
        return plain("setRecordingAudioFrameParameters", sampleRate, channel, mode, samplesPerCall);
    }
    int setPlaybackAudioFrameParameters(int sampleRate, int channel, RAW_AUDIO_FRAME_OP_MODE_TYPE mode,
                                        int samplesPerCall) override {
        return plain("setPlaybackAudioFrameParameters", sampleRate, channel, mode, samplesPerCall);
    }
    int setMixedAudioFrameParameters(int sampleRate, int samplesPerCall) override {
        return plain("setMixedAudioFrameParameters", sampleRate, samplesPerCall);
    }

    // Streaming
    int addInjectStreamUrl(const char* url, const InjectStreamConfig& config) override {
        return plain("addInjectStreamUrl", url, config);
    }
    int removeInjectStreamUrl(const char* url) override { return plain("removeInjectStreamUrl", url); }
    int setLiveTranscoding(const LiveTranscoding& transcoding) override { return plain("setLiveTranscoding", transcoding); }
    int addPublishStreamUrl(const char* url, bool transcodingEnabled) override {
        return plain("addPublishStreamUrl", url, transcodingEnabled);
    }
    int removePublishStreamUrl(const char* url) override { return plain("removePublishStreamUrl", url); }

private:
    // Common path of the methods that need no state: journal first, then look up the result, so
    // failing calls are journaled too. The name is both the journal entry and the key of the
    // programmed result, so it must match what tests use.
    template <class... A>
    static int plain(const char* name, const A&... args) {
        journal(name, args...);
        return answer(name);
    }

    // Held jointly with the audio device managers and media engines that queryInterface makes.
    std::shared_ptr<Core> core_;
};

}  // namespace

}  // namespace rtcsim

// Gives each engine a core of its own and makes that core the simulator's current one. The
// returned object belongs to the caller, who ends it with release.
AGORA_API agora::rtc::IRtcEngine* AGORA_CALL createAgoraRtcEngine() {
    rtcsim::journal("createAgoraRtcEngine");
    std::shared_ptr<rtcsim::Core> core = rtcsim::Core::create();
    // Comes before the move in the next line, which leaves this local pointer empty.
    rtcsim::sim().set_current(core);
    return new rtcsim::Engine(std::move(core));
}
