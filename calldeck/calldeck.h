/* The C interface of libcalldeck for a host written in C: the prototypes of its 132 exports.
 * calldeck/ifce.h declares the same exports for the library's own C++ code; the build checks
 * every row there against this file (tests/cpp/chost). README.md, "C hosts", gives the rules:
 * the link line, force_log before any log line, the reference push_callback keeps, and calls
 * made without the GIL. */
#ifndef CALLDECK_H
#define CALLDECK_H

#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The capture engine's source handle and frame record (common/bridge.h), and its output
 * function, which libcalldeck calls with each frame. */
typedef struct obs_source_t obs_source_t;
typedef struct _source_frame _source_frame;
typedef void (*output_frame_func_t)(obs_source_t* source, const _source_frame* frame);

/* Start-up, shut-down, the log, event callables and frame routing. agora_init: true when the
 * engine started; port 0 delivers the events to the pushed callables, any other port as
 * messages on a connection to that port of 127.0.0.1. force_log(verbose) sets up the log (no line
 * is written before it): standard output (DEBUG when verbose, else INFO) and the RTC log file.
 * push_callback keeps the callable (a PyObject*) for good: the host hands over one reference. */
void say_hi(void);
bool agora_init(const char* appId, int port);
void agora_shutdown(bool sync);
void force_log(bool verbose);
void push_callback(const char* eventName, void* callable);
void agora_set_output_func(output_frame_func_t func);
void agora_add_uid_map_obs_source(unsigned int uid, obs_source_t* source);
void agora_remove_uid_map_obs_source(unsigned int uid);

/* The engine operations give the engine's result: 0 or a negative code (-7 before agora_init)
 * for the setters, the value or a negative code for the getters; those returning bool, true when
 * the engine gave 0 (agora_is_audio_device_mute: true when muted). */

/* Channel */
int agora_set_channel_profile(int profile);
int agora_set_client_role(int role);
int agora_join_channel(const char* token, const char* channelId, const char* info,
    unsigned int uid);
int agora_leave_channel(void);
int agora_renew_token(const char* token);
int agora_enable_web_sdk_interoperability(bool enabled);
int agora_run_echo_test(bool start);
int agora_run_lastmile_test(bool enable);
int agora_set_encryption_secret(const char* secret);
int agora_set_encryption_mode(const char* mode);
int agora_create_data_stream(int* streamId, bool reliable, bool ordered);
int agora_send_stream_message(int streamId, const char* data, unsigned int length);
int agora_switch_channel(const char* token, const char* channelId);
int agora_get_connection_state(void);
int agora_register_local_user_account(const char* appId, const char* userAccount);
int agora_join_channel_with_user_account(const char* token, const char* channelId,
    const char* userAccount);
int agora_get_user_info_by_user_account(const char* userAccount);
int agora_get_user_info_by_uid(unsigned int uid);
int agora_stop_channel_media_relay(void);
int agora_set_local_publish_fallback_option(int option);
int agora_set_remote_subscribe_fallback_option(int option);
int agora_set_remote_user_priority(unsigned int uid, int priority);
int agora_start_lastmile_probe_test(bool probeUplink, bool probeDownlink,
    unsigned int expectedUplinkBitrate, unsigned int expectedDownlinkBitrate);
int agora_stop_lastmile_probe_test(void);

/* Video */
int agora_enable_video(bool enable);
int agora_set_video_profile(int profile, bool swapWidthAndHeight);
int agora_setup_local_video(long long view, int renderMode);
int agora_setup_remote_video(unsigned int uid, long long view, int renderMode);
int agora_set_local_render_mode(int renderMode);
int agora_set_remote_render_mode(unsigned int uid, int renderMode);
int agora_preview_local_video(bool start);
int agora_enable_local_video(bool enabled);
int agora_mute_local_video_stream(bool mute);
int agora_mute_remote_video_stream(unsigned int uid, bool mute);
int agora_mute_all_remote_video_streams(bool mute);
int agora_set_default_mute_all_remote_video_streams(bool mute);
int agora_add_video_watermark(const char* url, int x, int y, int width, int height);
int agora_clear_video_watermarks(void);
int agora_enable_dual_stream_mode(bool enabled);
int agora_set_remote_video_stream_type(unsigned int uid, int streamType);
int agora_set_remote_default_video_stream_type(int streamType);
int agora_set_video_quality_parameters(bool preferFrameRate);
int agora_set_local_video_mirror_mode(int mirrorMode);
int agora_start_screen_capture(long long windowId, int captureFreq, int a, int b, int c, int d,
    int bitrate);
int agora_stop_screen_capture(void);
int agora_update_screen_capture_region(int a, int b, int c, int d);
void agora_remove_local_video(void);
void agora_remove_video(unsigned int uid);
int agora_set_video_encoder_configuration(int width, int height, int frameRate, int minFrameRate,
    int bitrate, int minBitrate, int orientationMode, int degradationPreference);
int agora_start_screen_capture_by_displayId(unsigned int displayId, int x, int y, int width,
    int height, int captureWidth, int captureHeight, int captureFrameRate, int captureBitrate,
    bool captureMouseCursor);
int agora_start_screen_capture_by_screen_rect(int a1, int a2, int a3, int a4, int a5, int a6,
    int a7, int a8, int a9, int a10, int a11, int a12, bool b13);
int agora_start_screen_capture_by_windowId(long long windowId, int x, int y, int width, int height,
    int captureWidth, int captureHeight, int captureFrameRate, int captureBitrate,
    bool captureMouseCursor);
int agora_set_screen_capture_content_hint(int contentHint);
int agora_update_screen_capture_parameters(int captureWidth, int captureHeight,
    int captureFrameRate, int captureBitrate, bool captureMouseCursor);
int agora_set_camera_capturer_configuration(int preference);

/* Audio */
int agora_enable_audio(bool enabled);
int agora_set_audio_profile(int profile, int scenario);
int agora_enable_local_audio(bool enabled);
int agora_adjust_recording_signal_volume(int volume);
int agora_adjust_playback_signal_volume(int volume);
int agora_set_in_ear_monitoring_volume(int volume);
int agora_enable_audio_volume_indication(int interval, int smooth);
int agora_mute_local_audio_stream(bool mute);
int agora_mute_remote_audio_stream(unsigned int uid, bool mute);
int agora_mute_all_remote_audio_streams(bool mute);
int agora_set_default_mute_all_remote_audio_streams(bool mute);
int agora_set_local_voice_pitch(double pitch);
int agora_set_local_voice_equalization(int band, int gain);
int agora_set_local_voice_reverb(int reverbType, int value);
int agora_set_local_voice_changer(int preset);
int agora_set_local_voice_reverb_preset(int preset);
int agora_enable_sound_position_indication(bool enabled);
int agora_set_remote_voice_position(unsigned int uid, double pan, double gain);
int agora_start_audio_mixing(const char* path, bool loopback, bool replace, int cycle);
int agora_stop_audio_mixing(void);
int agora_pause_audio_mixing(void);
int agora_resume_audio_mixing(void);
int agora_adjust_audio_mixing_volume(int volume);
int agora_get_audio_mixing_duration(void);
int agora_get_audio_mixing_current_position(void);
int agora_set_audio_mixing_position(int ms);
int agora_adjust_audio_mixing_playout_volume(int volume);
int agora_adjust_audio_mixing_publish_volume(int volume);
int agora_get_audio_mixing_playout_volume(void);
int agora_get_audio_mixing_publish_volume(void);
int agora_get_effects_volume(void);
int agora_set_effects_volume(int volume);
int agora_set_volume_of_effect(int soundId, int volume);
int agora_play_effect(int soundId, const char* path, int loopCount, double pitch, double pan,
    int gain, bool publish);
int agora_stop_effect(int soundId);
int agora_stop_all_effects(void);
int agora_preload_effect(int soundId, const char* path);
int agora_unload_effect(int soundId);
int agora_pause_effect(int soundId);
int agora_pause_all_effects(void);
int agora_resume_effect(int soundId);
int agora_resume_all_effects(void);
int agora_start_audio_recording(const char* path, int quality);
int agora_stop_audio_recording(void);
int agora_enable_loopback_recording(bool enabled);
int agora_set_recording_audio_frame_parameters(int sampleRate, int channel, int mode,
    int samplesPerCall);
int agora_set_playback_audio_frame_parameters(int sampleRate, int channel, int mode,
    int samplesPerCall);
int agora_set_mixed_audio_frame_parameters(int sampleRate, int samplesPerCall);
int agora_start_audio_device_loopback_test(int indicationInterval);
int agora_stop_audio_device_loopback_test(void);
int agora_get_mic_realtime_vol(void);

/* Devices */
int agora_enum_device(char* buffer, int size, int type);
bool agora_set_device(const char* deviceId, int type);
int agora_get_device_count(int type);
int agora_set_audio_device_vol(int volume, int type);
int agora_get_audio_device_vol(int type);
bool agora_is_audio_device_mute(int type);
bool agora_set_audio_device_mute(bool mute, int type);
bool agora_start_video_device_test(long long view);
bool agora_stop_video_device_test(void);
bool agora_start_playback_device_test(const char* testAudioFilePath);
bool agora_stop_playback_device_test(void);
bool agora_start_recording_device_test(int indicationInterval);
bool agora_stop_recording_device_test(void);

/* Streaming */
int agora_add_inject_stream_url(const char* url, int width, int height, int videoGop,
    int videoFramerate, int videoBitrate, int audioSampleRate, int audioBitrate, int audioChannels);
int agora_remove_inject_stream_url(const char* url);
int agora_set_live_transcoding(int width, int height, int videoBitrate, int videoFramerate,
    bool lowLatency, int videoGop, int videoCodecProfile, unsigned int backgroundColor,
    unsigned int userCount, unsigned int uid, int userX, int userY, int userWidth, int userHeight,
    int userZOrder, double userAlpha, int userAudioChannel, const char* transcodingExtraInfo,
    const char* watermarkUrl, int watermarkX, int watermarkY, int watermarkWidth,
    int watermarkHeight, int audioSampleRate, int audioBitrate, int audioChannels);
int agora_add_publish_stream_url(const char* url, bool transcodingEnabled);
int agora_remove_publish_stream_url(const char* url);

#ifdef __cplusplus
}
#endif

#endif /* CALLDECK_H */
