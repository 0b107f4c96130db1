// The video operations of the engine owner, each an argument line, one engine call (a method
// of the engine or of its parameter interface) and a result line.
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <utility>

#include "app.h"
#include "smplog.h"
#include "stream_url.h"

using namespace agora::rtc;

namespace {

// A switch inside a parameter text where the text has %s.
const char* flag(bool on) { return on ? "true" : "false"; }

// Casting through intptr_t first gives the integer pointer width before it becomes a view_t. Where
// pointers are 32 bits wide, the upper half of the handle is dropped.
view_t native_view(long long handle) { return reinterpret_cast<view_t>(static_cast<intptr_t>(handle)); }

// The texts of the key "che.video.localViewMirrorSetting", by mirror mode.
constexpr const char* kMirrorModeTexts[] = {"default", "forceMirror", "disableMirror"};

// Four position values a, b, c, d: a is the top, b the left, c the right and d the bottom edge.
Rect position_rect(int a, int b, int c, int d) { return Rect(a, b, d, c); }

// The display start, the window start and the parameter update all build their parameters here, so
// they order the values alike. Frame rate and bitrate are both plain integers, and swapping them
// would still compile.
ScreenCaptureParameters capture_parameters(int width, int height, int frameRate, int bitrate,
                                           bool captureMouseCursor) {
    return ScreenCaptureParameters(VideoDimensions(width, height), frameRate, bitrate, captureMouseCursor);
}

}  // namespace

// _Call takes just a log name and the engine call, which is enough for operations without
// arguments. Operations that have values to log go through _Op with a format.
int AgoraApp::EnableVideo() {
    return _Call("EnableVideo", [&] { return engine->enableVideo(); });
}

int AgoraApp::DisableVideo() {
    return _Call("DisableVideo", [&] { return engine->disableVideo(); });
}

int AgoraApp::SetVideoProfile(VIDEO_PROFILE_TYPE profile, bool swapWidthAndHeight) {
    // The lambda captures the arguments by reference, so it must run before _Op returns. The first
    // %s of the format takes the operation name, and the values after it must match the remaining
    // conversions in number and order. A bool printed with %d reads as 1 or 0.
    return _Op([&] { return engine->setVideoProfile(profile, swapWidthAndHeight); },
               "%s Args:[profile:%d], [swap:%d]", "SetVideoProfile", profile, swapWidthAndHeight);
}

int AgoraApp::SetupLocalVideo(long long view, RENDER_MODE_TYPE renderMode) {
    // The uid is read once, so that the canvas given to the engine and the key it is saved under
    // are the same number even if GetUid() changes between the two steps.
    const unsigned int localUid = GetUid();
    auto canvas = std::make_shared<VideoCanvas>();
    canvas->view = native_view(view);
    canvas->renderMode = renderMode;
    canvas->uid = localUid;
    const int result = _Op([&] { return engine->setupLocalVideo(*canvas); },
                           "%s Args:[wndId:%lld], [type:%d]", "SetupLocalVideo", view, renderMode);
    // The canvas is saved whatever the engine returned, so an entry in the map does not prove that
    // the setup succeeded. The caller learns that from the result.
    _SaveVideoCanvas(localUid, canvas);
    return result;
}

// This is the local setup for a given user: the canvas carries userId and is saved under it, so
// RemoveVideo with the same id finds it again.
int AgoraApp::SetupRemoteVideo(unsigned int userId, long long view, RENDER_MODE_TYPE renderMode) {
    auto canvas = std::make_shared<VideoCanvas>();
    canvas->view = native_view(view);
    canvas->renderMode = renderMode;
    canvas->uid = userId;
    const int result = _Op([&] { return engine->setupRemoteVideo(*canvas); },
                           "%s Args:[uid:%u], [wndId:%lld], [type:%d]", "SetupRemoteVideo", userId, view,
                           renderMode);
    _SaveVideoCanvas(userId, canvas);
    return result;
}

int AgoraApp::SetLocalRenderMode(RENDER_MODE_TYPE renderMode) {
    return _Op([&] {
        // The local user is addressed as uid 0 in this parameter, not by the number GetUid()
        // returns. A render mode of 2 gives the object {"uid":0,"mode":2}. The 0u keeps the value
        // unsigned, as %u requires.
        return parameters->setObject("che.video.render_mode", "{\"uid\":%u,\"mode\":%d}", 0u, renderMode);
    }, "%s Args:%d", "SetLocalRenderMode", renderMode);
}

// The key is the one SetLocalRenderMode writes, with a real user id in place of 0. Passing 0 here
// therefore produces the same parameter text as the local call.
int AgoraApp::SetRemoteRenderMode(unsigned int userId, RENDER_MODE_TYPE renderMode) {
    return _Op([&] {
        return parameters->setObject("che.video.render_mode", "{\"uid\":%u,\"mode\":%d}", userId, renderMode);
    }, "%s Args:[uid:%u], [type:%d]", "SetRemoteRenderMode", userId, renderMode);
}

int AgoraApp::StartPreview() {
    return _Call("StartPreview Local Video", [&] { return engine->startPreview(); });
}

int AgoraApp::StopPreview() {
    return _Call("StopPreview Local Video", [&] { return engine->stopPreview(); });
}

int AgoraApp::EnableLocalVideo(bool enabled) {
    return _Op([&] {
        // One switch drives four keys in a single call: capture, local capture, local rendering
        // and sending change together. Each %s consumes its own argument, so flag(enabled) has to
        // appear once per key.
        return parameters->setParameters(
            "{\"rtc.video.capture\":%s,\"che.video.local.capture\":%s,\"che.video.local.render\":%s,"
            "\"che.video.local.send\":%s}",
            flag(enabled), flag(enabled), flag(enabled), flag(enabled));
    }, "%s Args:%d", "EnableLocalVideo", enabled);
}

int AgoraApp::MuteLocalVideoStream(bool mute) {
    return _Op([&] {
        // The two keys have opposite senses: mute true gives mute_me true and local.send false.
        // EnableLocalVideo also writes che.video.local.send, so the later of the two calls decides
        // that key, while mute_me is changed only here.
        return parameters->setParameters("{\"rtc.video.mute_me\":%s,\"che.video.local.send\":%s}", flag(mute),
                                         flag(!mute));
    }, "%s Args:%d", "MuteLocalVideoStream", mute);
}

int AgoraApp::MuteRemoteVideoStream(unsigned int userId, bool mute) {
    return _Op([&] {
        // The uid and the switch travel in one object: muting user 7 gives {"uid":7,"mute":true}.
        // The JSON needs the word from flag(), while the log line prints the same bool as 1.
        return parameters->setObject("rtc.video.mute_peer", "{\"uid\":%u,\"mute\":%s}", userId, flag(mute));
    },
               "%s Args:[uid:%u], [mute:%d]", "MuteRemoteVideoStream", userId, mute);
}

int AgoraApp::MuteAllRemoteVideoStreams(bool mute) {
    return _Op([&] { return parameters->setBool("rtc.video.mute_peers", mute); },
               "%s Args:%d", "MuteAllRemoteVideoStreams", mute);
}

// This writes a different key from MuteAllRemoteVideoStreams, so the default and the current mute
// state are set by separate calls.
int AgoraApp::SetDefaultMuteAllRemoteVideoStreams(bool mute) {
    return _Op([&] { return parameters->setBool("rtc.video.set_default_mute_peers", mute); },
               "%s Args:%d", "SetDefaultMuteAllRemoteVideoStreams", mute);
}

int AgoraApp::AddVideoWatermark(const char* url, int x, int y, int width, int height) {
    RtcImage image;
    image.url = url;
    image.x = x;
    image.y = y;
    image.width = width;
    image.height = height;
    // The engine gets the url as passed in, while the log shows the form log_image_url makes of
    // it. A null url is replaced by a text, because %s must not receive a null pointer. The
    // temporary string behind c_str() lives until the whole _Op expression ends, so the pointer
    // stays valid throughout the call.
    return _Op([&] { return engine->addVideoWatermark(image); },
               "%s Args:[url:%s], [pos:%d,%d,%d,%d]", "AddVideoWatermark",
               url ? log_image_url(url).c_str() : "(null)", x, y, width, height);
}

int AgoraApp::ClearVideoWatermarks() {
    return _Call("ClearVideoWatermarks", [&] { return engine->clearVideoWatermarks(); });
}

int AgoraApp::EnableDualStreamMode(bool enabled) {
    return _Op([&] {
        // The same switch is written in two forms, a JSON boolean for the first key and a number
        // for the second. Enabling gives
        // {"rtc.dual_stream_mode":true,"che.video.enableLowBitRateStream":1}.
        return parameters->setParameters("{\"rtc.dual_stream_mode\":%s,\"che.video.enableLowBitRateStream\":%d}",
                                         flag(enabled), enabled ? 1 : 0);
    }, "%s Args:%d", "EnableDualStreamMode", enabled);
}

int AgoraApp::SetRemoteVideoStreamType(unsigned int userId, REMOTE_VIDEO_STREAM_TYPE streamType) {
    return _Op([&] {
        // Both keys receive the same uid and stream type, which is why the pair is passed twice.
        // The parameter text carries the uid unsigned, whereas the log line shows it signed:
        // 4294967295 is logged as -1.
        return parameters->setParameters(
            "{\"rtc.video.set_remote_video_stream\":{\"uid\":%u,\"stream\":%d}, "
            "\"che.video.setstream\":{\"uid\":%u,\"stream\":%d}}",
            userId, streamType, userId, streamType);
    }, "%s Args:[uid:%d], [type:%d]", "SetRemoteVideoStreamType", static_cast<int>(userId), streamType);
}

int AgoraApp::SetRemoteDefaultVideoStreamType(REMOTE_VIDEO_STREAM_TYPE streamType) {
    return _Op([&] { return parameters->setInt("rtc.video.set_remote_default_video_stream_type", streamType); },
               "%s Args:%d", "SetRemoteDefaultVideoStreamType", streamType);
}

// The preference goes to two keys in one call, so they always receive the same value from here.
int AgoraApp::SetVideoQualityParameters(bool preferFrameRate) {
    return _Op([&] {
        return parameters->setParameters("{\"rtc.video.prefer_frame_rate\":%s,\"che.video.prefer_frame_rate\":%s}",
                                         flag(preferFrameRate), flag(preferFrameRate));
    }, "%s Args:%d", "SetVideoQualityParameters", preferFrameRate);
}

int AgoraApp::SetLocalVideoMirrorMode(int mirrorMode) {
    return _Op([&] {
        // The mode indexes kMirrorModeTexts, so only 0 to 2 may pass: 1 sends "forceMirror", while
        // -1 and 3 return kInvalidArgument without reaching the engine. The check sits inside the
        // lambda so that a refused mode is still handled as an operation by _Op. Both returns must
        // have the same type, as the lambda declares none.
        if (mirrorMode < 0 || mirrorMode >= static_cast<int>(std::size(kMirrorModeTexts))) {
            return kInvalidArgument;
        }
        return parameters->setString("che.video.localViewMirrorSetting", kMirrorModeTexts[mirrorMode]);
    }, "%s Args:%d", "SetLocalVideoMirrorMode", mirrorMode);
}

// The four positions are edges, not a corner and a size: 10, 20, 320, 240 means top 10, left 20,
// right 320 and bottom 240, which position_rect reorders for Rect. The window id keeps just its
// low 32 bits for the engine, so 0x100000005 becomes 5, but the log line shows the full value.
int AgoraApp::StartScreenCapture(long long windowId, int captureFreq, int a, int b, int c, int d, int bitrate) {
    const Rect rect = position_rect(a, b, c, d);
    // The engine's window id of this form is 32 bits wide.
    const auto window = static_cast<WindowIDType>(static_cast<uint32_t>(windowId));
    return _Op([&] { return engine->startScreenCapture(window, captureFreq, &rect, bitrate); },
               "%s Args:[sid:%lld], [freq:%d], [pos:%d,%d,%d,%d], [bitrate:%d]", "StartScreenCapture", windowId,
               captureFreq, a, b, c, d, bitrate);
}

int AgoraApp::StopScreenCapture() {
    return _Call("StopScreenCapture", [&] { return engine->stopScreenCapture(); });
}

// The values have the same edge order as in StartScreenCapture, through the same helper. Callers
// must not pass the x, y, width, height form that the display and window calls use.
int AgoraApp::UpdateScreenCaptureRegion(int a, int b, int c, int d) {
    const Rect rect = position_rect(a, b, c, d);
    return _Op([&] { return engine->updateScreenCaptureRegion(&rect); },
               "%s Args:[pos:%d,%d,%d,%d]]", "UpdateScreenCaptureRegion", a, b, c, d);
}

// This drops the saved canvas without calling the engine, so there is no result to return and the
// line is logged directly instead of through _Op.
void AgoraApp::RemoveLocalVideo() {
    SMP_LOG(smplog::SMP_INFO, "RemoveLocalVideo");
    _RemoveVideoCanvas(GetUid());
}

void AgoraApp::RemoveVideo(unsigned int userId) {
    SMP_LOG(smplog::SMP_INFO, "%s Args:%u", "RemoveVideo", userId);
    _RemoveVideoCanvas(userId);
}

// The values are copied into the configuration without a range check, so the engine judges them.
// Fields not assigned here keep what the VideoEncoderConfiguration constructor gave them.
int AgoraApp::SetVideoEncoderConfiguration(int width, int height, FRAME_RATE frameRate, int minFrameRate,
                                           int bitrate, int minBitrate, ORIENTATION_MODE orientationMode,
                                           DEGRADATION_PREFERENCE degradationPreference) {
    VideoEncoderConfiguration config;
    config.dimensions = VideoDimensions(width, height);
    config.frameRate = frameRate;
    config.minFrameRate = minFrameRate;
    config.bitrate = bitrate;
    config.minBitrate = minBitrate;
    config.orientationMode = orientationMode;
    config.degradationPreference = degradationPreference;
    return _Op([&] { return engine->setVideoEncoderConfiguration(config); },
               "%s Args: [width:%d], [height:%d], [frame_rate:%d], [min_frame_rate:%d], [bitrate:%d], "
               "[min_bitrate:%d], [mode:%d], [degradPref:%d]",
               "SetVideoEncoderConfiguration", width, height, frameRate, minFrameRate, bitrate, minBitrate,
               orientationMode, degradationPreference);
}

// The region is an origin with a size: x 100 and width 640 reach to 740. The capture width and
// height are separate from it and go into params together with the frame rate and bitrate.
int AgoraApp::StartScreenCaptureByDisplayId(unsigned int displayId, int x, int y, int width, int height,
                                            int captureWidth, int captureHeight, int captureFrameRate,
                                            int captureBitrate, bool captureMouseCursor) {
    const Rectangle region(x, y, width, height);
    const ScreenCaptureParameters params =
        capture_parameters(captureWidth, captureHeight, captureFrameRate, captureBitrate, captureMouseCursor);
    return _Op([&] { return engine->startScreenCaptureByDisplayId(displayId, region, params); },
               "%s Args: [display_id:%u], [iRegionX:%d], [iRegionY:%d], [iRegionWidth:%d], [iRegionHeight:%d], "
               "[iScparamsWidth:%d], [iScparamsHeight:%d], [iScparamsFrameRate:%d], [iScparamsBitrate:%d], "
               "[bScparamsCapbureMouseCursor:%d]",
               "StartScreenCaptureByDisplayId", displayId, x, y, width, height, captureWidth, captureHeight,
               captureFrameRate, captureBitrate, captureMouseCursor);
}

// The parameters are unnamed because none is used: the call writes a warning and returns -1
// without touching the engine, whatever it is given.
int AgoraApp::StartScreenCaptureByScreenRect(int, int, int, int, int, int, int, int, int, int, int, int, bool) {
    SMP_LOG(smplog::SMP_WARN, "Only avaliable in Windows");
    return -1;
}

// Here the window id goes through native_view and keeps its full pointer width, unlike in
// StartScreenCapture, which narrows it to 32 bits.
int AgoraApp::StartScreenCaptureByWindowId(long long windowId, int x, int y, int width, int height,
                                           int captureWidth, int captureHeight, int captureFrameRate,
                                           int captureBitrate, bool captureMouseCursor) {
    const Rectangle region(x, y, width, height);
    const ScreenCaptureParameters params =
        capture_parameters(captureWidth, captureHeight, captureFrameRate, captureBitrate, captureMouseCursor);
    return _Op([&] { return engine->startScreenCaptureByWindowId(native_view(windowId), region, params); },
               "%s Args: [llWndId:%lld], [iRegionX:%d], [iRegionY:%d], [iRegionWidth:%d], [iRegionHeight:%d], "
               "[iScparamsWidth:%d], [iScparamsHeight:%d], [iScparamsFrameRate:%d], [iScparamsBitrate:%d], "
               "[bScparamsCapbureMouseCursor:%d]",
               "StartScreenCaptureByWindowId", windowId, x, y, width, height, captureWidth, captureHeight,
               captureFrameRate, captureBitrate, captureMouseCursor);
}

int AgoraApp::SetScreenCaptureContentHint(VideoContentHint contentHint) {
    return _Op([&] { return engine->setScreenCaptureContentHint(contentHint); },
               "%s Args: [contentHint:%d]", "SetScreenCaptureContentHint", contentHint);
}

// All five values are sent anew each time and nothing is merged with earlier ones, so a caller
// that changes just the bitrate must repeat the other four.
int AgoraApp::UpdateScreenCaptureParameters(int captureWidth, int captureHeight, int captureFrameRate,
                                            int captureBitrate, bool captureMouseCursor) {
    const ScreenCaptureParameters params =
        capture_parameters(captureWidth, captureHeight, captureFrameRate, captureBitrate, captureMouseCursor);
    return _Op([&] { return engine->updateScreenCaptureParameters(params); },
               "%s Args: [iScparamsWidth:%d], [iScparamsHeight:%d], [iScparamsFrameRate:%d], "
               "[iScparamsBitrate:%d], [bScparamsCapbureMouseCursor:%d]",
               "UpdateScreenCaptureParameters", captureWidth, captureHeight, captureFrameRate, captureBitrate,
               captureMouseCursor);
}

int AgoraApp::SetCameraCapturerConfiguration(CAPTURER_OUTPUT_PREFERENCE preference) {
    CameraCapturerConfiguration config;
    config.preference = preference;
    return _Op([&] { return engine->setCameraCapturerConfiguration(config); },
               "%s Args: [preference:%d]", "SetCameraCapturerConfiguration", preference);
}

// The map shares ownership, so a stored canvas lives at least as long as its entry. Because
// emplace does not replace, a uid's entry must be removed through _RemoveVideoCanvas before
// another canvas can be stored for it.
void AgoraApp::_SaveVideoCanvas(unsigned int userId, std::shared_ptr<VideoCanvas> canvas) {
    SMP_LOG(smplog::SMP_INFO, "%s uid:%u", "_SaveVideoCanvas", userId);
    canvases.emplace(userId, std::move(canvas));  // keeps an earlier entry
}

void AgoraApp::_RemoveVideoCanvas(unsigned int userId) {
    SMP_LOG(smplog::SMP_INFO, "%s uid:%u", "_RemoveVideoCanvas", userId);
    auto it = canvases.find(userId);
    if (it != canvases.end()) {
        // The canvas is shared, so erasing the entry need not destroy it. Clearing the view first
        // means that another holder no longer sees the window handle. A uid without an entry is
        // simply ignored.
        it->second->view = nullptr;
        canvases.erase(it);
    }
}
