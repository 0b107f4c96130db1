// Every function the capture engine exports, one row each:
//   CAPSIM_FUNCTION(kind, result, name, (parameters), (arguments))
// kind ANSWER: the call is journaled and answers what a test programmed (capsim.cpp);
// kind OWN: the call is journaled and then does the work of its own body (behaviours.cpp).
// Buffers the caller owns are `char*`, texts the engine only reads `const char*`.
#pragma once

#include <cstdarg>

#include "bridge.h"

// Holds the one table from which the functions are generated: a user passes a macro X and gets one
// X(kind, result, name, parameters, arguments) per row. In capsim.h CAPSIM_DECLARE pastes the kind
// onto CAPSIM_DECLARE_, so a kind other than ANSWER or OWN does not compile; an OWN row such as
// obs_brivo_get_monitor_size becomes "int obs_brivo_get_monitor_size (int* width, int* height);"
// in namespace own, an ANSWER row becomes nothing. The parentheses keep a list's commas inside one
// macro argument. Rows with pointer results are OWN, since the generic answer<R> static_casts a
// long long, which cannot give a pointer. Every row but the last needs its backslash.
#define CAPSIM_FUNCTIONS(X) \
    X(ANSWER, int, obs_brivo_startup, (const char* text), (text)) \
    X(ANSWER, void, obs_brivo_cpu_measure_callback, (float benchtime, float stones), (benchtime, stones)) \
    X(ANSWER, void, obs_brivo_shutdown, (), ()) \
    X(ANSWER, int, obs_brivo_create_monitor_source, (int relative, int left, int top, int right, int bottom), (relative, left, top, right, bottom)) \
    X(ANSWER, int, obs_brivo_create_window_source, (void* window, int relative, int left, int top, int right, int bottom), (window, relative, left, top, right, bottom)) \
    X(ANSWER, int, obs_brivo_create_game_source, (), ()) \
    X(ANSWER, int, obs_brivo_create_dshow_source, (), ()) \
    X(ANSWER, int, obs_brivo_create_image_source, (const char* path), (path)) \
    X(ANSWER, void, obs_brivo_remove_monitor_source, (), ()) \
    X(ANSWER, void, obs_brivo_remove_window_source, (), ()) \
    X(ANSWER, void, obs_brivo_remove_game_source, (), ()) \
    X(ANSWER, void, obs_brivo_remove_dshow_source, (), ()) \
    X(ANSWER, void, obs_brivo_remove_image_source, (), ()) \
    X(ANSWER, int, obs_brivo_add_monitor_sceneitem, (), ()) \
    X(ANSWER, int, obs_brivo_add_window_sceneitem, (), ()) \
    X(ANSWER, int, obs_brivo_add_dshow_sceneitem, (), ()) \
    X(ANSWER, int, obs_brivo_add_image_sceneitem, (), ()) \
    X(ANSWER, void, obs_brivo_remove_monitor_sceneitem, (), ()) \
    X(ANSWER, void, obs_brivo_remove_window_sceneitem, (), ()) \
    X(ANSWER, void, obs_brivo_remove_dshow_sceneitem, (), ()) \
    X(ANSWER, void, obs_brivo_remove_image_sceneitem, (), ()) \
    X(ANSWER, void, obs_brivo_set_dshow_source_preview, (bool disabled, void* window, int left, int top, int width, int height), (disabled, window, left, top, width, height)) \
    X(ANSWER, int, obs_brivo_start_recording, (), ()) \
    X(ANSWER, void, obs_brivo_stop_recording, (), ()) \
    X(ANSWER, void, obs_brivo_start_mic_rendering, (), ()) \
    X(ANSWER, void, obs_brivo_stop_mic_rendering, (), ()) \
    X(ANSWER, int, obs_brivo_create_display, (void* window), (window)) \
    X(ANSWER, int, obs_brivo_create_display_by_size, (void* window, int width, int height), (window, width, height)) \
    X(ANSWER, void, obs_brivo_resize_display, (int width, int height), (width, height)) \
    X(ANSWER, void, obs_brivo_remove_all_sources, (), ()) \
    X(OWN, int, obs_brivo_get_monitor_size, (int* width, int* height), (width, height)) \
    X(ANSWER, void, obs_brivo_dump_source_info, (), ()) \
    X(ANSWER, void, obs_brivo_set_int, (int key, int value, bool on_the_fly), (key, value, on_the_fly)) \
    X(ANSWER, void, obs_brivo_set_string, (int key, const char* value, bool on_the_fly), (key, value, on_the_fly)) \
    X(ANSWER, void, obs_brivo_set_float, (int key, float value, bool on_the_fly), (key, value, on_the_fly)) \
    X(ANSWER, void, obs_brivo_set_bool, (int key, bool value, bool on_the_fly), (key, value, on_the_fly)) \
    X(ANSWER, int, obs_brivo_config_stream_settings, (const char* url, const char* key, int use_auth, const char* username, const char* password), (url, key, use_auth, username, password)) \
    X(ANSWER, int, obs_brivo_start_streaming, (), ()) \
    X(ANSWER, void, obs_brivo_stop_streaming, (), ()) \
    X(ANSWER, void, obs_brivo_force_stop_streaming, (), ()) \
    X(ANSWER, int, obs_brivo_get_stream_state, (), ()) \
    X(ANSWER, int, obs_brivo_get_record_state, (), ()) \
    X(ANSWER, void, obs_brivo_send_sync_message, (const char* func, const char* value, int amf_type), (func, value, amf_type)) \
    X(ANSWER, int, obs_brivo_start_streaming_and_recording, (bool stream, bool record), (stream, record)) \
    X(ANSWER, void, obs_brivo_stop_streaming_and_recording, (), ()) \
    X(OWN, int, obs_brivo_list_video_devices, (char* buffer, int size), (buffer, size)) \
    X(ANSWER, void, obs_brivo_set_video_device, (const char* device_id), (device_id)) \
    X(OWN, int, obs_brivo_list_video_resolutions, (char* buffer, int size), (buffer, size)) \
    X(ANSWER, void, obs_brivo_set_video_resolution, (int width, int height), (width, height)) \
    X(OWN, int, obs_brivo_get_video_resolution, (int* width, int* height), (width, height)) \
    X(OWN, int, obs_brivo_list_audio_devices, (bool input, char* buffer, int size), (input, buffer, size)) \
    X(ANSWER, void, obs_brivo_set_audio_device, (const char* device_id, bool input, const char* device_desc), (device_id, input, device_desc)) \
    X(ANSWER, float, obs_brivo_get_volume_level, (bool input), (input)) \
    X(ANSWER, int, obs_brivo_get_sys_volume, (const char* device_id, bool input), (device_id, input)) \
    X(ANSWER, int, obs_brivo_set_sys_volume, (const char* device_id, bool input, int volume), (device_id, input, volume)) \
    X(ANSWER, int, obs_brivo_get_sys_mute, (const char* device_id, bool input), (device_id, input)) \
    X(ANSWER, int, obs_brivo_set_sys_mute, (const char* device_id, bool input, bool mute), (device_id, input, mute)) \
    X(ANSWER, bool, obs_brivo_is_playback_muted, (), ()) \
    X(ANSWER, void, obs_brivo_set_playback_muted, (bool mute), (mute)) \
    X(ANSWER, bool, obs_brivo_is_mic_muted, (), ()) \
    X(ANSWER, void, obs_brivo_set_mic_muted, (bool mute), (mute)) \
    X(OWN, int, obs_brivo_get_audio_boost, (const char* device_id, int* current, int* minimum, int* maximum, int* step), (device_id, current, minimum, maximum, step)) \
    X(ANSWER, int, obs_brivo_set_audio_boost, (const char* device_id, int level_db), (device_id, level_db)) \
    X(ANSWER, float, obs_brivo_get_volume_multiplier, (bool input), (input)) \
    X(ANSWER, void, obs_brivo_set_volume_multiplier, (bool input, float multiplier), (input, multiplier)) \
    X(ANSWER, void, obs_brivo_set_denoise_level, (int level), (level)) \
    X(ANSWER, int, obs_brivo_get_denoise_level, (), ()) \
    X(ANSWER, int, obs_brivo_reload_record_encoder_json, (const char* filename_or_json, int mode), (filename_or_json, mode)) \
    X(ANSWER, int, obs_brivo_reload_stream_encoder_json, (const char* filename_or_json, int mode), (filename_or_json, mode)) \
    X(OWN, void, obs_brivo_blog, (int level, const char* format, va_list arguments), (level, format, arguments)) \
    X(OWN, int, obs_brivo_get_blog_path, (char* buffer, int size), (buffer, size)) \
    X(ANSWER, int, obs_brivo_murmo_load, (), ()) \
    X(ANSWER, void, obs_brivo_murmo_unload, (), ()) \
    X(ANSWER, int, obs_brivo_murmo_open, (const char* path, bool loop), (path, loop)) \
    X(ANSWER, void, obs_brivo_murmo_close, (), ()) \
    X(ANSWER, void, obs_brivo_murmo_pause, (), ()) \
    X(ANSWER, void, obs_brivo_murmo_resume, (), ()) \
    X(ANSWER, int, obs_brivo_murmo_seek, (int seconds), (seconds)) \
    X(ANSWER, void, obs_brivo_murmo_loop, (bool enable), (enable)) \
    X(ANSWER, int, obs_brivo_murmo_time, (), ()) \
    X(ANSWER, int, obs_brivo_murmo_duration, (), ()) \
    X(ANSWER, void, obs_brivo_murmo_as_playback, (bool enable), (enable)) \
    X(ANSWER, void, obs_brivo_murmo_fix, (), ()) \
    X(ANSWER, void, obs_brivo_pre_dev_test, (const char* text), (text)) \
    X(ANSWER, int, obs_brivo_set_cam_snap_frame_rate, (int rate), (rate)) \
    X(ANSWER, void, obs_brivo_set_cam_preview_size, (int width, int height), (width, height)) \
    X(ANSWER, bool, obs_brivo_set_cam_sceneitem_visible, (bool visible), (visible)) \
    X(ANSWER, void, obs_brivo_set_cam_preview_info, (const char* text, long long window, int width, int height), (text, window, width, height)) \
    X(ANSWER, void, obs_brivo_create_cam_source, (), ()) \
    X(ANSWER, void, obs_brivo_destroy_cam, (), ()) \
    X(ANSWER, bool, obs_brivo_create_wnd_trace_source, (const char* window), (window)) \
    X(OWN, int, obs_brivo_list_traceable_window, (char* buffer, int size), (buffer, size)) \
    X(ANSWER, void, obs_brivo_preview_trace_wnd, (long long window, bool enable, int width, int height), (window, enable, width, height)) \
    X(ANSWER, bool, obs_brivo_destroy_wnd_trace_source, (), ()) \
    X(ANSWER, void, obs_brivo_preview_media_wnd, (long long window, int width, int height), (window, width, height)) \
    X(ANSWER, void, obs_brivo_dy_change_preview_media_wnd, (long long window, int width, int height), (window, width, height)) \
    X(ANSWER, bool, obs_brivo_create_media_source, (const char* path), (path)) \
    X(ANSWER, bool, obs_brivo_destroy_media_source, (), ()) \
    X(OWN, bool, obs_brivo_get_video_media_size, (const char* path, char* buffer, unsigned long size), (path, buffer, size)) \
    X(ANSWER, bool, obs_brivo_change_media_path, (const char* path), (path)) \
    X(ANSWER, bool, obs_brivo_snap_video_shot, (const char* first, const char* second, int value), (first, second, value)) \
    X(ANSWER, void, obs_brivo_seek_video_frame, (int position), (position)) \
    X(ANSWER, void, obs_brivo_pause_video, (bool pause), (pause)) \
    X(ANSWER, void, obs_brivo_loop_video, (bool loop), (loop)) \
    X(ANSWER, long long, obs_brivo_query_video_played_time, (), ()) \
    X(ANSWER, bool, obs_brivo_set_image_sceneitem_pos, (int x, int y), (x, y)) \
    X(ANSWER, bool, obs_brivo_set_image_sceneitem_scale, (float scale), (scale)) \
    X(ANSWER, void, obs_brivo_draw_watermark, (bool enable), (enable)) \
    X(ANSWER, void, obs_brivo_start_mon_perf, (unsigned int value), (value)) \
    X(ANSWER, long long, obs_brivo_query_cpu_load_rate, (), ()) \
    X(OWN, int, obs_brivo_query_upload_bytes_rate, (char* buffer, unsigned int size), (buffer, size)) \
    X(OWN, int, obs_brivo_query_dns_of_domain, (const char* domain, char* buffer, unsigned int size), (domain, buffer, size)) \
    X(OWN, bool, obs_brivo_create_scene_source, (unsigned int type, const char* name, bool flag1, bool flag2, bool flag3), (type, name, flag1, flag2, flag3)) \
    X(ANSWER, bool, obs_brivo_set_scene_source_always_center, (const char* name, bool enable), (name, enable)) \
    X(ANSWER, bool, obs_brivo_crop_scene_source, (const char* name, bool relative, int left, int top, int right, int bottom), (name, relative, left, top, right, bottom)) \
    X(ANSWER, bool, obs_brivo_set_scene_source_property_bool, (const char* name, const char* property, bool value), (name, property, value)) \
    X(ANSWER, bool, obs_brivo_set_scene_source_property_int, (const char* name, const char* property, long long value), (name, property, value)) \
    X(ANSWER, bool, obs_brivo_set_scene_source_property_str, (const char* name, const char* property, const char* value), (name, property, value)) \
    X(ANSWER, bool, obs_brivo_set_scene_source_property_double, (const char* name, const char* property, double value), (name, property, value)) \
    X(ANSWER, bool, obs_brivo_set_scene_source_pos, (const char* name, int x, int y), (name, x, y)) \
    X(ANSWER, bool, obs_brivo_set_scene_source_scale, (const char* name, float scale), (name, scale)) \
    X(OWN, bool, obs_brivo_get_scene_source_psinfo, (const char* name, char* buffer, int size), (name, buffer, size)) \
    X(ANSWER, bool, obs_brivo_recenter_scene_source, (const char* name), (name)) \
    X(ANSWER, bool, obs_brivo_set_scene_source_visible, (const char* name, bool visible), (name, visible)) \
    X(ANSWER, bool, obs_brivo_destroy_scene_source, (const char* name), (name)) \
    X(ANSWER, bool, obs_brivo_preview_scene, (long long window, int width, int height, bool flag_a, bool flag_b, bool flag_c), (window, width, height, flag_a, flag_b, flag_c)) \
    X(ANSWER, bool, obs_brivo_set_scene_source_previewable, (const char* name, bool previewable), (name, previewable)) \
    X(ANSWER, bool, obs_brivo_resize_scene_canvas, (int width, int height), (width, height)) \
    X(OWN, bool, obs_brivo_get_scene_canvas_size, (char* buffer, int size, bool debug), (buffer, size, debug)) \
    X(OWN, bool, obs_brivo_list_desktops, (char* buffer, int size), (buffer, size)) \
    X(ANSWER, long long, obs_brivo_query_media_played_time, (const char* name, bool flag), (name, flag)) \
    X(ANSWER, bool, obs_brivo_set_config_json, (const char* json), (json)) \
    X(ANSWER, void, obs_brivo_set_rtmp_stream_drop_threshold, (unsigned int first, unsigned int second), (first, second)) \
    X(ANSWER, int, oss_startup, (), ()) \
    X(ANSWER, int, oss_add_client, (const char* t1, const char* t2, const char* t3, const char* t4, const char* t5), (t1, t2, t3, t4, t5)) \
    X(ANSWER, int, oss_start_upload, (const char* t1, const char* t6, const char* t7, const char* t8, const char* t9), (t1, t6, t7, t8, t9)) \
    X(ANSWER, void, oss_terminate_upload, (const char* task), (task)) \
    X(ANSWER, long long, oss_query_progress, (const char* task), (task)) \
    X(OWN, const char*, oss_query_err_msg, (const char* task), (task)) \
    X(ANSWER, void, oss_shutdown, (), ()) \
    X(OWN, output_frame_func_t, obs_brivo_get_output_frame_func, (), ()) \
    X(OWN, obs_source_t*, obs_brivo_get_rtc_source_addr, (const char* name), (name)) \
    X(ANSWER, void, obs_brivo_take_obs_default_mic, (), ()) \
    X(ANSWER, void, obs_brivo_drop_obs_default_mic, (), ()) \
    X(ANSWER, void, obs_brivo_send_sync_text, (const char* text, int value), (text, value))
