"""Camera, window trace and media sources: each function's engine call, result and default, the
unchecked 64-bit handles, the optional second text of snap_video_shot and the media size buffer."""
from family_cases import ANY, Case, Raised, Refused, check_cases, check_refused


def answer(fn, value):
    return f"set_result({fn!r}, {value})"


def text(fn, data, result=None):
    program = f"set_bytes({fn!r}, {data!r})"
    return program if result is None else program + "; " + answer(fn, result)


TRACE_LIST = "obs_brivo_list_traceable_window"
MEDIA_SIZE = "obs_brivo_get_video_media_size"
TRACE_ERROR = "list traceable window error\n"

CASES = [
    Case("sh.show_cam_preview(0x55, 640, 480)", "",
         [["obs_brivo_set_cam_preview_info", [None, 0x55, 640, 480]], ["obs_brivo_create_cam_source", []]],
         None, None),
    Case("sh.show_cam_preview(0, 640, 480)", "",
         [["obs_brivo_set_cam_preview_info", [None, 0, 640, 480]], ["obs_brivo_create_cam_source", []]],
         None, None),
    Case("sh.set_cam_snap_frame_rate(15)", answer("obs_brivo_set_cam_snap_frame_rate", 5),
         [["obs_brivo_set_cam_snap_frame_rate", [15]]], None, None),
    Case("sh.destroy_cam_and_preview()", "", [["obs_brivo_destroy_cam", []]], None, None),
    Case("sh.set_cam_preview_size(320, 240)", "", [["obs_brivo_set_cam_preview_size", [320, 240]]], None, None),
    Case("sh.set_cam_sceneitem_visible(1)", "", [["obs_brivo_set_cam_sceneitem_visible", [True]]], 1, 0),
    Case("sh.set_cam_sceneitem_visible(2)", answer("obs_brivo_set_cam_sceneitem_visible", 0),
         [["obs_brivo_set_cam_sceneitem_visible", [False]]], 0, 0),
    Case("sh.create_window_trace('Finder')", "", [["obs_brivo_create_wnd_trace_source", ["Finder"]]], 1, 0),
    Case("sh.list_traceable_window()", text(TRACE_LIST, b"[{'id': 1}]"), [[TRACE_LIST, [ANY, 8196]]],
         "[{'id': 1}]", None, "", TRACE_ERROR),
    Case("sh.list_traceable_window()", answer(TRACE_LIST, 1), [[TRACE_LIST, [ANY, 8196]]], None, None,
         TRACE_ERROR, TRACE_ERROR),
    Case("sh.list_traceable_window()", text(TRACE_LIST, b"\xfe"), [[TRACE_LIST, [ANY, 8196]]],
         Raised("UnicodeDecodeError"), None, "", TRACE_ERROR),
    Case("sh.preview_trace_window(7, 1, 100, 50)", "", [["obs_brivo_preview_trace_wnd", [7, True, 100, 50]]],
         None, None),
    Case("sh.preview_trace_window(-7, 2, 0, 0)", "", [["obs_brivo_preview_trace_wnd", [-7, False, 0, 0]]],
         None, None),
    Case("sh.destroy_trace_window()", "", [["obs_brivo_destroy_wnd_trace_source", []]], -1, 0),
    Case("sh.destroy_trace_window()", answer("obs_brivo_destroy_wnd_trace_source", 0),
         [["obs_brivo_destroy_wnd_trace_source", []]], 0, 0),
    Case("sh.create_media('/m.mp4')", "", [["obs_brivo_create_media_source", ["/m.mp4"]]], 1, 0),
    Case("sh.preview_media(9, 1, 2)", "", [["obs_brivo_preview_media_wnd", [9, 1, 2]]], None, None),
    Case("sh.dy_chg_preview_media(-9, 3, 4)", "", [["obs_brivo_dy_change_preview_media_wnd", [-9, 3, 4]]],
         None, None),
    Case("sh.destroy_media()", "", [["obs_brivo_destroy_media_source", []]], 1, 0),
    Case("sh.destroy_media()", answer("obs_brivo_destroy_media_source", 0), [["obs_brivo_destroy_media_source", []]],
         0, 0),
    Case("sh.get_video_media_size('/m.mp4')", text(MEDIA_SIZE, b"1280x720"), [[MEDIA_SIZE, ["/m.mp4", ANY, 64]]],
         "1280x720", ""),
    Case("sh.get_video_media_size('/m.mp4')", text(MEDIA_SIZE, b"1280x720", 0), [[MEDIA_SIZE, ["/m.mp4", ANY, 64]]],
         "", ""),
    Case("sh.get_video_media_size('/m.mp4')", text(MEDIA_SIZE, b"m" * 70), [[MEDIA_SIZE, ["/m.mp4", ANY, 64]]],
         "m" * 64, ""),
    Case("sh.change_media_path('/n.mp4')", answer("obs_brivo_change_media_path", 0),
         [["obs_brivo_change_media_path", ["/n.mp4"]]], 0, 0),
    Case("sh.snap_video_shot('/m.mp4', '/s.png', 3)", "", [["obs_brivo_snap_video_shot", ["/m.mp4", "/s.png", 3]]],
         1, 0),
    Case("sh.snap_video_shot(b'p', b'', -1)", "", [["obs_brivo_snap_video_shot", ["p", "", -1]]], 1, 0),
    # a second text that is no usable text is not refused: the engine gets a null text
    Case("sh.snap_video_shot('/m.mp4', None, 0)", "", [["obs_brivo_snap_video_shot", ["/m.mp4", None, 0]]], 1, 0),
    Case("sh.snap_video_shot('/m.mp4', 5, 0)", "", [["obs_brivo_snap_video_shot", ["/m.mp4", None, 0]]], 1, 0),
    Case("sh.snap_video_shot('/m.mp4', '\\udc80', 0)", "", [["obs_brivo_snap_video_shot", ["/m.mp4", None, 0]]],
         1, 0),
    Case("sh.seek_video_frame(30)", "", [["obs_brivo_seek_video_frame", [30]]], None, None),
    Case("sh.pause_video(1)", "", [["obs_brivo_pause_video", [True]]], None, None),
    Case("sh.pause_video(2)", "", [["obs_brivo_pause_video", [False]]], None, None),
    Case("sh.loop_video(True)", "", [["obs_brivo_loop_video", [True]]], None, None),
    Case("sh.loop_video(-1)", "", [["obs_brivo_loop_video", [False]]], None, None),
    Case("sh.query_played_time()", answer("obs_brivo_query_video_played_time", 2**40),
         [["obs_brivo_query_video_played_time", []]], 2**40, -1),
    Case("sh.query_media_played_time('m', 1)", answer("obs_brivo_query_media_played_time", -2**40),
         [["obs_brivo_query_media_played_time", ["m", True]]], -2**40, -1),
    Case("sh.query_media_played_time('m', 2)", "", [["obs_brivo_query_media_played_time", ["m", False]]], 0, -1),
]

REFUSED = [
    Refused("sh.show_cam_preview(1.5, 1, 2)", None, "Py_show_cam_preview: parse args error\n"),
    Refused("sh.show_cam_preview(2**63, 1, 2)", None, "Py_show_cam_preview: parse args error\n"),
    Refused("sh.set_cam_snap_frame_rate('x')", None, "Py_set_cam_snap_frame_rate: parse args error\n"),
    Refused("sh.set_cam_preview_size(1)", None, "Py_set_cam_preview_size: parse args error\n"),
    Refused("sh.set_cam_sceneitem_visible()", 0, "Py_set_cam_sceneitem_visible: parse args error\n"),
    Refused("sh.create_window_trace(None)", 0, "Py_create_window_trace: parse value error\n"),
    Refused("sh.preview_trace_window(1, 1, 1)", None, "Py_preview_trace_wnd: parse args error\n"),
    Refused("sh.create_media(None)", 0, "Py_create_media_source: parse value error\n"),
    Refused("sh.preview_media(1)", None, "Py_preview_media_wnd: parse args error\n"),
    Refused("sh.dy_chg_preview_media()", None, "Py_dy_change_preview_media_wnd: parse args error\n"),
    Refused("sh.get_video_media_size(None)", "", "Py_get_video_media_size: parse value error\n"),
    Refused("sh.change_media_path(3)", 0, "Py_change_media_path: parse value error\n"),
    Refused("sh.snap_video_shot(None, 'x', 0)", 0, "Py_snap_video_shot: parse value error\n"),
    Refused("sh.snap_video_shot('x', 'y')", 0, "Py_snap_video_shot: parse args error\n"),
    Refused("sh.seek_video_frame()", None, "Py_seek_video_frame: parse args error\n"),
    Refused("sh.pause_video('1')", None, "Py_pause_video: parse args error\n"),
    Refused("sh.loop_video(None)", None, "Py_loop_video: parse args error\n"),
    Refused("sh.query_media_played_time(None, 1)", -1, "Py_query_media_played_time: parse value error\n"),
    Refused("sh.query_media_played_time('m')", -1, "Py_query_media_played_time: parse args error\n"),
]


def test_each_function_calls_the_engine_and_converts_its_answer(stagehand):
    check_cases(stagehand, CASES)


def test_refused_arguments_give_the_default_and_one_message(stagehand):
    check_refused(stagehand, REFUSED)
