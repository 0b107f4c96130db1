// The exports of the video family: one row per C function (see ifce.h for the row's form).
#pragma once

// Gives a C host the engine owner's video operations: views and render modes, mutes, stream types,
// encoder settings, watermarks, camera preference and screen capture. As with the other families,
// a row casts integers to engine enumerations where it names one and otherwise passes them on as
// they came; the mirror mode and the minimum frame rate, for example, stay int. Most rows return
// int, with -1 after an exception. The two removal rows, agora_remove_local_video and
// agora_remove_video, return nothing, so the ERROR line is the only sign that one of them threw.
#define CALLDECK_EXPORTS_VIDEO(X)                                                                        \
    X(int, agora_enable_video, (bool enable), enable ? app.EnableVideo() : app.DisableVideo())           \
    X(int, agora_set_video_profile, (int profile, bool swapWidthAndHeight),                              \
      app.SetVideoProfile(agora::rtc::VIDEO_PROFILE_TYPE(profile), swapWidthAndHeight))                  \
    X(int, agora_setup_local_video, (long long view, int renderMode),                                    \
      app.SetupLocalVideo(view, agora::rtc::RENDER_MODE_TYPE(renderMode)))                               \
    X(int, agora_setup_remote_video, (unsigned int uid, long long view, int renderMode),                 \
      app.SetupRemoteVideo(uid, view, agora::rtc::RENDER_MODE_TYPE(renderMode)))                         \
    X(int, agora_set_local_render_mode, (int renderMode),                                                \
      app.SetLocalRenderMode(agora::rtc::RENDER_MODE_TYPE(renderMode)))                                  \
    X(int, agora_set_remote_render_mode, (unsigned int uid, int renderMode),                             \
      app.SetRemoteRenderMode(uid, agora::rtc::RENDER_MODE_TYPE(renderMode)))                            \
    X(int, agora_preview_local_video, (bool start), start ? app.StartPreview() : app.StopPreview())      \
    X(int, agora_enable_local_video, (bool enabled), app.EnableLocalVideo(enabled))                      \
    X(int, agora_mute_local_video_stream, (bool mute), app.MuteLocalVideoStream(mute))                   \
    X(int, agora_mute_remote_video_stream, (unsigned int uid, bool mute), app.MuteRemoteVideoStream(uid, mute)) \
    X(int, agora_mute_all_remote_video_streams, (bool mute), app.MuteAllRemoteVideoStreams(mute))        \
    X(int, agora_set_default_mute_all_remote_video_streams, (bool mute),                                 \
      app.SetDefaultMuteAllRemoteVideoStreams(mute))                                                     \
    X(int, agora_add_video_watermark, (const char* url, int x, int y, int width, int height),            \
      app.AddVideoWatermark(url, x, y, width, height))                                                   \
    X(int, agora_clear_video_watermarks, (void), app.ClearVideoWatermarks())                             \
    X(int, agora_enable_dual_stream_mode, (bool enabled), app.EnableDualStreamMode(enabled))             \
    X(int, agora_set_remote_video_stream_type, (unsigned int uid, int streamType),                       \
      app.SetRemoteVideoStreamType(uid, agora::rtc::REMOTE_VIDEO_STREAM_TYPE(streamType)))               \
    X(int, agora_set_remote_default_video_stream_type, (int streamType),                                 \
      app.SetRemoteDefaultVideoStreamType(agora::rtc::REMOTE_VIDEO_STREAM_TYPE(streamType)))             \
    X(int, agora_set_video_quality_parameters, (bool preferFrameRate),                                   \
      app.SetVideoQualityParameters(preferFrameRate))                                                    \
    X(int, agora_set_local_video_mirror_mode, (int mirrorMode),                                          \
      app.SetLocalVideoMirrorMode(mirrorMode))                                                           \
    X(int, agora_start_screen_capture,                                                                   \
      (long long windowId, int captureFreq, int a, int b, int c, int d, int bitrate),                    \
      app.StartScreenCapture(windowId, captureFreq, a, b, c, d, bitrate))                                \
    X(int, agora_stop_screen_capture, (void), app.StopScreenCapture())                                   \
    X(int, agora_update_screen_capture_region, (int a, int b, int c, int d),                             \
      app.UpdateScreenCaptureRegion(a, b, c, d))                                                         \
    X(void, agora_remove_local_video, (void), app.RemoveLocalVideo())                                    \
    X(void, agora_remove_video, (unsigned int uid), app.RemoveVideo(uid))                                \
    X(int, agora_set_video_encoder_configuration,                                                        \
      (int width, int height, int frameRate, int minFrameRate, int bitrate, int minBitrate,              \
       int orientationMode, int degradationPreference),                                                  \
      app.SetVideoEncoderConfiguration(width, height, agora::rtc::FRAME_RATE(frameRate), minFrameRate,   \
                                       bitrate, minBitrate, agora::rtc::ORIENTATION_MODE(orientationMode), \
                                       agora::rtc::DEGRADATION_PREFERENCE(degradationPreference)))       \
    X(int, agora_start_screen_capture_by_displayId,                                                      \
      (unsigned int displayId, int x, int y, int width, int height, int captureWidth, int captureHeight, \
       int captureFrameRate, int captureBitrate, bool captureMouseCursor),                               \
      app.StartScreenCaptureByDisplayId(displayId, x, y, width, height, captureWidth, captureHeight,     \
                                        captureFrameRate, captureBitrate, captureMouseCursor))           \
    X(int, agora_start_screen_capture_by_screen_rect,                                                    \
      (int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8, int a9, int a10, int a11,         \
       int a12, bool b13),                                                                               \
      app.StartScreenCaptureByScreenRect(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, b13))        \
    X(int, agora_start_screen_capture_by_windowId,                                                       \
      (long long windowId, int x, int y, int width, int height, int captureWidth, int captureHeight,     \
       int captureFrameRate, int captureBitrate, bool captureMouseCursor),                               \
      app.StartScreenCaptureByWindowId(windowId, x, y, width, height, captureWidth, captureHeight,       \
                                       captureFrameRate, captureBitrate, captureMouseCursor))            \
    X(int, agora_set_screen_capture_content_hint, (int contentHint),                                     \
      app.SetScreenCaptureContentHint(agora::rtc::VideoContentHint(contentHint)))                        \
    X(int, agora_update_screen_capture_parameters,                                                       \
      (int captureWidth, int captureHeight, int captureFrameRate, int captureBitrate,                    \
       bool captureMouseCursor),                                                                         \
      app.UpdateScreenCaptureParameters(captureWidth, captureHeight, captureFrameRate, captureBitrate,   \
                                        captureMouseCursor))                                             \
    X(int, agora_set_camera_capturer_configuration, (int preference),                                    \
      app.SetCameraCapturerConfiguration(agora::rtc::CAPTURER_OUTPUT_PREFERENCE(preference)))

extern "C" {
CALLDECK_EXPORTS_VIDEO(CALLDECK_DECLARE_EXPORT)
}
