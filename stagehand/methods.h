// The module's method table, in its order: one row per Python function,
//   STAGEHAND_METHOD(Python name, C function, docstring)
// with the docstring exactly as the host sees it (nullptr: none). The C function's name is
// the one its messages print.
//
// Adding a function: put its row here at its place in the table, and its body, named by the
// C function with the signature `PyObject* Py_x(PyObject* self, PyObject* args)` (declared
// for every row in functions.h), in the source file of its family:
//   startup.cpp       start-up, shut-down, diagnostics and the local text log
//   sources.cpp       fixed sources, scene items and displays
//   scenes.cpp        named scene sources and the scene preview
//   camera_media.cpp  camera, window trace and media sources
//   output.cpp        recording, streaming and the keyed settings
//   devices.cpp       devices, volumes and audio
//   murmo.cpp         the audio-file player
//   programs.cpp      the small Python programs and the network monitor
//   handoff.cpp       uploads and the hand-off to the RTC side
// (a new file is added to the source list in CMakeLists.txt).
#pragma once

// X is a macro that the user of the list supplies, so one list serves two purposes. For the row of
// `load`, functions.h produces a declaration of Py_load and main.cpp the entry {"load", Py_load,
// METH_VARARGS, ...}. As that entry takes the function's address, a row without a body fails to
// link. The two names may differ: log_fwriteln runs Py_log_fwrite, and SendRtmpStreamText runs
// Py_SendSyncTextAmfT. Rows have no commas between them, since X adds its own punctuation. Every
// row but the last ends in a backslash; a missing one cuts the list short there.
#define STAGEHAND_METHODS(X) \
    X(measure_cpu_performance, Py_measure_cpu_performance, nullptr) \
    X(load, Py_load, "int load(): load libobs-brivo.0.dylib") \
    X(startup, Py_startup, "int startup(): start up obs engine") \
    X(startup_chg_blogs, Py_startup_chg_blogs, "int startup(): start up obs engine") \
    X(shutdown, Py_shutdown, "void shutdown(): shutdown obs engine") \
    X(shutdown_machine, Py_shutdown_machine, "void shutdown_machine(): shutdown system") \
    X(create_monitor_source, Py_create_monitor_source, "int create_monitor_source([int relative, int left, int top, int rightOrCX, int bottomOrCY]): create monitor source") \
    X(create_window_source, Py_create_window_source, "int create_window_source(int hwnd[, int relative, int left, int top, int rightOrCX, int bottomOrCY]): create window source") \
    X(create_game_source, Py_create_game_source, "unimplemented") \
    X(create_dshow_source, Py_create_dshow_source, "int create_dshow_source(): create dshow source") \
    X(create_image_source, Py_create_image_source, "int create_image_source(string filepath[, string encoding]): create image source") \
    X(remove_monitor_source, Py_remove_monitor_source, "void remove_monitor_source(): remove monitor source") \
    X(remove_window_source, Py_remove_window_source, "void remove_window_source(): remove window source") \
    X(remove_game_source, Py_remove_game_source, "unimplemented") \
    X(remove_dshow_source, Py_remove_dshow_source, "void remove_dshow_source(): remove dshow source") \
    X(remove_image_source, Py_remove_image_source, "void remove_image_source(): remove image source") \
    X(add_monitor_sceneitem, Py_add_monitor_sceneitem, "int add_monitor_sceneitem(): add monitor sceneitem") \
    X(add_window_sceneitem, Py_add_window_sceneitem, "int add_window_sceneitem(): add window sceneitem") \
    X(add_dshow_sceneitem, Py_add_dshow_sceneitem, "int add_dshow_sceneitem(): add dshow sceneitem") \
    X(add_image_sceneitem, Py_add_image_sceneitem, "int add_image_sceneitem(): add image sceneitem") \
    X(remove_monitor_sceneitem, Py_remove_monitor_sceneitem, "void remove_monitor_sceneitem(): remove monitor sceneitem") \
    X(remove_window_sceneitem, Py_remove_window_sceneitem, "void remove_window_sceneitem(): remove window sceneitem") \
    X(remove_dshow_sceneitem, Py_remove_dshow_sceneitem, "void remove_dshow_sceneitem(): remove dshow sceneitem") \
    X(remove_image_sceneitem, Py_remove_image_sceneitem, "void remove_image_sceneitem(): remove image sceneitem") \
    X(set_dshow_source_preview, Py_set_dshow_source_preview, "int set_dshow_source_preview(int disabled[, int hwnd, int left, int top, int width, int height]): camera previewing in a child window") \
    X(start_recording, Py_start_recording, "int start_recording()") \
    X(stop_recording, Py_stop_recording, "void stop_recording()") \
    X(start_mic_rendering, Py_start_mic_rendering, "void start_mic_rendering()") \
    X(stop_mic_rendering, Py_stop_mic_rendering, "void stop_mic_rendering()") \
    X(config_stream_settings, Py_config_stream_settings, "int config_stream_settings(string url, string key, int use_auth[, string username, string passwd]): set streaming params") \
    X(start_streaming, Py_start_streaming, "int start_streaming()") \
    X(stop_streaming, Py_stop_streaming, "void stop_streaming()") \
    X(force_stop_streaming, Py_force_stop_streaming, "void force_stop_streaming()") \
    X(SendSyncMessage, Py_SendSyncMessage, "int SendSyncMessage(string func, string strVal): send synchronous message") \
    X(SendSyncMessageAmfT, Py_SendSyncMessageAmfT, "int SendSyncMessageAmfT(string func, string strVal, int iAmfType): send synchronous message") \
    X(start_streaming_and_recording, Py_start_streaming_and_recording, "int start_streaming_and_recording(int stream_enable, int record_enable)") \
    X(stop_streaming_and_recording, Py_stop_streaming_and_recording, "void stop_streaming_and_recording()") \
    X(get_stream_state, Py_get_stream_state, "int get_stream_state()") \
    X(get_record_state, Py_get_record_state, "int get_record_state()") \
    X(create_display, Py_create_display, "unimplemented") \
    X(create_display_by_size, Py_create_display_by_size, "unimplemented") \
    X(resize_display, Py_resize_display, "unimplemented") \
    X(remove_all_sources, Py_remove_all_sources, "void remove_all_sources()") \
    X(dump_source_info, Py_dump_source_info, "void dump_source_info(): dump source infos in blogs") \
    X(get_monitor_size, Py_get_monitor_size, "string get_monitor_size(): 'width,height' is returned") \
    X(set_int, Py_set_int, "void set_int(int key, int value[, int onTheFly])") \
    X(set_string, Py_set_string, "void set_string(int key, string value[, int onTheFly, string encoding])") \
    X(set_float, Py_set_float, "void set_float(int key, float value[, int onTheFly])") \
    X(set_bool, Py_set_bool, "void set_bool(int key, int value[, int onTheFly])") \
    X(list_video_devices, Py_list_video_devices, "string list_video_devices(): returns [{'id':..., 'desc':...}, {'id':..., 'desc': ...}]") \
    X(set_video_device, Py_set_video_device, "void set_video_device(string device_id): select a video device, in which 'device_id' was returned by list_video_devices()") \
    X(list_video_resolutions, Py_list_video_resolutions, "string list_video_resolutions(): returns [{'id':..., 'res_list': ['w1xh1', 'w2xh2', ...]}, {'id':..., 'res_list': ['w1xh1', 'w2xh2', ...]}]") \
    X(set_video_resolution, Py_set_video_resolution, "void set_video_resolution(int width, int height): select resolution for the current video device") \
    X(get_video_resolution, Py_get_video_resolution, "string get_video_resolution(): 'width,height' is returned") \
    X(list_audio_devices, Py_list_audio_devices, "string list_audio_devices(int input): returns [{'id':..., 'desc':...}, {'id':..., 'desc': ...}]") \
    X(set_audio_device, Py_set_audio_device, "void set_audio_device(string device_id, int input, string device_desc): select an input/output audio device, in which device_id & device_desc were returned by list_audio_devices()") \
    X(get_volume_level, Py_get_volume_level, "float get_volume_level(int input): returns the volume level at this moment, range: [0.0, 1.0]") \
    X(get_sys_volume, Py_get_sys_volume, "int get_sys_volume(string device_id, int input): returns the volume of an audio device, range: [0, 100]") \
    X(set_sys_volume, Py_set_sys_volume, "int set_sys_volume(string device_id, int input, int sys_volume): set the volume of an audio device") \
    X(get_sys_mute, Py_get_sys_mute, "int get_sys_mute(string device_id, int input): returns whether the audio device is mute(1) or not(0)") \
    X(set_sys_mute, Py_set_sys_mute, "int set_sys_mute(string device_id, int input, int mute): set either the audio device to mute(1) or not(0)") \
    X(is_playback_muted, Py_is_playback_muted, "int is_playback_muted(): returns whether the playback audio is disabled(1) or not(0)") \
    X(set_playback_muted, Py_set_playback_muted, "void set_playback_muted(int mute): set either the playback audio to disabled(1) or not(0)") \
    X(is_mic_muted, Py_is_mic_muted, "int is_mic_muted(): returns whether the input audio is disabled(1) or not(0)") \
    X(set_mic_muted, Py_set_mic_muted, "void set_mic_muted(int mute): set either the input audio to disabled(1) or not(0)") \
    X(get_audio_boost, Py_get_audio_boost, "string get_audio_boost(string device_id): returns audio boost info like 'cur_level_db,min_level_db,max_level_db,step_level_db'") \
    X(set_audio_boost, Py_set_audio_boost, "int set_audio_boost(string device_id, int level_db): set boost of the specified audio device") \
    X(get_volume_multiplier, Py_get_volume_multiplier, "float get_volume_multiplier(int input)") \
    X(set_volume_multiplier, Py_set_volume_multiplier, "void set_volume_multiplier(int input, float multiplier)") \
    X(set_denoise_level, Py_set_denoise_level, "void set_denoise_level(int denoise_level)") \
    X(get_denoise_level, Py_get_denoise_level, "int get_denoise_level(): returns the denoise level") \
    X(reload_record_encoder_json, Py_reload_record_encoder_json, "int reload_record_encoder_json(string filename_or_json, int mode): mode == 0: reload from encrypted json file; mode == 1: reload from plain json string") \
    X(reload_stream_encoder_json, Py_reload_stream_encoder_json, "int reload_stream_encoder_json(string filename_or_json, int mode): mode == 0: reload from encrypted json file; mode == 1: reload from plain json string") \
    X(reload_encoder_json, Py_reload_encoder_json, "invoke reload_stream_encoder_json && reload_record_encoder_json inside") \
    X(pick_available_port, Py_pick_available_port, "int pick_available_port(string ip, int portMin, int portMax): pick an available TCP port") \
    X(monitor_startup, Py_monitor_startup, "e.g. stagehand.monitor_startup(os.getpid(), './monitor/moxival.dll', './monitor/')") \
    X(monitor_ping, Py_monitor_ping, "e.g. stagehand.monitor_ping('www.example.com', 4, 2000, 5000)") \
    X(monitor_ping_async, Py_monitor_ping_async, "e.g. task_no = stagehand.monitor_ping_async('www.example.com', 4, 2000, 5000)") \
    X(monitor_ping_async_result, Py_monitor_ping_async_result, "e.g. stagehand.monitor_ping_async_result(task_no)") \
    X(monitor_ping_async_cancel, Py_monitor_ping_async_cancel, "e.g. stagehand.monitor_ping_async_cancel(task_no), in which task_no is not used for now") \
    X(monitor_speedtest_async, Py_monitor_speedtest_async, "e.g. task_no = stagehand.monitor_speedtest_async()") \
    X(monitor_speedtest_async_result, Py_monitor_speedtest_async_result, "e.g. stagehand.monitor_speedtest_async_result(task_no)") \
    X(monitor_shutdown, Py_monitor_shutdown, "e.g. stagehand.monitor_shutdown()") \
    X(get_blog_path, Py_get_blog_path, "string get_blog_path(): returns blog file path") \
    X(murmo_load, Py_murmo_load, "int murmo_load(): load the audio file player library, import its functions and initialize it") \
    X(murmo_unload, Py_murmo_unload, "void murmo_unload(): unload the audio file player library and destroy it") \
    X(murmo_open, Py_murmo_open, "int murmo_open(string filepath, bool loop): start playing audio file") \
    X(murmo_close, Py_murmo_close, "void murmo_close(): stop playing audio file") \
    X(murmo_pause, Py_murmo_pause, "void murmo_pause(): pause playing audio file") \
    X(murmo_resume, Py_murmo_resume, "void murmo_resume(): resume playing audio file") \
    X(murmo_seek, Py_murmo_seek, "int murmo_seek(int seconds): seek to position") \
    X(murmo_loop, Py_murmo_loop, "void murmo_loop(bool enable): enable looping or not") \
    X(murmo_time, Py_murmo_time, "int murmo_time(): query current time (in sec) of playing") \
    X(murmo_duration, Py_murmo_duration, "int murmo_duration(): query duration of the audio file") \
    X(murmo_as_playback, Py_murmo_as_playback, "void murmo_as_playback(bool enable): use audio file as the playback or not") \
    X(murmo_fix, Py_murmo_fix, "void murmo_fix(): copy self-provided XAudio2_7.dll, which is used by SDL2.dll") \
    X(pre_dev_test, Py_pre_dev_test, "In fact, use this interface as less as possible") \
    X(show_cam_preview, Py_show_cam_preview, "Unique entrance for create camera source and set the preview available") \
    X(set_cam_snap_frame_rate, Py_set_cam_snap_frame_rate, "Set the camera snapping frame rate, it is work on Mac, but sometimes has no effect on Windows") \
    X(destroy_cam_and_preview, Py_destroy_cam_and_preview, "Destroy the cam source and relevant resources") \
    X(set_cam_preview_size, Py_set_cam_preview_size, "Set the camera preview area info because of the Retina, it is work on Mac, but not on Windows") \
    X(set_cam_sceneitem_visible, Py_set_cam_sceneitem_visible, "If use the desktop share source, invoke this method and pass false to shutdown the camera streaming") \
    X(create_window_trace, Py_create_window_trace, "Trace target windows") \
    X(list_traceable_window, Py_list_traceable_window, "enum the traceable windows") \
    X(preview_trace_window, Py_preview_trace_wnd, "Prewview target windows") \
    X(destroy_trace_window, Py_destroy_trace_wnd, "Prewview target windows") \
    X(preview_media, Py_preview_media_wnd, "Prewview media windows") \
    X(dy_chg_preview_media, Py_dy_change_preview_media_wnd, "Change the prewview media windows") \
    X(create_media, Py_create_media_source, "create a media source") \
    X(destroy_media, Py_destroy_media_source, "destroy the media source") \
    X(get_video_media_size, Py_get_video_media_size, "get the video media size") \
    X(change_media_path, Py_change_media_path, "change the media path") \
    X(snap_video_shot, Py_snap_video_shot, "take a snapshot of video") \
    X(seek_video_frame, Py_seek_video_frame, "seek time to choose a play video") \
    X(pause_video, Py_pause_video, "pause video") \
    X(loop_video, Py_loop_video, "obs_brivo_loop_video") \
    X(query_played_time, Py_query_played_time, "query time") \
    X(set_image_sceneitem_pos, Py_set_image_sceneitem_pos, "set_image_sceneitem_pos") \
    X(set_image_sceneitem_scale, Py_set_image_sceneitem_scale, "set_image_sceneitem_scale") \
    X(preview_watermark, Py_draw_watermark, "Py_draw_watermark") \
    X(start_mon_perf, Py_start_mon_perf, "monitor performance") \
    X(query_cpu_load_rate, Py_query_cpu_load_rate, "query CPU load rate") \
    X(query_upload_rate, Py_query_upload_rate, "query upload speed rate") \
    X(py_query_dns_ip_of_domain, Py_py_query_dns_ip_of_domain, "query the domain's CDN IP within python2.5") \
    X(get_file_size, Py_get_file_size, "Get file size within python2.5") \
    X(query_dns_ip_of_domain, Py_query_dns_ip_of_domain, "query the domain's CDN IP") \
    X(setup_local_log_file, Py_setup_local_log_file, "setup a log for uplink flash logical usage") \
    X(log_fwriteln, Py_log_fwrite, "for log") \
    X(free_local_log_file, Py_free_local_log_file, "for log") \
    X(create_scene_source, Py_create_scene_source, "obs_create_scene_source") \
    X(set_scene_source_always_center, Py_set_scene_source_always_center, "obs_set_scene_source_always_center") \
    X(crop_scene_source, Py_crop_scene_source, "obs_crop_scene_source") \
    X(set_scene_source_property_bool, Py_set_scene_source_property_bool, "obs_set_scene_source_property_bool") \
    X(set_scene_source_property_int, Py_set_scene_source_property_int, "obs_set_scene_source_property_int") \
    X(set_scene_source_property_str, Py_set_scene_source_property_str, "obs_set_scene_source_property_str") \
    X(set_scene_source_property_double, Py_set_scene_source_property_double, "obs_set_scene_source_property_double") \
    X(set_scene_source_pos, Py_set_scene_source_pos, "obs_set_scene_source_pos") \
    X(set_scene_source_scale, Py_set_scene_source_scale, "obs_set_scene_source_scale") \
    X(get_scene_source_psinfo, Py_get_scene_source_psinfo, "obs_get_scene_source_psinfo") \
    X(recenter_scene_source, Py_recenter_scene_source, "obs_recenter_scene_source") \
    X(set_scene_source_visible, Py_set_scene_source_visible, "obs_set_scene_source_visible") \
    X(destroy_scene_source, Py_destroy_scene_source, "obs_destroy_scene_source") \
    X(preview_scene, Py_preview_scene, "obs_preview_scene") \
    X(set_scene_source_previewable, Py_set_scene_source_previewable, "obs_set_scene_source_previewable") \
    X(resize_scene_canvas, Py_resize_scene_canvas, "obs_resize_scene_canvas") \
    X(get_scene_canvas_size, Py_get_scene_canvas_size, "obs_get_scene_canvas_size") \
    X(list_desktops, Py_list_desktops, "obs_list_desktops") \
    X(query_media_played_time, Py_query_media_played_time, "obs_query_media_played_time") \
    X(set_config_json, Py_set_config_json, "obs_set_config_json") \
    X(set_rtmp_stream_drop_threshold, Py_set_rtmp_stream_drop_threshold, "set_rtmp_stream_drop_threshold") \
    X(get_scene_canvas_size_debug, Py_get_scene_canvas_size_debug, "obs_get_scene_canvas_size_debug") \
    X(load_oss, Py_load_oss, "load oss dynamic library") \
    X(oss_upload, Py_oss_upload, "upload the file through C++ OSS SDK") \
    X(oss_abort, Py_oss_abort, "aborting uploading") \
    X(oss_query_progress, Py_oss_query_progress, "query the target status") \
    X(oss_query_err_msg, Py_oss_query_err_msg, "query the message if the task is failed") \
    X(unload_oss, Py_unload_oss, "unload the oss DLL") \
    X(get_output_frame_func, Py_get_output_frame_func, "rtc interactive") \
    X(get_uid_source, Py_get_uid_source, "rtc interactive") \
    X(take_obs_default_mic, Py_take_obs_default_mic, "rtc interactive") \
    X(drop_obs_default_mic, Py_drop_obs_default_mic, "rtc interactive") \
    X(SendRtmpStreamText, Py_SendSyncTextAmfT, "send rtmp text")
