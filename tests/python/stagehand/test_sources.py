"""The fixed sources, their scene items and the displays: each function's engine call, result and
default, the cropping marker and the camera preview's handle rule."""
from family_cases import Case, Refused, check_cases, check_refused

MONITOR_LINE = "create monitor source without cropping by default"
WINDOW_LINE = "create window source without cropping by default"


def answer(fn, value):
    return f"set_result({fn!r}, {value})"


def plain(name, fn, value=None):
    """A function without arguments: its call and, for a result, the programmed answer."""
    if value is None:
        return Case(f"sh.{name}()", "", [[fn, []]], None, None)
    return Case(f"sh.{name}()", answer(fn, value), [[fn, []]], value, -1)


CASES = [
    Case("sh.create_monitor_source(0, 1, 2, 3, 4)", answer("obs_brivo_create_monitor_source", 7),
         [["obs_brivo_create_monitor_source", [0, 1, 2, 3, 4]]], 7, -1),
    Case("sh.create_monitor_source()", "", [["obs_brivo_create_monitor_source", [1, 0, 0, 0, 0]]], 0, -1,
         MONITOR_LINE, MONITOR_LINE),
    Case("sh.create_monitor_source(-999, 5, 6, 7, 8)", "", [["obs_brivo_create_monitor_source", [1, 5, 6, 7, 8]]],
         0, -1, MONITOR_LINE, MONITOR_LINE),
    Case("sh.create_monitor_source(0)", "", [["obs_brivo_create_monitor_source", [0, 0, 0, 0, 0]]], 0, -1),
    Case("sh.create_window_source(0x1234)", answer("obs_brivo_create_window_source", 3),
         [["obs_brivo_create_window_source", [0x1234, 1, 0, 0, 0, 0]]], 3, -1, WINDOW_LINE, WINDOW_LINE),
    Case("sh.create_window_source(5, -999, 5, 6, 7, 8)", "",
         [["obs_brivo_create_window_source", [5, 1, 0, 0, 0, 0]]], 0, -1, WINDOW_LINE, WINDOW_LINE),
    Case("sh.create_window_source(5, 0, 1, 2, 3, 4)", "",
         [["obs_brivo_create_window_source", [5, 0, 1, 2, 3, 4]]], 0, -1),
    plain("create_game_source", "obs_brivo_create_game_source", 4),
    plain("create_dshow_source", "obs_brivo_create_dshow_source", -3),
    Case("sh.create_image_source('a.png')", answer("obs_brivo_create_image_source", 2),
         [["obs_brivo_create_image_source", ["a.png"]]], 2, -1),
    plain("remove_monitor_source", "obs_brivo_remove_monitor_source"),
    plain("remove_window_source", "obs_brivo_remove_window_source"),
    plain("remove_game_source", "obs_brivo_remove_game_source"),
    plain("remove_dshow_source", "obs_brivo_remove_dshow_source"),
    plain("remove_image_source", "obs_brivo_remove_image_source"),
    plain("add_monitor_sceneitem", "obs_brivo_add_monitor_sceneitem", 11),
    plain("add_window_sceneitem", "obs_brivo_add_window_sceneitem", 12),
    plain("add_dshow_sceneitem", "obs_brivo_add_dshow_sceneitem", 13),
    plain("add_image_sceneitem", "obs_brivo_add_image_sceneitem", 14),
    plain("remove_monitor_sceneitem", "obs_brivo_remove_monitor_sceneitem"),
    plain("remove_window_sceneitem", "obs_brivo_remove_window_sceneitem"),
    plain("remove_dshow_sceneitem", "obs_brivo_remove_dshow_sceneitem"),
    plain("remove_image_sceneitem", "obs_brivo_remove_image_sceneitem"),
    # the preview's handle: not looked at when the preview is turned off (1), needed otherwise
    Case("sh.set_dshow_source_preview(1)", "", [["obs_brivo_set_dshow_source_preview", [True, 0, 0, 0, 0, 0]]], 0, 0),
    Case("sh.set_dshow_source_preview(1, None, 1, 2, 3, 4)", "",
         [["obs_brivo_set_dshow_source_preview", [True, 0, 1, 2, 3, 4]]], 0, 0),
    Case("sh.set_dshow_source_preview(0, 99, 1, 2, 3, 4)", "",
         [["obs_brivo_set_dshow_source_preview", [False, 99, 1, 2, 3, 4]]], 0, 0),
    Case("sh.set_dshow_source_preview(2, 99)", "",
         [["obs_brivo_set_dshow_source_preview", [False, 99, 0, 0, 0, 0]]], 0, 0),
    Case("sh.create_display(7)", answer("obs_brivo_create_display", 1), [["obs_brivo_create_display", [7]]], 1, -1),
    Case("sh.create_display_by_size(7, 640, 360)", answer("obs_brivo_create_display_by_size", 2),
         [["obs_brivo_create_display_by_size", [7, 640, 360]]], 2, -1),
    Case("sh.resize_display(800, 600)", "", [["obs_brivo_resize_display", [800, 600]]], None, None),
    plain("remove_all_sources", "obs_brivo_remove_all_sources"),
    # the size outputs start at 0; a failed answer gives -1,-1 whatever the engine wrote
    Case("sh.get_monitor_size()", "set_out('obs_brivo_get_monitor_size', [2560, 1440])",
         [["obs_brivo_get_monitor_size", [0, 0]]], "2560,1440", "-1,-1", "", "get monitor size error\n"),
    Case("sh.get_monitor_size()", "set_out('obs_brivo_get_monitor_size', [5, 6]); "
         + answer("obs_brivo_get_monitor_size", 1), [["obs_brivo_get_monitor_size", [0, 0]]], "-1,-1", "-1,-1",
         "get monitor size error\n", "get monitor size error\n"),
    Case("sh.set_image_sceneitem_pos(10, 20)", "", [["obs_brivo_set_image_sceneitem_pos", [10, 20]]], 1, 0),
    Case("sh.set_image_sceneitem_pos(-1, 2**32 + 3)", answer("obs_brivo_set_image_sceneitem_pos", 0),
         [["obs_brivo_set_image_sceneitem_pos", [-1, 3]]], 0, 0),
    Case("sh.set_image_sceneitem_scale(0.5)", "", [["obs_brivo_set_image_sceneitem_scale", [0.5]]], 0, 0),
    Case("sh.preview_watermark(1, 7)", "", [["obs_brivo_draw_watermark", [True]]], None, None),
    Case("sh.preview_watermark(2)", "", [["obs_brivo_draw_watermark", [False]]], None, None),
]

REFUSED = [
    Refused("sh.create_monitor_source('x')", -1, "Py_create_monitor_source: parse args error\n"),
    Refused("sh.create_monitor_source(1, 2, 3, 4, 5, 6)", -1, "Py_create_monitor_source: parse args error\n"),
    Refused("sh.create_window_source()", -1, "Py_create_window_source: parse args error\n"),
    Refused("sh.create_window_source(0)", -1, WINDOW_LINE + "Py_create_window_source: parse hwnd error\n"),
    Refused("sh.create_window_source(None, 0)", -1, "Py_create_window_source: parse hwnd error\n"),
    Refused("sh.create_image_source(None)", -1, "Py_create_image_source: parse filepath error\n"),
    Refused("sh.set_dshow_source_preview()", -1, "Py_set_dshow_source_preview: parse args error\n"),
    Refused("sh.set_dshow_source_preview(0)", -1, "Py_set_dshow_source_preview: parse hwnd error\n"),
    Refused("sh.set_dshow_source_preview(0, 0)", -1, "Py_set_dshow_source_preview: parse hwnd error\n"),
    Refused("sh.set_dshow_source_preview(0, 1.5)", -1, "Py_set_dshow_source_preview: parse hwnd error\n"),
    Refused("sh.create_display(None)", -1, "Py_create_display: parse hwnd error\n"),
    Refused("sh.create_display_by_size(0, 1, 2)", -1, "Py_create_display_by_size: parse hwnd error\n"),
    Refused("sh.create_display_by_size(1)", -1, "Py_create_display_by_size: parse args error\n"),
    Refused("sh.resize_display(1)", None, "Py_resize_display: parse args error\n"),
    Refused("sh.set_image_sceneitem_pos(1)", 0, "Py_set_image_sceneitem_pos: parse args error\n"),
    Refused("sh.set_image_sceneitem_scale('x')", 0, "Py_set_image_sceneitem_scale: parse args error\n"),
    Refused("sh.preview_watermark()", None, "Py_draw_watermark: parse args error\n"),
]


def test_each_function_calls_the_engine_and_converts_its_answer(stagehand):
    check_cases(stagehand, CASES)


def test_refused_arguments_give_the_default_and_one_message(stagehand):
    check_refused(stagehand, REFUSED)
