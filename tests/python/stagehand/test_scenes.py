"""The named scene sources and the scene preview: each function's engine call, result and
default, the moved first flag of preview_scene, and the texts read from our own buffers."""
from family_cases import ANY, Case, Raised, Refused, check_cases, check_refused


def answer(fn, value):
    return f"set_result({fn!r}, {value})"


def text(fn, data, result=None):
    """The engine writes `data` (bytes) into the buffer and answers `result` (default true)."""
    program = f"set_bytes({fn!r}, {data!r})"
    return program if result is None else program + "; " + answer(fn, result)


PSINFO = "obs_brivo_get_scene_source_psinfo"
CANVAS = "obs_brivo_get_scene_canvas_size"
DESKTOPS = "obs_brivo_list_desktops"

CASES = [
    Case("sh.create_scene_source(44, 'img', 1, 0, 2)", "",
         [["obs_brivo_create_scene_source", [44, "img", True, False, False]]], 1, 0),
    Case("sh.create_scene_source(-1, 'x', 1, 1, True)", answer("obs_brivo_create_scene_source", 0),
         [["obs_brivo_create_scene_source", [2**32 - 1, "x", True, True, True]]], 0, 0),
    Case("sh.set_scene_source_always_center('s', 1)", answer("obs_brivo_set_scene_source_always_center", 0),
         [["obs_brivo_set_scene_source_always_center", ["s", True]]], 0, 0),
    Case("sh.crop_scene_source('s', 1, 2, 3, 4, 5)", "",
         [["obs_brivo_crop_scene_source", ["s", True, 2, 3, 4, 5]]], 1, 0),
    Case("sh.crop_scene_source('s', -999, -2, 0, 0, 0)", "",
         [["obs_brivo_crop_scene_source", ["s", False, -2, 0, 0, 0]]], 1, 0),
    Case("sh.set_scene_source_property_bool('s', 'p', 1)", "",
         [["obs_brivo_set_scene_source_property_bool", ["s", "p", True]]], 1, 0),
    Case("sh.set_scene_source_property_int('s', 'p', -2**63)", "",
         [["obs_brivo_set_scene_source_property_int", ["s", "p", -2**63]]], 1, 0),
    Case("sh.set_scene_source_property_str('s', 'p', b'')", "",
         [["obs_brivo_set_scene_source_property_str", ["s", "p", ""]]], 1, 0),
    Case("sh.set_scene_source_property_double('s', 'p', 0.1)", "",
         [["obs_brivo_set_scene_source_property_double", ["s", "p", 0.1]]], 1, 0),
    Case("sh.set_scene_source_pos('s', -5, 7)", "", [["obs_brivo_set_scene_source_pos", ["s", -5, 7]]], 1, 0),
    Case("sh.set_scene_source_scale('s', 1.5)", "", [["obs_brivo_set_scene_source_scale", ["s", 1.5]]], 1, 0),
    Case("sh.get_scene_source_psinfo('s')", text(PSINFO, b"10,20,0.5"), [[PSINFO, ["s", ANY, 32]]], "10,20,0.5", ""),
    Case("sh.get_scene_source_psinfo('s')", text(PSINFO, b"written", 0), [[PSINFO, ["s", ANY, 32]]], "", ""),
    Case("sh.get_scene_source_psinfo('s')", text(PSINFO, b"p" * 40), [[PSINFO, ["s", ANY, 32]]], "p" * 32, ""),
    Case("sh.get_scene_source_psinfo('s')", text(PSINFO, b"\xff"), [[PSINFO, ["s", ANY, 32]]],
         Raised("UnicodeDecodeError"), ""),
    Case("sh.recenter_scene_source('s')", "", [["obs_brivo_recenter_scene_source", ["s"]]], 1, 0),
    Case("sh.set_scene_source_visible('s', 2)", "", [["obs_brivo_set_scene_source_visible", ["s", False]]], 1, 0),
    # bytes are passed on as they are (the journal shows the byte that is not UTF-8 replaced)
    Case("sh.destroy_scene_source(b'a\\xffb')", "", [["obs_brivo_destroy_scene_source", ["a\ufffdb"]]], 1, 0),
    Case("sh.preview_scene(1, 0x7f00, 640, 360, 0, 1)", "",
         [["obs_brivo_preview_scene", [0x7f00, 640, 360, True, False, True]]], 1, 0),
    Case("sh.preview_scene(2, 0, 1, 2, 1, 2)", answer("obs_brivo_preview_scene", 0),
         [["obs_brivo_preview_scene", [0, 1, 2, False, True, False]]], 0, 0),
    Case("sh.set_scene_source_previewable('s', 1)", "",
         [["obs_brivo_set_scene_source_previewable", ["s", True]]], 1, 0),
    Case("sh.resize_scene_canvas(1920, 1080)", "", [["obs_brivo_resize_scene_canvas", [1920, 1080]]], 1, 0),
    Case("sh.get_scene_canvas_size()", text(CANVAS, b"1280,720"), [[CANVAS, [ANY, 128, False]]], "1280,720", ""),
    Case("sh.get_scene_canvas_size()", text(CANVAS, b"c" * 128), [[CANVAS, [ANY, 128, False]]], "c" * 128, ""),
    Case("sh.get_scene_canvas_size_debug()", text(CANVAS, b"1280,720,debug"), [[CANVAS, [ANY, 128, True]]],
         "1280,720,debug", ""),
    Case("sh.get_scene_canvas_size_debug()", text(CANVAS, b"x", 0), [[CANVAS, [ANY, 128, True]]], "", ""),
    Case("sh.list_desktops()", text(DESKTOPS, b"[1, 2]"), [[DESKTOPS, [ANY, 4096]]], "[1, 2]", ""),
    Case("sh.list_desktops()", text(DESKTOPS, b"d" * 4100), [[DESKTOPS, [ANY, 4096]]], "d" * 4096, ""),
    Case("sh.list_desktops()", text(DESKTOPS, b"[1]", 0), [[DESKTOPS, [ANY, 4096]]], "", ""),
]


def value_error(call, default=0):
    name = "Py_" + call[3:call.index("(")]
    return Refused(call, default, f"{name}: parse value error\n")


def args_error(call, default=0):
    name = "Py_" + call[3:call.index("(")]
    return Refused(call, default, f"{name}: parse args error\n")


REFUSED = [
    value_error("sh.create_scene_source(1, None, 0, 0, 0)"),
    args_error("sh.create_scene_source('x', 'n', 0, 0, 0)"),
    value_error("sh.set_scene_source_always_center(None, 1)"),
    args_error("sh.crop_scene_source('s', 1, 2)"),
    value_error("sh.set_scene_source_property_bool('s', None, 1)"),
    args_error("sh.set_scene_source_property_int('s', 'p', 2**63)"),
    value_error("sh.set_scene_source_property_str('s', 'p', None)"),
    value_error("sh.set_scene_source_property_str(None, None, None)"),
    value_error("sh.set_scene_source_property_double(1, 'p', 0.5)"),
    args_error("sh.set_scene_source_property_double('s', 'p', 'x')"),
    value_error("sh.set_scene_source_pos(5, 1, 2)"),
    args_error("sh.set_scene_source_scale('s')"),
    value_error("sh.get_scene_source_psinfo(None)", ""),
    args_error("sh.get_scene_source_psinfo()", ""),
    value_error("sh.recenter_scene_source('\\udc80')"),
    args_error("sh.set_scene_source_visible(b'x')"),
    value_error("sh.destroy_scene_source(1)"),
    args_error("sh.preview_scene(1, 2**63, 1, 2, 3, 4)"),
    value_error("sh.set_scene_source_previewable(bytearray(b's'), 1)"),
    args_error("sh.resize_scene_canvas(1.5, 2)"),
]


def test_each_function_calls_the_engine_and_converts_its_answer(stagehand):
    check_cases(stagehand, CASES)


def test_refused_arguments_give_the_default_and_one_message(stagehand):
    check_refused(stagehand, REFUSED)
