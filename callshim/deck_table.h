// The C interface of libcalldeck as callshim binds it: one line per function, in slot order.
//   X(exported name, CallDeck dispatcher, result type, result when unbound, parameter types...)
// A void function's "result when unbound" is void(): its dispatcher then makes no call.
// The slots, the binding loop and the dispatchers are all made from this one list.
#pragma once

#include "bridge.h"  // output_frame_func_t, obs_source_t

// One macro list describes the library's functions, and the code after it makes slot numbers from
// the entries and supplies the tools for turning an entry's types into C++ text. The list produces
// nothing until a user passes the name of its own macro as X; it then becomes one call of that
// macro per entry, in the order written. The enum keeps the first field of each call. Code that
// needs a signature hands an entry's trailing types to CALLDECK_PARAMS and CALLDECK_ARGS, which
// count the types and pick the macro for that length. Both use the same count, so parameter and
// argument names agree.
#define CALLDECK_FUNCTIONS(X) \
    X(say_hi, RtcSayHi, void, void()) \
    X(agora_init, RtcInit, bool, false, const char*, int) \
    X(agora_set_channel_profile, RtcSetChannelProfile, int, -1, int) \
    X(agora_set_client_role, RtcSetClientRole, int, -1, int) \
    X(agora_join_channel, RtcJoinChannel, int, -1, const char*, const char*, const char*, unsigned int) \
    X(agora_leave_channel, RtcLeaveChannel, int, -1) \
    X(agora_renew_token, RtcRenewToken, int, -1, const char*) \
    X(agora_enable_web_sdk_interoperability, RtcEnableWebSdkInteroperability, int, -1, bool) \
    X(agora_enable_audio, RtcEnableAudio, int, -1, bool) \
    X(agora_set_audio_profile, RtcSetAudioProfile, int, -1, int, int) \
    X(agora_adjust_recording_signal_volume, RtcAdjustRecordingSignalVolume, int, -1, int) \
    X(agora_adjust_playback_signal_volume, RtcAdjustPlaybackSignalVolume, int, -1, int) \
    X(agora_enable_audio_volume_indication, RtcEnableAudioVolumeIndication, int, -1, int, int) \
    X(agora_mute_local_audio_stream, RtcMuteLocalAudioStream, int, -1, bool) \
    X(agora_mute_remote_audio_stream, RtcMuteRemoteAudioStream, int, -1, unsigned int, bool) \
    X(agora_mute_all_remote_audio_streams, RtcMuteAllRemoteAudioStreams, int, -1, bool) \
    X(agora_set_default_mute_all_remote_audio_streams, RtcSetDefaultMuteAllRemoteAudioStreams, int, -1, bool) \
    X(agora_enable_video, RtcEnableVideo, int, -1, bool) \
    X(agora_set_video_profile, RtcSetVideoProfile, int, -1, int, bool) \
    X(agora_setup_local_video, RtcSetupLocalVideo, int, -1, long long, int) \
    X(agora_setup_remote_video, RtcSetupRemoteVideo, int, -1, unsigned int, long long, int) \
    X(agora_set_local_render_mode, RtcSetLocalRenderMode, int, -1, int) \
    X(agora_set_remote_render_mode, RtcSetRemoteRenderMode, int, -1, unsigned int, int) \
    X(agora_preview_local_video, RtcPreviewLocalVideo, int, -1, bool) \
    X(agora_enable_local_video, RtcEnableLocalVideo, int, -1, bool) \
    X(agora_mute_local_video_stream, RtcMuteLocalVideoStream, int, -1, bool) \
    X(agora_mute_remote_video_stream, RtcMuteRemoteVideoStream, int, -1, unsigned int, bool) \
    X(agora_mute_all_remote_video_streams, RtcMuteAllRemoteVideoStreams, int, -1, bool) \
    X(agora_set_default_mute_all_remote_video_streams, RtcSetDefaultMuteAllRemoteVideoStreams, int, -1, bool) \
    X(agora_set_in_ear_monitoring_volume, RtcSetInEarMonitoringVolume, int, -1, int) \
    X(agora_set_local_voice_pitch, RtcSetLocalVoicePitch, int, -1, double) \
    X(agora_set_local_voice_equalization, RtcSetLocalVoiceEqualization, int, -1, int, int) \
    X(agora_set_local_voice_reverb, RtcSetLocalVoiceReverb, int, -1, int, int) \
    X(agora_start_audio_mixing, RtcStartAudioMixing, int, -1, const char*, bool, bool, int) \
    X(agora_stop_audio_mixing, RtcStopAudioMixing, int, -1) \
    X(agora_pause_audio_mixing, RtcPauseAudioMixing, int, -1) \
    X(agora_resume_audio_mixing, RtcResumeAudioMixing, int, -1) \
    X(agora_adjust_audio_mixing_volume, RtcAdjustAudioMixingVolume, int, -1, int) \
    X(agora_get_audio_mixing_duration, RtcGetAudioMixingDuration, int, -1) \
    X(agora_get_audio_mixing_current_position, RtcGetAudioMixingCurrentPosition, int, -1) \
    X(agora_set_audio_mixing_position, RtcSetAudioMixingPosition, int, -1, int) \
    X(agora_get_effects_volume, RtcGetEffectsVolume, int, -1) \
    X(agora_set_effects_volume, RtcSetEffectsVolume, int, -1, int) \
    X(agora_set_volume_of_effect, RtcSetVolumeOfEffect, int, -1, int, int) \
    X(agora_play_effect, RtcPlayEffect, int, -1, int, const char*, int, double, double, int, bool) \
    X(agora_stop_effect, RtcStopEffect, int, -1, int) \
    X(agora_stop_all_effects, RtcStopAllEffects, int, -1) \
    X(agora_preload_effect, RtcPreloadEffect, int, -1, int, const char*) \
    X(agora_unload_effect, RtcUnloadEffect, int, -1, int) \
    X(agora_pause_effect, RtcPauseEffect, int, -1, int) \
    X(agora_pause_all_effects, RtcPauseAllEffects, int, -1) \
    X(agora_resume_effect, RtcResumeEffect, int, -1, int) \
    X(agora_resume_all_effects, RtcResumeAllEffects, int, -1) \
    X(agora_start_audio_recording, RtcStartAudioRecording, int, -1, const char*, int) \
    X(agora_stop_audio_recording, RtcStopAudioRecording, int, -1) \
    X(agora_enable_loopback_recording, RtcEnableLoopbackRecording, int, -1, bool) \
    X(agora_run_echo_test, RtcRunEchoTest, int, -1, bool) \
    X(agora_run_lastmile_test, RtcRunLastmileTest, int, -1, bool) \
    X(agora_add_video_watermark, RtcAddVideoWatermark, int, -1, const char*, int, int, int, int) \
    X(agora_clear_video_watermarks, RtcClearVideoWatermarks, int, -1) \
    X(agora_enable_dual_stream_mode, RtcEnableDualStreamMode, int, -1, bool) \
    X(agora_set_remote_video_stream_type, RtcSetRemoteVideoStreamType, int, -1, unsigned int, int) \
    X(agora_set_remote_default_video_stream_type, RtcSetRemoteDefaultVideoStreamType, int, -1, int) \
    X(agora_set_encryption_secret, RtcSetEncryptionSecret, int, -1, const char*) \
    X(agora_set_encryption_mode, RtcSetEncryptionMode, int, -1, const char*) \
    X(agora_add_inject_stream_url, RtcAddInjectStreamUrl, int, -1, const char*, int, int, int, int, int, int, int, int) \
    X(agora_remove_inject_stream_url, RtcRemoveInjectStreamUrl, int, -1, const char*) \
    X(agora_set_live_transcoding, RtcSetLiveTranscoding, int, -1, int, int, int, int, bool, int, int, unsigned int, unsigned int, unsigned int, int, int, int, int, int, double, int, const char*, const char*, int, int, int, int, int, int, int) \
    X(agora_add_publish_stream_url, RtcAddPublishStreamUrl, int, -1, const char*, bool) \
    X(agora_remove_publish_stream_url, RtcRemovePublishStreamUrl, int, -1, const char*) \
    X(agora_create_data_stream, RtcCreateDataStream, int, -1, int*, bool, bool) \
    X(agora_send_stream_message, RtcSendStreamMessage, int, -1, int, const char*, unsigned int) \
    X(agora_set_video_quality_parameters, RtcSetVideoQualityParameters, int, -1, bool) \
    X(agora_set_local_video_mirror_mode, RtcSetLocalVideoMirrorMode, int, -1, int) \
    X(agora_start_screen_capture, RtcStartScreenCapture, int, -1, long long, int, int, int, int, int, int) \
    X(agora_stop_screen_capture, RtcStopScreenCapture, int, -1) \
    X(agora_update_screen_capture_region, RtcUpdateScreenCaptureRegion, int, -1, int, int, int, int) \
    X(agora_enum_device, RtcEnumDevice, int, -1, char*, int, int) \
    X(agora_set_device, RtcSetDevice, bool, false, const char*, int) \
    X(agora_get_device_count, RtcGetDeviceCount, int, -1, int) \
    X(agora_set_audio_device_vol, RtcSetAudioDeviceVol, int, -1, int, int) \
    X(agora_get_audio_device_vol, RtcGetAudioDeviceVol, int, -1, int) \
    X(agora_is_audio_device_mute, RtcIsAudioDeviceMute, bool, false, int) \
    X(agora_set_audio_device_mute, RtcSetAudioDeviceMute, bool, false, bool, int) \
    X(agora_start_video_device_test, RtcStartVideoDeviceTest, bool, false, long long) \
    X(agora_stop_video_device_test, RtcStopVideoDeviceTest, bool, false) \
    X(agora_start_playback_device_test, RtcStartPlaybackDeviceTest, bool, false, const char*) \
    X(agora_stop_playback_device_test, RtcStopPlaybackDeviceTest, bool, false) \
    X(agora_start_recording_device_test, RtcStartRecordingDeviceTest, bool, false, int) \
    X(agora_stop_recording_device_test, RtcStopRecordingDeviceTest, bool, false) \
    X(agora_shutdown, RtcShutdown, void, void(), bool) \
    X(force_log, RtcForceLog, void, void(), bool) \
    X(agora_get_mic_realtime_vol, RtcGetMicRealtimeVol, int, -1) \
    X(agora_remove_local_video, RtcRemoveLocalVideo, void, void()) \
    X(agora_remove_video, RtcRemoveVideo, void, void(), unsigned int) \
    X(push_callback, RtcPushCallback, void, void(), const char*, void*) \
    X(agora_switch_channel, RtcSwitchChannel, int, -1, const char*, const char*) \
    X(agora_get_connection_state, RtcGetConnectionState, int, -1) \
    X(agora_register_local_user_account, RtcRegisterLocalUserAccount, int, -1, const char*, const char*) \
    X(agora_join_channel_with_user_account, RtcJoinChannelWithUserAccount, int, -1, const char*, const char*, const char*) \
    X(agora_get_user_info_by_user_account, RtcGetUserInfoByUserAccount, int, -1, const char*) \
    X(agora_get_user_info_by_uid, RtcGetUserInfoByUid, int, -1, unsigned int) \
    X(agora_enable_local_audio, RtcEnableLocalAudio, int, -1, bool) \
    X(agora_set_video_encoder_configuration, RtcSetVideoEncoderConfiguration, int, -1, int, int, int, int, int, int, int, int) \
    X(agora_start_screen_capture_by_displayId, RtcStartScreenCaptureByDisplayId, int, -1, unsigned int, int, int, int, int, int, int, int, int, bool) \
    X(agora_start_screen_capture_by_screen_rect, RtcStartScreenCaptureByScreenRect, int, -1, int, int, int, int, int, int, int, int, int, int, int, int, bool) \
    X(agora_start_screen_capture_by_windowId, RtcStartScreenCaptureByWindowId, int, -1, long long, int, int, int, int, int, int, int, int, bool) \
    X(agora_set_screen_capture_content_hint, RtcSetScreenCaptureContentHint, int, -1, int) \
    X(agora_update_screen_capture_parameters, RtcUpdateScreenCaptureParameters, int, -1, int, int, int, int, bool) \
    X(agora_adjust_audio_mixing_playout_volume, RtcAdjustAudioMixingPlayoutVolume, int, -1, int) \
    X(agora_adjust_audio_mixing_publish_volume, RtcAdjustAudioMixingPublishVolume, int, -1, int) \
    X(agora_get_audio_mixing_playout_volume, RtcGetAudioMixingPlayoutVolume, int, -1) \
    X(agora_get_audio_mixing_publish_volume, RtcGetAudioMixingPublishVolume, int, -1) \
    X(agora_set_local_voice_changer, RtcSetLocalVoiceChanger, int, -1, int) \
    X(agora_set_local_voice_reverb_preset, RtcSetLocalVoiceReverbPreset, int, -1, int) \
    X(agora_enable_sound_position_indication, RtcEnableSoundPositionIndication, int, -1, bool) \
    X(agora_set_remote_voice_position, RtcSetRemoteVoicePosition, int, -1, unsigned int, double, double) \
    X(agora_stop_channel_media_relay, RtcStopChannelMediaRelay, int, -1) \
    X(agora_set_local_publish_fallback_option, RtcSetLocalPublishFallbackOption, int, -1, int) \
    X(agora_set_remote_subscribe_fallback_option, RtcSetRemoteSubscribeFallbackOption, int, -1, int) \
    X(agora_set_remote_user_priority, RtcSetRemoteUserPriority, int, -1, unsigned int, int) \
    X(agora_start_lastmile_probe_test, RtcStartLastmileProbeTest, int, -1, bool, bool, unsigned int, unsigned int) \
    X(agora_stop_lastmile_probe_test, RtcStopLastmileProbeTest, int, -1) \
    X(agora_set_recording_audio_frame_parameters, RtcSetRecordingAudioFrameParameters, int, -1, int, int, int, int) \
    X(agora_set_playback_audio_frame_parameters, RtcSetPlaybackAudioFrameParameters, int, -1, int, int, int, int) \
    X(agora_set_mixed_audio_frame_parameters, RtcSetMixedAudioFrameParameters, int, -1, int, int) \
    X(agora_start_audio_device_loopback_test, RtcStartAudioDeviceLoopbackTest, int, -1, int) \
    X(agora_stop_audio_device_loopback_test, RtcStopAudioDeviceLoopbackTest, int, -1) \
    X(agora_set_camera_capturer_configuration, RtcSetCameraCapturerConfiguration, int, -1, int) \
    X(agora_set_output_func, RtcSetOutputFunc, void, void(), output_frame_func_t) \
    X(agora_add_uid_map_obs_source, RtcAddUidMapObsSource, void, void(), unsigned int, obs_source_t*) \
    X(agora_remove_uid_map_obs_source, RtcRemoveUidMapObsSource, void, void(), unsigned int)

// Slot 0 holds the library handle, slots 1 to 132 the functions in the order above.
enum CallDeckSlot {
    // This must stay the first enumerator: it takes the value 0, which makes the number of a
    // function equal to its place in the list. say_hi, the first entry, gets 1, agora_init gets 2
    // and agora_set_output_func, the third from the end, gets 130. An entry inserted in the middle
    // raises the number of each function after it by one, so code should use the kSlot_ names and
    // not literal numbers.
    kSlotLibrary,
// Only the exported name is used; the dots swallow the result type, the unbound result and however
// many parameter types follow. The enum is unscoped, so its members land in the surrounding scope,
// and the prefix keeps them apart from functions of the same name. Because name is an operand of
// ##, it is pasted as spelled even if a macro of that name exists. The comma belongs to the macro,
// since the list puts none between its entries.
#define CALLDECK_SLOT(name, ...) kSlot_##name,
    // The list is expanded here, at its use, so CALLDECK_SLOT has to be defined at this point and
    // can be dropped right after. Its name is passed without parentheses and so is not expanded as
    // an argument; it turns into a call only once the list has put an entry's fields behind it.
    // The first entry gives kSlot_say_hi and the last kSlot_agora_remove_uid_map_obs_source, each
    // with its comma, ready for the closing enumerator.
    CALLDECK_FUNCTIONS(CALLDECK_SLOT)
#undef CALLDECK_SLOT
    kCallDeckSlots
};
// The closing enumerator follows the last function, so its value is the number of slots: 1 for the
// handle plus 132 gives 133. Adding or removing an entry stops the build until this number is
// changed too, along with the message and the comment above the enum. The check sees only the
// total: two swapped entries, a misspelled name or a wrong parameter type still pass it.
static_assert(kCallDeckSlots == 133, "the library handle and 132 functions");

// Named parameters for a list of types: CALLDECK_PARAMS(int, bool) gives "int a2, bool a1" and
// CALLDECK_ARGS(int, bool) gives "a2, a1"; an empty list gives nothing.
#define CALLDECK_PARAMS(...) __VA_OPT__(CALLDECK_CAT(CALLDECK_P, CALLDECK_COUNT(__VA_ARGS__))(__VA_ARGS__))
// __VA_OPT__, standard since C++20, drops the whole expansion when the list is empty, as for
// agora_leave_channel, whose entry ends after its -1. It is needed because CALLDECK_COUNT reports
// 1 for an empty list: the missing type still counts as one empty argument. Without the guard,
// such a function would get a stray a1 here and a parameter with no type in CALLDECK_PARAMS.
#define CALLDECK_ARGS(...) __VA_OPT__(CALLDECK_CAT(CALLDECK_A, CALLDECK_COUNT(__VA_ARGS__))(__VA_ARGS__))
// The extra step makes the preprocessor expand b before it is pasted. With CALLDECK_COUNT(int,
// bool) as b, the count becomes 2 here and the next macro joins CALLDECK_P and 2 into CALLDECK_P2.
// Pasting at once would give the useless name CALLDECK_PCALLDECK_COUNT.
#define CALLDECK_CAT(a, b) CALLDECK_CAT_(a, b)
// Operands of ## are not expanded first, so this macro must receive finished text. The joined name
// is scanned again afterwards, together with the parenthesised types that follow it, and that is
// when CALLDECK_P2 or CALLDECK_A2 is actually called.
#define CALLDECK_CAT_(a, b) a##b
// Counts by displacement: the types come first and push the falling numbers to the right, so the
// number that lands in the 27th position equals the count of types. For (int, bool), the types
// fill positions 1 and 2, the numbers 26 down to 3 fill positions 3 to 26, and 2 lands in position
// 27. Commas inside round brackets do not split an argument, but those of a template type do, so
// such a type needs an alias.
#define CALLDECK_COUNT(...) \
    CALLDECK_COUNT_(__VA_ARGS__, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
// Returns its 27th argument and ignores the others. The final 0 in the caller's numbers leaves
// something for the dots even when there is a single type. With 27 types, n would be the last type
// itself rather than a number, and the pasted macro name would not exist.
#define CALLDECK_COUNT_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, \
                        _21, _22, _23, _24, _25, _26, n, ...)                                                  \
    n
// Ends the chain: it takes exactly one type and adds no comma. The name is simply written after
// the type, which suits int or const char* but not a function pointer or array type spelled out in
// full; those need an alias.
#define CALLDECK_P1(t) t a1
// Each of these macros names the first type and hands the rest to the next shorter one. The
// preprocessor does not expand a macro inside its own expansion, so a single recursive macro would
// stop after one step and each length needs its own. The numbers fall from left to right: (int,
// bool) gives int a2, then CALLDECK_P1(bool) gives bool a1.
#define CALLDECK_P2(t, ...) t a2, CALLDECK_P1(__VA_ARGS__)
#define CALLDECK_P3(t, ...) t a3, CALLDECK_P2(__VA_ARGS__)
// The four types of agora_join_channel start here and become const char* a4, const char* a3, const
// char* a2, unsigned int a1. The first parameter therefore carries the highest number, and a1 is
// the last one.
#define CALLDECK_P4(t, ...) t a4, CALLDECK_P3(__VA_ARGS__)
#define CALLDECK_P5(t, ...) t a5, CALLDECK_P4(__VA_ARGS__)
#define CALLDECK_P6(t, ...) t a6, CALLDECK_P5(__VA_ARGS__)
#define CALLDECK_P7(t, ...) t a7, CALLDECK_P6(__VA_ARGS__)
#define CALLDECK_P8(t, ...) t a8, CALLDECK_P7(__VA_ARGS__)
#define CALLDECK_P9(t, ...) t a9, CALLDECK_P8(__VA_ARGS__)
#define CALLDECK_P10(t, ...) t a10, CALLDECK_P9(__VA_ARGS__)
#define CALLDECK_P11(t, ...) t a11, CALLDECK_P10(__VA_ARGS__)
#define CALLDECK_P12(t, ...) t a12, CALLDECK_P11(__VA_ARGS__)
#define CALLDECK_P13(t, ...) t a13, CALLDECK_P12(__VA_ARGS__)
// No entry has between 14 and 25 types, yet this macro and those up to CALLDECK_P25 are needed as
// links: the longest list passes through each of them on its way down to CALLDECK_P1.
#define CALLDECK_P14(t, ...) t a14, CALLDECK_P13(__VA_ARGS__)
#define CALLDECK_P15(t, ...) t a15, CALLDECK_P14(__VA_ARGS__)
#define CALLDECK_P16(t, ...) t a16, CALLDECK_P15(__VA_ARGS__)
#define CALLDECK_P17(t, ...) t a17, CALLDECK_P16(__VA_ARGS__)
#define CALLDECK_P18(t, ...) t a18, CALLDECK_P17(__VA_ARGS__)
#define CALLDECK_P19(t, ...) t a19, CALLDECK_P18(__VA_ARGS__)
#define CALLDECK_P20(t, ...) t a20, CALLDECK_P19(__VA_ARGS__)
#define CALLDECK_P21(t, ...) t a21, CALLDECK_P20(__VA_ARGS__)
#define CALLDECK_P22(t, ...) t a22, CALLDECK_P21(__VA_ARGS__)
#define CALLDECK_P23(t, ...) t a23, CALLDECK_P22(__VA_ARGS__)
#define CALLDECK_P24(t, ...) t a24, CALLDECK_P23(__VA_ARGS__)
#define CALLDECK_P25(t, ...) t a25, CALLDECK_P24(__VA_ARGS__)
// The upper limit, reached by agora_set_live_transcoding with its 26 types. A longer entry needs a
// further macro here and in the CALLDECK_A family, a 27 at the head of the numbers in
// CALLDECK_COUNT and one more placeholder before n in CALLDECK_COUNT_.
#define CALLDECK_P26(t, ...) t a26, CALLDECK_P25(__VA_ARGS__)
// The type is accepted only to be dropped, so that this family can be fed the same list as the
// CALLDECK_P one.
#define CALLDECK_A1(t) a1
// Steps down the list just as CALLDECK_P2 does. The two families must keep the same numbering,
// because a forwarded call finds its arguments by these names; a slip between two parameters of
// the same type would still compile and swap their values.
#define CALLDECK_A2(t, ...) a2, CALLDECK_A1(__VA_ARGS__)
#define CALLDECK_A3(t, ...) a3, CALLDECK_A2(__VA_ARGS__)
// For agora_join_channel this gives a4, a3, a2, a1, which is the declared order, so the arguments
// reach the callee in the order of the types in the entry.
#define CALLDECK_A4(t, ...) a4, CALLDECK_A3(__VA_ARGS__)
#define CALLDECK_A5(t, ...) a5, CALLDECK_A4(__VA_ARGS__)
#define CALLDECK_A6(t, ...) a6, CALLDECK_A5(__VA_ARGS__)
#define CALLDECK_A7(t, ...) a7, CALLDECK_A6(__VA_ARGS__)
#define CALLDECK_A8(t, ...) a8, CALLDECK_A7(__VA_ARGS__)
#define CALLDECK_A9(t, ...) a9, CALLDECK_A8(__VA_ARGS__)
#define CALLDECK_A10(t, ...) a10, CALLDECK_A9(__VA_ARGS__)
#define CALLDECK_A11(t, ...) a11, CALLDECK_A10(__VA_ARGS__)
#define CALLDECK_A12(t, ...) a12, CALLDECK_A11(__VA_ARGS__)
#define CALLDECK_A13(t, ...) a13, CALLDECK_A12(__VA_ARGS__)
#define CALLDECK_A14(t, ...) a14, CALLDECK_A13(__VA_ARGS__)
#define CALLDECK_A15(t, ...) a15, CALLDECK_A14(__VA_ARGS__)
#define CALLDECK_A16(t, ...) a16, CALLDECK_A15(__VA_ARGS__)
#define CALLDECK_A17(t, ...) a17, CALLDECK_A16(__VA_ARGS__)
#define CALLDECK_A18(t, ...) a18, CALLDECK_A17(__VA_ARGS__)
#define CALLDECK_A19(t, ...) a19, CALLDECK_A18(__VA_ARGS__)
#define CALLDECK_A20(t, ...) a20, CALLDECK_A19(__VA_ARGS__)
#define CALLDECK_A21(t, ...) a21, CALLDECK_A20(__VA_ARGS__)
#define CALLDECK_A22(t, ...) a22, CALLDECK_A21(__VA_ARGS__)
#define CALLDECK_A23(t, ...) a23, CALLDECK_A22(__VA_ARGS__)
#define CALLDECK_A24(t, ...) a24, CALLDECK_A23(__VA_ARGS__)
#define CALLDECK_A25(t, ...) a25, CALLDECK_A24(__VA_ARGS__)
// Has to reach the same length as the CALLDECK_P family: a list that has a parameter macro but no
// argument macro could be declared but not forwarded.
#define CALLDECK_A26(t, ...) a26, CALLDECK_A25(__VA_ARGS__)
