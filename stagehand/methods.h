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

#define STAGEHAND_METHODS(X) \
    X(measure_cpu_performance, Py_measure_cpu_performance, nullptr) \
    X(load, Py_load, "int load(): load libobs-brivo.0.dylib") \
    X(startup, Py_startup, "int startup(): start up obs engine") \
    X(startup_chg_blogs, Py_startup_chg_blogs, "int startup(): start up obs engine") \
    X(shutdown, Py_shutdown, "void shutdown(): shutdown obs engine") \
    X(shutdown_machine, Py_shutdown_machine, "void shutdown_machine(): shutdown system") \
    X(create_image_source, Py_create_image_source, "int create_image_source(string filepath[, string encoding]): create image source") \
    X(create_display, Py_create_display, "unimplemented") \
    X(dump_source_info, Py_dump_source_info, "void dump_source_info(): dump source infos in blogs") \
    X(list_video_devices, Py_list_video_devices, "string list_video_devices(): returns [{'id':..., 'desc':...}, {'id':..., 'desc': ...}]") \
    X(list_video_resolutions, Py_list_video_resolutions, "string list_video_resolutions(): returns [{'id':..., 'res_list': ['w1xh1', 'w2xh2', ...]}, {'id':..., 'res_list': ['w1xh1', 'w2xh2', ...]}]") \
    X(list_audio_devices, Py_list_audio_devices, "string list_audio_devices(int input): returns [{'id':..., 'desc':...}, {'id':..., 'desc': ...}]") \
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
    X(pre_dev_test, Py_pre_dev_test, "In fact, use this interface as less as possible") \
    X(list_traceable_window, Py_list_traceable_window, "enum the traceable windows") \
    X(start_mon_perf, Py_start_mon_perf, "monitor performance") \
    X(query_cpu_load_rate, Py_query_cpu_load_rate, "query CPU load rate") \
    X(query_upload_rate, Py_query_upload_rate, "query upload speed rate") \
    X(py_query_dns_ip_of_domain, Py_py_query_dns_ip_of_domain, "query the domain's CDN IP within python2.5") \
    X(get_file_size, Py_get_file_size, "Get file size within python2.5") \
    X(query_dns_ip_of_domain, Py_query_dns_ip_of_domain, "query the domain's CDN IP") \
    X(setup_local_log_file, Py_setup_local_log_file, "setup a log for uplink flash logical usage") \
    X(log_fwriteln, Py_log_fwrite, "for log") \
    X(free_local_log_file, Py_free_local_log_file, "for log") \
    X(set_config_json, Py_set_config_json, "obs_set_config_json") \
    X(load_oss, Py_load_oss, "load oss dynamic library") \
    X(oss_upload, Py_oss_upload, "upload the file through C++ OSS SDK") \
    X(oss_abort, Py_oss_abort, "aborting uploading") \
    X(oss_query_progress, Py_oss_query_progress, "query the target status") \
    X(oss_query_err_msg, Py_oss_query_err_msg, "query the message if the task is failed") \
    X(unload_oss, Py_unload_oss, "unload the oss DLL") \
    X(get_output_frame_func, Py_get_output_frame_func, "rtc interactive") \
    X(get_uid_source, Py_get_uid_source, "rtc interactive") \
    X(take_obs_default_mic, Py_take_obs_default_mic, "rtc interactive") \
    X(drop_obs_default_mic, Py_drop_obs_default_mic, "rtc interactive")
