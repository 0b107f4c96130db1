// The slots of the engine binding, one row per engine function, in slot order:
//   OBS_BRIVO_SLOT(kind, slot, name, result, (parameters), (arguments), unbound)
// kind FORWARD: the method of that name calls the function in its slot, or gives `unbound`
// (left empty for void functions: the method then does nothing); kind OWN: the method (or the
// upload method that uses the slot) has a body of its own in obs-brivo-wrapper.cpp.
// Slot 0 holds the library handle; slots 134 to 140 are bound by oss_brivo_load_oss, the
// others by Load.
#pragma once

#include <cstdarg>

#include "bridge.h"

// The name column does three jobs: it becomes the wrapper method of a FORWARD row, the obs_brivo
// tag given to bound, and, turned into a string, the symbol passed to dlsym. Renaming a row
// therefore changes which library symbol is looked up. A name the library does not export still
// compiles; it shows up at load as a printed dlsym error and a null slot.
#define OBS_BRIVO_SLOTS(X) \
    X(FORWARD, 1, obs_brivo_startup, int, (const char* text), (text), -1) \
    X(FORWARD, 2, obs_brivo_cpu_measure_callback, void, (float benchtime, float stones), (benchtime, stones), ) \
    X(FORWARD, 3, obs_brivo_shutdown, void, (), (), ) \
    X(FORWARD, 4, obs_brivo_create_monitor_source, int, (int relative, int left, int top, int right, int bottom), (relative, left, top, right, bottom), -1) \
    X(FORWARD, 5, obs_brivo_create_window_source, int, (void* window, int relative, int left, int top, int right, int bottom), (window, relative, left, top, right, bottom), -1) \
    X(FORWARD, 6, obs_brivo_create_game_source, int, (), (), -1) \
    X(FORWARD, 7, obs_brivo_create_dshow_source, int, (), (), -1) \
    X(FORWARD, 8, obs_brivo_create_image_source, int, (const char* path), (path), -1) \
    X(FORWARD, 9, obs_brivo_remove_monitor_source, void, (), (), ) \
    X(FORWARD, 10, obs_brivo_remove_window_source, void, (), (), ) \
    X(FORWARD, 11, obs_brivo_remove_game_source, void, (), (), ) \
    X(FORWARD, 12, obs_brivo_remove_dshow_source, void, (), (), ) \
    X(FORWARD, 13, obs_brivo_remove_image_source, void, (), (), ) \
    X(FORWARD, 14, obs_brivo_add_monitor_sceneitem, int, (), (), -1) \
    X(FORWARD, 15, obs_brivo_add_window_sceneitem, int, (), (), -1) \
    X(FORWARD, 16, obs_brivo_add_dshow_sceneitem, int, (), (), -1) \
    X(FORWARD, 17, obs_brivo_add_image_sceneitem, int, (), (), -1) \
    X(FORWARD, 18, obs_brivo_remove_monitor_sceneitem, void, (), (), ) \
    X(FORWARD, 19, obs_brivo_remove_window_sceneitem, void, (), (), ) \
    X(FORWARD, 20, obs_brivo_remove_dshow_sceneitem, void, (), (), ) \
    X(FORWARD, 21, obs_brivo_remove_image_sceneitem, void, (), (), ) \
    X(FORWARD, 22, obs_brivo_set_dshow_source_preview, void, (bool disabled, void* window, int left, int top, int width, int height), (disabled, window, left, top, width, height), ) \
    X(FORWARD, 23, obs_brivo_start_recording, int, (), (), -1) \
    X(FORWARD, 24, obs_brivo_stop_recording, void, (), (), ) \
    X(FORWARD, 25, obs_brivo_start_mic_rendering, void, (), (), ) \
    X(FORWARD, 26, obs_brivo_stop_mic_rendering, void, (), (), ) \
    X(FORWARD, 27, obs_brivo_create_display, int, (void* window), (window), -1) \
    X(FORWARD, 28, obs_brivo_create_display_by_size, int, (void* window, int width, int height), (window, width, height), -1) \
    X(FORWARD, 29, obs_brivo_resize_display, void, (int width, int height), (width, height), ) \
    X(FORWARD, 30, obs_brivo_remove_all_sources, void, (), (), ) \
    X(FORWARD, 31, obs_brivo_get_monitor_size, int, (int* width, int* height), (width, height), -1) \
    X(FORWARD, 32, obs_brivo_dump_source_info, void, (), (), ) \
    X(FORWARD, 33, obs_brivo_set_int, void, (int key, int value, bool on_the_fly), (key, value, on_the_fly), ) \
    X(FORWARD, 34, obs_brivo_set_string, void, (int key, const char* value, bool on_the_fly), (key, value, on_the_fly), ) \
    X(FORWARD, 35, obs_brivo_set_float, void, (int key, float value, bool on_the_fly), (key, value, on_the_fly), ) \
    X(FORWARD, 36, obs_brivo_set_bool, void, (int key, bool value, bool on_the_fly), (key, value, on_the_fly), ) \
    X(FORWARD, 37, obs_brivo_config_stream_settings, int, (const char* url, const char* key, int use_auth, const char* username, const char* password), (url, key, use_auth, username, password), -1) \
    X(FORWARD, 38, obs_brivo_start_streaming, int, (), (), -1) \
    X(FORWARD, 39, obs_brivo_stop_streaming, void, (), (), ) \
    X(FORWARD, 40, obs_brivo_force_stop_streaming, void, (), (), ) \
    X(FORWARD, 41, obs_brivo_get_stream_state, int, (), (), -1) \
    X(FORWARD, 42, obs_brivo_get_record_state, int, (), (), -1) \
    X(FORWARD, 43, obs_brivo_send_sync_message, void, (char* func, char* value, int amf_type), (func, value, amf_type), ) \
    X(FORWARD, 44, obs_brivo_start_streaming_and_recording, int, (bool stream, bool record), (stream, record), -1) \
    X(FORWARD, 45, obs_brivo_stop_streaming_and_recording, void, (), (), ) \
    X(OWN, 46, obs_brivo_list_video_devices, int, (char* buffer, int size), (buffer, size), ) \
    X(FORWARD, 47, obs_brivo_set_video_device, void, (const char* device_id), (device_id), ) \
    X(OWN, 48, obs_brivo_list_video_resolutions, int, (char* buffer, int size), (buffer, size), ) \
    X(FORWARD, 49, obs_brivo_set_video_resolution, void, (int width, int height), (width, height), ) \
    X(FORWARD, 50, obs_brivo_get_video_resolution, int, (int* width, int* height), (width, height), -1) \
    X(OWN, 51, obs_brivo_list_audio_devices, int, (bool input, char* buffer, int size), (input, buffer, size), ) \
    X(FORWARD, 52, obs_brivo_set_audio_device, void, (const char* device_id, bool input, const char* device_desc), (device_id, input, device_desc), ) \
    X(FORWARD, 53, obs_brivo_get_volume_level, float, (bool input), (input), 0.0f) \
    X(FORWARD, 54, obs_brivo_get_sys_volume, int, (const char* device_id, bool input), (device_id, input), -1) \
    X(FORWARD, 55, obs_brivo_set_sys_volume, int, (const char* device_id, bool input, int volume), (device_id, input, volume), -1) \
    X(FORWARD, 56, obs_brivo_get_sys_mute, int, (const char* device_id, bool input), (device_id, input), -1) \
    X(FORWARD, 57, obs_brivo_set_sys_mute, int, (const char* device_id, bool input, bool mute), (device_id, input, mute), 0) \
    X(FORWARD, 58, obs_brivo_is_playback_muted, bool, (), (), false) \
    X(FORWARD, 59, obs_brivo_set_playback_muted, void, (bool mute), (mute), ) \
    X(FORWARD, 60, obs_brivo_is_mic_muted, bool, (), (), false) \
    X(FORWARD, 61, obs_brivo_set_mic_muted, void, (bool mute), (mute), ) \
    X(FORWARD, 62, obs_brivo_get_audio_boost, int, (const char* device_id, int* current, int* minimum, int* maximum, int* step), (device_id, current, minimum, maximum, step), -1) \
    X(FORWARD, 63, obs_brivo_set_audio_boost, int, (const char* device_id, int level_db), (device_id, level_db), -1) \
    X(FORWARD, 64, obs_brivo_get_volume_multiplier, float, (bool input), (input), 0.0f) \
    X(FORWARD, 65, obs_brivo_set_volume_multiplier, void, (bool input, float multiplier), (input, multiplier), ) \
    X(FORWARD, 66, obs_brivo_set_denoise_level, void, (int level), (level), ) \
    X(FORWARD, 67, obs_brivo_get_denoise_level, int, (), (), -2) \
    X(FORWARD, 68, obs_brivo_reload_record_encoder_json, int, (const char* filename_or_json, int mode), (filename_or_json, mode), -1) \
    X(FORWARD, 69, obs_brivo_reload_stream_encoder_json, int, (const char* filename_or_json, int mode), (filename_or_json, mode), -1) \
    X(OWN, 70, obs_brivo_blog, void, (int level, const char* format, va_list arguments), (level, format, arguments), ) \
    X(OWN, 71, obs_brivo_get_blog_path, int, (char* buffer, int size), (buffer, size), ) \
    X(FORWARD, 72, obs_brivo_murmo_load, int, (), (), -1) \
    X(FORWARD, 73, obs_brivo_murmo_unload, void, (), (), ) \
    X(FORWARD, 74, obs_brivo_murmo_open, int, (const char* path, bool loop), (path, loop), -1) \
    X(FORWARD, 75, obs_brivo_murmo_close, void, (), (), ) \
    X(FORWARD, 76, obs_brivo_murmo_pause, void, (), (), ) \
    X(FORWARD, 77, obs_brivo_murmo_resume, void, (), (), ) \
    X(FORWARD, 78, obs_brivo_murmo_seek, int, (int seconds), (seconds), -1) \
    X(FORWARD, 79, obs_brivo_murmo_loop, void, (bool enable), (enable), ) \
    X(FORWARD, 80, obs_brivo_murmo_time, int, (), (), -1) \
    X(FORWARD, 81, obs_brivo_murmo_duration, int, (), (), -1) \
    X(FORWARD, 82, obs_brivo_murmo_as_playback, void, (bool enable), (enable), ) \
    X(FORWARD, 83, obs_brivo_murmo_fix, void, (), (), ) \
    X(FORWARD, 84, obs_brivo_pre_dev_test, void, (const char* text), (text), ) \
    X(FORWARD, 85, obs_brivo_set_cam_snap_frame_rate, int, (int rate), (rate), 0) \
    X(FORWARD, 86, obs_brivo_set_cam_preview_size, void, (int width, int height), (width, height), ) \
    X(FORWARD, 87, obs_brivo_set_cam_sceneitem_visible, bool, (bool visible), (visible), false) \
    X(FORWARD, 88, obs_brivo_set_cam_preview_info, void, (const char* text, long long window, int width, int height), (text, window, width, height), ) \
    X(FORWARD, 89, obs_brivo_create_cam_source, void, (), (), ) \
    X(FORWARD, 90, obs_brivo_destroy_cam, void, (), (), ) \
    X(FORWARD, 91, obs_brivo_create_wnd_trace_source, bool, (const char* window), (window), false) \
    X(OWN, 92, obs_brivo_list_traceable_window, int, (char* buffer, int size), (buffer, size), ) \
    X(FORWARD, 93, obs_brivo_preview_trace_wnd, void, (long long window, bool enable, int width, int height), (window, enable, width, height), ) \
    X(FORWARD, 94, obs_brivo_destroy_wnd_trace_source, bool, (), (), false) \
    X(FORWARD, 95, obs_brivo_preview_media_wnd, void, (long long window, int width, int height), (window, width, height), ) \
    X(FORWARD, 96, obs_brivo_dy_change_preview_media_wnd, void, (long long window, int width, int height), (window, width, height), ) \
    X(FORWARD, 97, obs_brivo_create_media_source, bool, (const char* path), (path), false) \
    X(FORWARD, 98, obs_brivo_destroy_media_source, bool, (), (), false) \
    X(FORWARD, 99, obs_brivo_get_video_media_size, bool, (const char* path, char* buffer, unsigned long size), (path, buffer, size), false) \
    X(FORWARD, 100, obs_brivo_change_media_path, bool, (const char* path), (path), false) \
    X(FORWARD, 101, obs_brivo_snap_video_shot, bool, (const char* first, const char* second, int value), (first, second, value), false) \
    X(FORWARD, 102, obs_brivo_seek_video_frame, void, (int position), (position), ) \
    X(FORWARD, 103, obs_brivo_pause_video, void, (bool pause), (pause), ) \
    X(FORWARD, 104, obs_brivo_loop_video, void, (bool loop), (loop), ) \
    X(FORWARD, 105, obs_brivo_query_video_played_time, long long, (), (), -1) \
    X(FORWARD, 106, obs_brivo_set_image_sceneitem_pos, bool, (int x, int y), (x, y), false) \
    X(OWN, 107, obs_brivo_set_image_sceneitem_scale, bool, (float scale), (scale), ) \
    X(FORWARD, 108, obs_brivo_draw_watermark, void, (bool enable), (enable), ) \
    X(FORWARD, 109, obs_brivo_start_mon_perf, void, (unsigned int value), (value), ) \
    X(FORWARD, 110, obs_brivo_query_cpu_load_rate, long long, (), (), 0) \
    X(FORWARD, 111, obs_brivo_query_upload_bytes_rate, int, (char* buffer, unsigned int size), (buffer, size), 0) \
    X(FORWARD, 112, obs_brivo_query_dns_of_domain, int, (const char* domain, char* buffer, unsigned int size), (domain, buffer, size), 0) \
    X(FORWARD, 113, obs_brivo_create_scene_source, bool, (unsigned int type, const char* name, bool flag1, bool flag2, bool flag3), (type, name, flag1, flag2, flag3), false) \
    X(FORWARD, 114, obs_brivo_set_scene_source_always_center, bool, (const char* name, bool enable), (name, enable), false) \
    X(FORWARD, 115, obs_brivo_crop_scene_source, bool, (const char* name, bool relative, int left, int top, int right, int bottom), (name, relative, left, top, right, bottom), false) \
    X(FORWARD, 116, obs_brivo_set_scene_source_property_bool, bool, (const char* name, const char* property, bool value), (name, property, value), false) \
    X(FORWARD, 117, obs_brivo_set_scene_source_property_int, bool, (const char* name, const char* property, long long value), (name, property, value), false) \
    X(FORWARD, 118, obs_brivo_set_scene_source_property_str, bool, (const char* name, const char* property, const char* value), (name, property, value), false) \
    X(FORWARD, 119, obs_brivo_set_scene_source_property_double, bool, (const char* name, const char* property, double value), (name, property, value), false) \
    X(FORWARD, 120, obs_brivo_set_scene_source_pos, bool, (const char* name, int x, int y), (name, x, y), false) \
    X(FORWARD, 121, obs_brivo_set_scene_source_scale, bool, (const char* name, float scale), (name, scale), false) \
    X(FORWARD, 122, obs_brivo_get_scene_source_psinfo, bool, (const char* name, char* buffer, int size), (name, buffer, size), false) \
    X(FORWARD, 123, obs_brivo_recenter_scene_source, bool, (const char* name), (name), false) \
    X(FORWARD, 124, obs_brivo_set_scene_source_visible, bool, (const char* name, bool visible), (name, visible), false) \
    X(FORWARD, 125, obs_brivo_destroy_scene_source, bool, (const char* name), (name), false) \
    X(FORWARD, 126, obs_brivo_preview_scene, bool, (long long window, int width, int height, bool flag_a, bool flag_b, bool flag_c), (window, width, height, flag_a, flag_b, flag_c), false) \
    X(FORWARD, 127, obs_brivo_set_scene_source_previewable, bool, (const char* name, bool previewable), (name, previewable), false) \
    X(FORWARD, 128, obs_brivo_resize_scene_canvas, bool, (int width, int height), (width, height), false) \
    X(FORWARD, 129, obs_brivo_get_scene_canvas_size, bool, (char* buffer, int size, bool debug), (buffer, size, debug), false) \
    X(FORWARD, 130, obs_brivo_list_desktops, bool, (char* buffer, int size), (buffer, size), false) \
    X(FORWARD, 131, obs_brivo_query_media_played_time, long long, (const char* name, bool flag), (name, flag), -1) \
    X(FORWARD, 132, obs_brivo_set_config_json, bool, (const char* json), (json), false) \
    X(FORWARD, 133, obs_brivo_set_rtmp_stream_drop_threshold, void, (unsigned int first, unsigned int second), (first, second), ) \
    X(OWN, 134, oss_startup, int, (), (), ) \
    X(OWN, 135, oss_add_client, int, (const char* t1, const char* t2, const char* t3, const char* t4, const char* t5), (t1, t2, t3, t4, t5), ) \
    X(OWN, 136, oss_start_upload, int, (const char* t1, const char* t6, const char* t7, const char* t8, const char* t9), (t1, t6, t7, t8, t9), ) \
    X(OWN, 137, oss_terminate_upload, void, (const char* task), (task), ) \
    X(OWN, 138, oss_query_progress, long long, (const char* task), (task), ) \
    X(OWN, 139, oss_query_err_msg, const char*, (const char* task), (task), ) \
    X(OWN, 140, oss_shutdown, void, (), (), ) \
    X(FORWARD, 141, obs_brivo_get_output_frame_func, output_frame_func_t, (), (), nullptr) \
    X(FORWARD, 142, obs_brivo_get_rtc_source_addr, obs_source_t*, (const char* name), (name), nullptr) \
    X(FORWARD, 143, obs_brivo_take_obs_default_mic, void, (), (), ) \
    X(FORWARD, 144, obs_brivo_drop_obs_default_mic, void, (), (), ) \
    X(FORWARD, 145, obs_brivo_send_sync_text, void, (const char* text, int value), (text, value), )
