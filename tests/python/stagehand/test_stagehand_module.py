"""What the interpreter sees of stagehand35: its docstrings, method entries and constants."""
import pytest

ANY_TEXT = object()  # the docstring's wording is ours to choose; it must be a text

# Every Python function of the module in table order: name, C function, docstring, family.
METHODS = [
    ('measure_cpu_performance', 'Py_measure_cpu_performance', None, 'programs'),
    ('load', 'Py_load', 'int load(): load libobs-brivo.0.dylib', 'startup'),
    ('startup', 'Py_startup', 'int startup(): start up obs engine', 'startup'),
    ('startup_chg_blogs', 'Py_startup_chg_blogs', 'int startup(): start up obs engine', 'startup'),
    ('shutdown', 'Py_shutdown', 'void shutdown(): shutdown obs engine', 'startup'),
    ('shutdown_machine', 'Py_shutdown_machine', 'void shutdown_machine(): shutdown system', 'startup'),
    ('create_monitor_source', 'Py_create_monitor_source', 'int create_monitor_source([int relative, int left, int top, int rightOrCX, int bottomOrCY]): create monitor source', 'sources'),
    ('create_window_source', 'Py_create_window_source', 'int create_window_source(int hwnd[, int relative, int left, int top, int rightOrCX, int bottomOrCY]): create window source', 'sources'),
    ('create_game_source', 'Py_create_game_source', 'unimplemented', 'sources'),
    ('create_dshow_source', 'Py_create_dshow_source', 'int create_dshow_source(): create dshow source', 'sources'),
    ('create_image_source', 'Py_create_image_source', 'int create_image_source(string filepath[, string encoding]): create image source', 'sources'),
    ('remove_monitor_source', 'Py_remove_monitor_source', 'void remove_monitor_source(): remove monitor source', 'sources'),
    ('remove_window_source', 'Py_remove_window_source', 'void remove_window_source(): remove window source', 'sources'),
    ('remove_game_source', 'Py_remove_game_source', 'unimplemented', 'sources'),
    ('remove_dshow_source', 'Py_remove_dshow_source', 'void remove_dshow_source(): remove dshow source', 'sources'),
    ('remove_image_source', 'Py_remove_image_source', 'void remove_image_source(): remove image source', 'sources'),
    ('add_monitor_sceneitem', 'Py_add_monitor_sceneitem', 'int add_monitor_sceneitem(): add monitor sceneitem', 'sources'),
    ('add_window_sceneitem', 'Py_add_window_sceneitem', 'int add_window_sceneitem(): add window sceneitem', 'sources'),
    ('add_dshow_sceneitem', 'Py_add_dshow_sceneitem', 'int add_dshow_sceneitem(): add dshow sceneitem', 'sources'),
    ('add_image_sceneitem', 'Py_add_image_sceneitem', 'int add_image_sceneitem(): add image sceneitem', 'sources'),
    ('remove_monitor_sceneitem', 'Py_remove_monitor_sceneitem', 'void remove_monitor_sceneitem(): remove monitor sceneitem', 'sources'),
    ('remove_window_sceneitem', 'Py_remove_window_sceneitem', 'void remove_window_sceneitem(): remove window sceneitem', 'sources'),
    ('remove_dshow_sceneitem', 'Py_remove_dshow_sceneitem', 'void remove_dshow_sceneitem(): remove dshow sceneitem', 'sources'),
    ('remove_image_sceneitem', 'Py_remove_image_sceneitem', 'void remove_image_sceneitem(): remove image sceneitem', 'sources'),
    ('set_dshow_source_preview', 'Py_set_dshow_source_preview', 'int set_dshow_source_preview(int disabled[, int hwnd, int left, int top, int width, int height]): camera previewing in a child window', 'sources'),
    ('start_recording', 'Py_start_recording', 'int start_recording()', 'output'),
    ('stop_recording', 'Py_stop_recording', 'void stop_recording()', 'output'),
    ('start_mic_rendering', 'Py_start_mic_rendering', 'void start_mic_rendering()', 'output'),
    ('stop_mic_rendering', 'Py_stop_mic_rendering', 'void stop_mic_rendering()', 'output'),
    ('config_stream_settings', 'Py_config_stream_settings', 'int config_stream_settings(string url, string key, int use_auth[, string username, string passwd]): set streaming params', 'output'),
    ('start_streaming', 'Py_start_streaming', 'int start_streaming()', 'output'),
    ('stop_streaming', 'Py_stop_streaming', 'void stop_streaming()', 'output'),
    ('force_stop_streaming', 'Py_force_stop_streaming', 'void force_stop_streaming()', 'output'),
    ('SendSyncMessage', 'Py_SendSyncMessage', 'int SendSyncMessage(string func, string strVal): send synchronous message', 'output'),
    ('SendSyncMessageAmfT', 'Py_SendSyncMessageAmfT', 'int SendSyncMessageAmfT(string func, string strVal, int iAmfType): send synchronous message', 'output'),
    ('start_streaming_and_recording', 'Py_start_streaming_and_recording', 'int start_streaming_and_recording(int stream_enable, int record_enable)', 'output'),
    ('stop_streaming_and_recording', 'Py_stop_streaming_and_recording', 'void stop_streaming_and_recording()', 'output'),
    ('get_stream_state', 'Py_get_stream_state', 'int get_stream_state()', 'output'),
    ('get_record_state', 'Py_get_record_state', 'int get_record_state()', 'output'),
    ('create_display', 'Py_create_display', 'unimplemented', 'sources'),
    ('create_display_by_size', 'Py_create_display_by_size', 'unimplemented', 'sources'),
    ('resize_display', 'Py_resize_display', 'unimplemented', 'sources'),
    ('remove_all_sources', 'Py_remove_all_sources', 'void remove_all_sources()', 'sources'),
    ('dump_source_info', 'Py_dump_source_info', 'void dump_source_info(): dump source infos in blogs', 'startup'),
    ('get_monitor_size', 'Py_get_monitor_size', "string get_monitor_size(): 'width,height' is returned", 'sources'),
    ('set_int', 'Py_set_int', 'void set_int(int key, int value[, int onTheFly])', 'output'),
    ('set_string', 'Py_set_string', 'void set_string(int key, string value[, int onTheFly, string encoding])', 'output'),
    ('set_float', 'Py_set_float', 'void set_float(int key, float value[, int onTheFly])', 'output'),
    ('set_bool', 'Py_set_bool', 'void set_bool(int key, int value[, int onTheFly])', 'output'),
    ('list_video_devices', 'Py_list_video_devices', "string list_video_devices(): returns [{'id':..., 'desc':...}, {'id':..., 'desc': ...}]", 'devices'),
    ('set_video_device', 'Py_set_video_device', "void set_video_device(string device_id): select a video device, in which 'device_id' was returned by list_video_devices()", 'devices'),
    ('list_video_resolutions', 'Py_list_video_resolutions', "string list_video_resolutions(): returns [{'id':..., 'res_list': ['w1xh1', 'w2xh2', ...]}, {'id':..., 'res_list': ['w1xh1', 'w2xh2', ...]}]", 'devices'),
    ('set_video_resolution', 'Py_set_video_resolution', 'void set_video_resolution(int width, int height): select resolution for the current video device', 'devices'),
    ('get_video_resolution', 'Py_get_video_resolution', "string get_video_resolution(): 'width,height' is returned", 'devices'),
    ('list_audio_devices', 'Py_list_audio_devices', "string list_audio_devices(int input): returns [{'id':..., 'desc':...}, {'id':..., 'desc': ...}]", 'devices'),
    ('set_audio_device', 'Py_set_audio_device', 'void set_audio_device(string device_id, int input, string device_desc): select an input/output audio device, in which device_id & device_desc were returned by list_audio_devices()', 'devices'),
    ('get_volume_level', 'Py_get_volume_level', 'float get_volume_level(int input): returns the volume level at this moment, range: [0.0, 1.0]', 'devices'),
    ('get_sys_volume', 'Py_get_sys_volume', 'int get_sys_volume(string device_id, int input): returns the volume of an audio device, range: [0, 100]', 'devices'),
    ('set_sys_volume', 'Py_set_sys_volume', 'int set_sys_volume(string device_id, int input, int sys_volume): set the volume of an audio device', 'devices'),
    ('get_sys_mute', 'Py_get_sys_mute', 'int get_sys_mute(string device_id, int input): returns whether the audio device is mute(1) or not(0)', 'devices'),
    ('set_sys_mute', 'Py_set_sys_mute', 'int set_sys_mute(string device_id, int input, int mute): set either the audio device to mute(1) or not(0)', 'devices'),
    ('is_playback_muted', 'Py_is_playback_muted', 'int is_playback_muted(): returns whether the playback audio is disabled(1) or not(0)', 'devices'),
    ('set_playback_muted', 'Py_set_playback_muted', 'void set_playback_muted(int mute): set either the playback audio to disabled(1) or not(0)', 'devices'),
    ('is_mic_muted', 'Py_is_mic_muted', 'int is_mic_muted(): returns whether the input audio is disabled(1) or not(0)', 'devices'),
    ('set_mic_muted', 'Py_set_mic_muted', 'void set_mic_muted(int mute): set either the input audio to disabled(1) or not(0)', 'devices'),
    ('get_audio_boost', 'Py_get_audio_boost', "string get_audio_boost(string device_id): returns audio boost info like 'cur_level_db,min_level_db,max_level_db,step_level_db'", 'devices'),
    ('set_audio_boost', 'Py_set_audio_boost', 'int set_audio_boost(string device_id, int level_db): set boost of the specified audio device', 'devices'),
    ('get_volume_multiplier', 'Py_get_volume_multiplier', 'float get_volume_multiplier(int input)', 'devices'),
    ('set_volume_multiplier', 'Py_set_volume_multiplier', 'void set_volume_multiplier(int input, float multiplier)', 'devices'),
    ('set_denoise_level', 'Py_set_denoise_level', 'void set_denoise_level(int denoise_level)', 'devices'),
    ('get_denoise_level', 'Py_get_denoise_level', 'int get_denoise_level(): returns the denoise level', 'devices'),
    ('reload_record_encoder_json', 'Py_reload_record_encoder_json', 'int reload_record_encoder_json(string filename_or_json, int mode): mode == 0: reload from encrypted json file; mode == 1: reload from plain json string', 'output'),
    ('reload_stream_encoder_json', 'Py_reload_stream_encoder_json', 'int reload_stream_encoder_json(string filename_or_json, int mode): mode == 0: reload from encrypted json file; mode == 1: reload from plain json string', 'output'),
    ('reload_encoder_json', 'Py_reload_encoder_json', 'invoke reload_stream_encoder_json && reload_record_encoder_json inside', 'output'),
    ('pick_available_port', 'Py_pick_available_port', 'int pick_available_port(string ip, int portMin, int portMax): pick an available TCP port', 'programs'),
    ('monitor_startup', 'Py_monitor_startup', "e.g. stagehand.monitor_startup(os.getpid(), './monitor/moxival.dll', './monitor/')", 'programs'),
    ('monitor_ping', 'Py_monitor_ping', ANY_TEXT, 'programs'),
    ('monitor_ping_async', 'Py_monitor_ping_async', ANY_TEXT, 'programs'),
    ('monitor_ping_async_result', 'Py_monitor_ping_async_result', 'e.g. stagehand.monitor_ping_async_result(task_no)', 'programs'),
    ('monitor_ping_async_cancel', 'Py_monitor_ping_async_cancel', 'e.g. stagehand.monitor_ping_async_cancel(task_no), in which task_no is not used for now', 'programs'),
    ('monitor_speedtest_async', 'Py_monitor_speedtest_async', 'e.g. task_no = stagehand.monitor_speedtest_async()', 'programs'),
    ('monitor_speedtest_async_result', 'Py_monitor_speedtest_async_result', 'e.g. stagehand.monitor_speedtest_async_result(task_no)', 'programs'),
    ('monitor_shutdown', 'Py_monitor_shutdown', 'e.g. stagehand.monitor_shutdown()', 'programs'),
    ('get_blog_path', 'Py_get_blog_path', 'string get_blog_path(): returns blog file path', 'startup'),
    ('murmo_load', 'Py_murmo_load', ANY_TEXT, 'murmo'),
    ('murmo_unload', 'Py_murmo_unload', ANY_TEXT, 'murmo'),
    ('murmo_open', 'Py_murmo_open', 'int murmo_open(string filepath, bool loop): start playing audio file', 'murmo'),
    ('murmo_close', 'Py_murmo_close', 'void murmo_close(): stop playing audio file', 'murmo'),
    ('murmo_pause', 'Py_murmo_pause', 'void murmo_pause(): pause playing audio file', 'murmo'),
    ('murmo_resume', 'Py_murmo_resume', 'void murmo_resume(): resume playing audio file', 'murmo'),
    ('murmo_seek', 'Py_murmo_seek', 'int murmo_seek(int seconds): seek to position', 'murmo'),
    ('murmo_loop', 'Py_murmo_loop', 'void murmo_loop(bool enable): enable looping or not', 'murmo'),
    ('murmo_time', 'Py_murmo_time', 'int murmo_time(): query current time (in sec) of playing', 'murmo'),
    ('murmo_duration', 'Py_murmo_duration', 'int murmo_duration(): query duration of the audio file', 'murmo'),
    ('murmo_as_playback', 'Py_murmo_as_playback', 'void murmo_as_playback(bool enable): use audio file as the playback or not', 'murmo'),
    ('murmo_fix', 'Py_murmo_fix', 'void murmo_fix(): copy self-provided XAudio2_7.dll, which is used by SDL2.dll', 'murmo'),
    ('pre_dev_test', 'Py_pre_dev_test', 'In fact, use this interface as less as possible', 'startup'),
    ('show_cam_preview', 'Py_show_cam_preview', 'Unique entrance for create camera source and set the preview available', 'camera_media'),
    ('set_cam_snap_frame_rate', 'Py_set_cam_snap_frame_rate', 'Set the camera snapping frame rate, it is work on Mac, but sometimes has no effect on Windows', 'camera_media'),
    ('destroy_cam_and_preview', 'Py_destroy_cam_and_preview', 'Destroy the cam source and relevant resources', 'camera_media'),
    ('set_cam_preview_size', 'Py_set_cam_preview_size', 'Set the camera preview area info because of the Retina, it is work on Mac, but not on Windows', 'camera_media'),
    ('set_cam_sceneitem_visible', 'Py_set_cam_sceneitem_visible', 'If use the desktop share source, invoke this method and pass false to shutdown the camera streaming', 'camera_media'),
    ('create_window_trace', 'Py_create_window_trace', 'Trace target windows', 'camera_media'),
    ('list_traceable_window', 'Py_list_traceable_window', 'enum the traceable windows', 'camera_media'),
    ('preview_trace_window', 'Py_preview_trace_wnd', 'Prewview target windows', 'camera_media'),
    ('destroy_trace_window', 'Py_destroy_trace_wnd', 'Prewview target windows', 'camera_media'),
    ('preview_media', 'Py_preview_media_wnd', 'Prewview media windows', 'camera_media'),
    ('dy_chg_preview_media', 'Py_dy_change_preview_media_wnd', 'Change the prewview media windows', 'camera_media'),
    ('create_media', 'Py_create_media_source', 'create a media source', 'camera_media'),
    ('destroy_media', 'Py_destroy_media_source', 'destroy the media source', 'camera_media'),
    ('get_video_media_size', 'Py_get_video_media_size', 'get the video media size', 'camera_media'),
    ('change_media_path', 'Py_change_media_path', 'change the media path', 'camera_media'),
    ('snap_video_shot', 'Py_snap_video_shot', 'take a snapshot of video', 'camera_media'),
    ('seek_video_frame', 'Py_seek_video_frame', 'seek time to choose a play video', 'camera_media'),
    ('pause_video', 'Py_pause_video', 'pause video', 'camera_media'),
    ('loop_video', 'Py_loop_video', 'obs_brivo_loop_video', 'camera_media'),
    ('query_played_time', 'Py_query_played_time', 'query time', 'camera_media'),
    ('set_image_sceneitem_pos', 'Py_set_image_sceneitem_pos', 'set_image_sceneitem_pos', 'sources'),
    ('set_image_sceneitem_scale', 'Py_set_image_sceneitem_scale', 'set_image_sceneitem_scale', 'sources'),
    ('preview_watermark', 'Py_draw_watermark', 'Py_draw_watermark', 'sources'),
    ('start_mon_perf', 'Py_start_mon_perf', 'monitor performance', 'startup'),
    ('query_cpu_load_rate', 'Py_query_cpu_load_rate', 'query CPU load rate', 'startup'),
    ('query_upload_rate', 'Py_query_upload_rate', 'query upload speed rate', 'startup'),
    ('py_query_dns_ip_of_domain', 'Py_py_query_dns_ip_of_domain', "query the domain's CDN IP within python2.5", 'programs'),
    ('get_file_size', 'Py_get_file_size', 'Get file size within python2.5', 'startup'),
    ('query_dns_ip_of_domain', 'Py_query_dns_ip_of_domain', "query the domain's CDN IP", 'startup'),
    ('setup_local_log_file', 'Py_setup_local_log_file', 'setup a log for uplink flash logical usage', 'startup'),
    ('log_fwriteln', 'Py_log_fwrite', 'for log', 'startup'),
    ('free_local_log_file', 'Py_free_local_log_file', 'for log', 'startup'),
    ('create_scene_source', 'Py_create_scene_source', 'obs_create_scene_source', 'scenes'),
    ('set_scene_source_always_center', 'Py_set_scene_source_always_center', 'obs_set_scene_source_always_center', 'scenes'),
    ('crop_scene_source', 'Py_crop_scene_source', 'obs_crop_scene_source', 'scenes'),
    ('set_scene_source_property_bool', 'Py_set_scene_source_property_bool', 'obs_set_scene_source_property_bool', 'scenes'),
    ('set_scene_source_property_int', 'Py_set_scene_source_property_int', 'obs_set_scene_source_property_int', 'scenes'),
    ('set_scene_source_property_str', 'Py_set_scene_source_property_str', 'obs_set_scene_source_property_str', 'scenes'),
    ('set_scene_source_property_double', 'Py_set_scene_source_property_double', 'obs_set_scene_source_property_double', 'scenes'),
    ('set_scene_source_pos', 'Py_set_scene_source_pos', 'obs_set_scene_source_pos', 'scenes'),
    ('set_scene_source_scale', 'Py_set_scene_source_scale', 'obs_set_scene_source_scale', 'scenes'),
    ('get_scene_source_psinfo', 'Py_get_scene_source_psinfo', 'obs_get_scene_source_psinfo', 'scenes'),
    ('recenter_scene_source', 'Py_recenter_scene_source', 'obs_recenter_scene_source', 'scenes'),
    ('set_scene_source_visible', 'Py_set_scene_source_visible', 'obs_set_scene_source_visible', 'scenes'),
    ('destroy_scene_source', 'Py_destroy_scene_source', 'obs_destroy_scene_source', 'scenes'),
    ('preview_scene', 'Py_preview_scene', 'obs_preview_scene', 'scenes'),
    ('set_scene_source_previewable', 'Py_set_scene_source_previewable', 'obs_set_scene_source_previewable', 'scenes'),
    ('resize_scene_canvas', 'Py_resize_scene_canvas', 'obs_resize_scene_canvas', 'scenes'),
    ('get_scene_canvas_size', 'Py_get_scene_canvas_size', 'obs_get_scene_canvas_size', 'scenes'),
    ('list_desktops', 'Py_list_desktops', 'obs_list_desktops', 'scenes'),
    ('query_media_played_time', 'Py_query_media_played_time', 'obs_query_media_played_time', 'camera_media'),
    ('set_config_json', 'Py_set_config_json', 'obs_set_config_json', 'startup'),
    ('set_rtmp_stream_drop_threshold', 'Py_set_rtmp_stream_drop_threshold', 'set_rtmp_stream_drop_threshold', 'output'),
    ('get_scene_canvas_size_debug', 'Py_get_scene_canvas_size_debug', 'obs_get_scene_canvas_size_debug', 'scenes'),
    ('load_oss', 'Py_load_oss', 'load oss dynamic library', 'handoff'),
    ('oss_upload', 'Py_oss_upload', 'upload the file through C++ OSS SDK', 'handoff'),
    ('oss_abort', 'Py_oss_abort', 'aborting uploading', 'handoff'),
    ('oss_query_progress', 'Py_oss_query_progress', 'query the target status', 'handoff'),
    ('oss_query_err_msg', 'Py_oss_query_err_msg', 'query the message if the task is failed', 'handoff'),
    ('unload_oss', 'Py_unload_oss', 'unload the oss DLL', 'handoff'),
    ('get_output_frame_func', 'Py_get_output_frame_func', 'rtc interactive', 'handoff'),
    ('get_uid_source', 'Py_get_uid_source', 'rtc interactive', 'handoff'),
    ('take_obs_default_mic', 'Py_take_obs_default_mic', 'rtc interactive', 'handoff'),
    ('drop_obs_default_mic', 'Py_drop_obs_default_mic', 'rtc interactive', 'handoff'),
    ('SendRtmpStreamText', 'Py_SendSyncTextAmfT', 'send rtmp text', 'output'),
]

# The families and single functions built so far; the module must have all of them.
BUILT_FAMILIES = {"startup", "handoff", "sources", "scenes", "camera_media", "output", "programs", "devices", "murmo"}
BUILT_FUNCTIONS = {"create_image_source", "create_display", "list_video_devices", "list_video_resolutions",
                   "list_audio_devices", "list_traceable_window"}

CONSTANTS = [
    ("KEY_FRAME_RATE", 0), ("KEY_VIDEO_BASE_SIZE", 1), ("KEY_VIDEO_OUTPUT_SIZE", 2), ("KEY_CAPTURE_CURSOR", 3),
    ("KEY_USING_CAM_PRESET", 38), ("KEY_AUDIO_BIT_RATE", 4), ("KEY_SAMPLE_RATE", 5), ("KEY_CHANNEL", 6),
    ("KEY_ALLOW_HE_AAC", 36), ("KEY_ENABLE_VOICE_ECHO_BACK", 37), ("KEY_RECORD_OUT_PATH", 7),
    ("KEY_RECORD_RES", 8), ("KEY_RECORD_VIDEO_BITRATE", 9), ("KEY_RECORD_KEYFRAME_INTERVAL", 10),
    ("KEY_RECORD_CBR", 12), ("KEY_RECORD_PRESET", 13), ("KEY_RECORD_PROFILE", 14),
    ("KEY_RECORD_BUFFER_THRESHOLD", 11), ("KEY_STREAM_SERVER", 15), ("KEY_STREAM_KEY", 16),
    ("KEY_STREAM_CONNECT_TIMEOUT", 17), ("KEY_STREAM_USE_AUTH", 18), ("KEY_STREAM_USERNAME", 19),
    ("KEY_STREAM_PASSWORD", 20), ("KEY_STREAM_RES", 29), ("KEY_STREAM_VIDEO_BITRATE", 30),
    ("KEY_STREAM_KEYFRAME_INTERVAL", 31), ("KEY_STREAM_CBR", 33), ("KEY_STREAM_PRESET", 34),
    ("KEY_STREAM_PROFILE", 35), ("KEY_STREAM_USE_PROXY", 21), ("KEY_STREAM_PROXY_CLIENT_IP", 22),
    ("KEY_STREAM_PROXY_CLIENT_PORT", 23), ("KEY_STREAM_PROXY_CLIENT_INTERVAL", 25),
    ("KEY_STREAM_PROXY_CLIENT_OPTIONS", 24), ("KEY_STREAM_PROXY_SERVER_IP", 26),
    ("KEY_STREAM_PROXY_SERVER_PORT", 27), ("KEY_STREAM_PROXY_SERVER_PWD", 28),
    ("KEY_STREAM_BUFFER_THRESHOLD", 32), ("KEY_WATERMARK_PREVIEW_SCALE", 39),
    ("PY2C_SOURCE_TYPE_VIDEO_INPUT", 40), ("PY2C_SOURCE_TYPE_DISPLAY", 41), ("PY2C_SOURCE_TYPE_MEDIA", 42),
    ("PY2C_SOURCE_TYPE_WIN_TRACE", 43), ("PY2C_SOURCE_TYPE_IMAGE", 44), ("PY2C_SOURCE_TYPE_RTC", 45),
    ("KEY_CANVAS_SIZE", 46),
]

SURFACE = """
import builtins
attrs = list(vars(sh))
functions = {n: getattr(sh, n).__doc__ for n in attrs
             if type(getattr(sh, n)).__name__ == "builtin_function_or_method"}
kw = {}
for n in functions:
    try:
        getattr(sh, n)(x=1)
        kw[n] = "accepted"
    except TypeError as e:
        kw[n] = "TypeError"
report({"doc": sh.__doc__, "attrs": attrs, "functions": functions, "keywords": kw,
        "constants": [[n, getattr(sh, n)] for n in attrs if n.isupper()]})
"""


@pytest.fixture
def surface(stagehand):
    return stagehand(SURFACE).value


def test_module_docstring_and_function_docstrings(surface):
    assert surface["doc"] == "obs C extension module"
    table = {name: doc for name, _, doc, _ in METHODS}
    functions = surface["functions"]
    assert set(functions) <= set(table), "functions outside the method table"
    for name, doc in functions.items():
        if table[name] is ANY_TEXT:
            assert isinstance(doc, str) and doc
        else:
            assert doc == table[name], name


def test_every_built_function_is_present(surface):
    required = {name for name, _, _, family in METHODS if family in BUILT_FAMILIES} | BUILT_FUNCTIONS
    assert required <= set(surface["functions"])


def test_differing_c_names_are_not_attributes(surface):
    for name, c_function, _, _ in METHODS:
        if c_function != "Py_" + name:
            assert c_function[3:] not in surface["attrs"], c_function


def test_keyword_arguments_are_refused_everywhere(surface):
    assert set(surface["keywords"].values()) == {"TypeError"}


def test_constants_in_order_with_their_values(surface):
    assert surface["constants"] == [list(c) for c in CONSTANTS]
    assert sorted(v for _, v in CONSTANTS) == list(range(47))
