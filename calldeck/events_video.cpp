// The video events: the log line, then the callable or the event message.
#include <cstring>
#include <string>

#include "py_handler.h"
#include "smplog.h"

using agora::rtc::uid_t;

namespace {

// The events alike in their values, differing only in their names.

void no_values(PyAgoraEventHandler& handler, const char* eventName) {
    // The one eventName serves both the log line and the delivery, so the two cannot differ. Each
    // caller passes the name of its own method, which is the name listeners see.
    SMP_LOG(smplog::SMP_INFO, "%s callback", eventName);
    handler._Deliver(eventName, 1, {}, "()");
}

void user_frame(PyAgoraEventHandler& handler, const char* eventName, uid_t uid, int width, int height,
                int elapsed) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, uid:%u, width:%d, height:%d, elapsed:%d", eventName, uid, width,
            height, elapsed);
    // The second argument is 2 here, as in onFirstLocalVideoFrame, while the other helpers pass 1.
    // User 7 with a 640 by 360 frame after 120 gives the tuple (7, 640, 360, 120).
    handler._Deliver(eventName, 2, {{"uid", uid}, {"width", width}, {"height", height}, {"elapsed", elapsed}},
                     "Iiii", uid, width, height, elapsed);
}

void user_switch(PyAgoraEventHandler& handler, const char* eventName, uid_t uid, bool enabled) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, uid:%u, enabled:%d", eventName, uid, enabled);
    // The flag is a bool in the named list and an int in the recipe, so user 7 switched on gives
    // (7, 1).
    handler._Deliver(eventName, 1, {{"uid", uid}, {"enabled", enabled}}, "Ii", uid, int(enabled));
}

void camera_area(PyAgoraEventHandler& handler, const char* eventName, int x, int y, int width, int height) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, x:%d, y:%d, width:%d, height:%d", eventName, x, y, width, height);
    // All four values are signed, so a negative x or y keeps its sign in the log, the message and
    // the tuple.
    handler._Deliver(eventName, 1, {{"x", x}, {"y", y}, {"width", width}, {"height", height}}, "iiii", x, y,
                     width, height);
}

}  // namespace

void PyAgoraEventHandler::onVideoStopped() { no_values(*this, "onVideoStopped"); }

void PyAgoraEventHandler::onFirstLocalVideoFrame(int width, int height, int elapsed) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, width:%d, height:%d, elapsed:%d", "onFirstLocalVideoFrame", width,
            height, elapsed);
    // Has its own body because it carries no uid, which user_frame would put first. A callable
    // gets three values here and four from the remote frame events.
    _Deliver("onFirstLocalVideoFrame", 2, {{"width", width}, {"height", height}, {"elapsed", elapsed}}, "iii",
             width, height, elapsed);
}

void PyAgoraEventHandler::onFirstRemoteVideoDecoded(uid_t uid, int width, int height, int elapsed) {
    // The first decoded frame and the first shown frame below have identical values, so the name
    // passed here is the sole difference between the two events.
    user_frame(*this, "onFirstRemoteVideoDecoded", uid, width, height, elapsed);
}

void PyAgoraEventHandler::onFirstRemoteVideoFrame(uid_t uid, int width, int height, int elapsed) {
    user_frame(*this, "onFirstRemoteVideoFrame", uid, width, height, elapsed);
}

void PyAgoraEventHandler::onUserMuteVideo(uid_t uid, bool muted) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, uid:%u, muted:%d", "onUserMuteVideo", uid, muted);
    // Not routed through user_switch, since that helper labels the flag "enabled" in the log and
    // the message, while this event calls it "muted".
    _Deliver("onUserMuteVideo", 1, {{"uid", uid}, {"muted", muted}}, "Ii", uid, int(muted));
}

void PyAgoraEventHandler::onUserEnableVideo(uid_t uid, bool enabled) {
    user_switch(*this, "onUserEnableVideo", uid, enabled);
}

void PyAgoraEventHandler::onCameraReady() { no_values(*this, "onCameraReady"); }

void PyAgoraEventHandler::onCameraFocusAreaChanged(int x, int y, int width, int height) {
    // The arguments are four ints in a row, so the compiler would not notice two of them swapped.
    // Keep the order x, y, width, height, here and in the exposure event.
    camera_area(*this, "onCameraFocusAreaChanged", x, y, width, height);
}

void PyAgoraEventHandler::onCameraExposureAreaChanged(int x, int y, int width, int height) {
    camera_area(*this, "onCameraExposureAreaChanged", x, y, width, height);
}

void PyAgoraEventHandler::onVideoDeviceStateChanged(const char* deviceId, int deviceType, int deviceState) {
    // A null id is logged and sent as the empty text, and reaches a callable as None.
    SMP_LOG(smplog::SMP_INFO, "%s callback, deviceId:%s, deviceType:%d, deviceState:%d",
            "onVideoDeviceStateChanged", log_text(deviceId, deviceId ? std::strlen(deviceId) : 0).c_str(),
            deviceType, deviceState);
    _Deliver("onVideoDeviceStateChanged", 1,
             {{"deviceId", deviceId}, {"deviceType", deviceType}, {"deviceState", deviceState}}, "sii", deviceId,
             deviceType, deviceState);
}

void PyAgoraEventHandler::onLocalVideoStateChanged(agora::rtc::LOCAL_VIDEO_STREAM_STATE localVideoState,
                                                   agora::rtc::LOCAL_VIDEO_STREAM_ERROR error) {
    // Plain int copies let one value serve the log's %d, the named list and the unit i without a
    // cast at each use.
    const int state = localVideoState;
    const int code = error;
    SMP_LOG(smplog::SMP_INFO, "%s callback, localVideoState:%d, error:%d", "onLocalVideoStateChanged", state,
            code);
    _Deliver("onLocalVideoStateChanged", 1, {{"localVideoState", state}, {"error", code}}, "ii", state, code);
}

void PyAgoraEventHandler::onVideoSizeChanged(uid_t uid, int width, int height, int rotation) {
    SMP_LOG(smplog::SMP_INFO, "%s callback, uid:%u, width:%d, height:%d, rotation:%d", "onVideoSizeChanged",
            uid, width, height, rotation);
    // The fourth value is a rotation and not an elapsed time, so user_frame does not fit even
    // though its format is the same "Iiii".
    _Deliver("onVideoSizeChanged", 1,
             {{"uid", uid}, {"width", width}, {"height", height}, {"rotation", rotation}}, "Iiii", uid, width,
             height, rotation);
}

void PyAgoraEventHandler::onRemoteVideoStateChanged(uid_t uid, agora::rtc::REMOTE_VIDEO_STATE state,
                                                    agora::rtc::REMOTE_VIDEO_STATE_REASON reason, int elapsed) {
    const int stateValue = state;
    const int reasonValue = reason;
    SMP_LOG(smplog::SMP_INFO, "%s callback, uid:%u, state:%d, reason:%d, elapsed:%d",
            "onRemoteVideoStateChanged", uid, stateValue, reasonValue, elapsed);
    // Follows the same order as onRemoteAudioStateChanged: uid, state, reason, elapsed. A listener
    // can therefore read both events by the same positions.
    _Deliver("onRemoteVideoStateChanged", 1,
             {{"uid", uid}, {"state", stateValue}, {"reason", reasonValue}, {"elapsed", elapsed}}, "Iiii", uid,
             stateValue, reasonValue, elapsed);
}

void PyAgoraEventHandler::onUserEnableLocalVideo(uid_t uid, bool enabled) {
    // Has the same values as onUserEnableVideo, so a listener serving both has to go by the event
    // name.
    user_switch(*this, "onUserEnableLocalVideo", uid, enabled);
}

// Delivers an empty tuple, so the arrival of the event is the whole message.
void PyAgoraEventHandler::onMediaEngineLoadSuccess() { no_values(*this, "onMediaEngineLoadSuccess"); }

void PyAgoraEventHandler::onMediaEngineStartCallSuccess() { no_values(*this, "onMediaEngineStartCallSuccess"); }
