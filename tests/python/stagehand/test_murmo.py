"""The audio-file player: each function's engine call, result and default."""
from family_cases import Case, Refused, check_cases, check_refused


def answer(fn, value):
    return f"set_result({fn!r}, {value})"


def plain(name, value=None):
    fn = "obs_brivo_" + name
    if value is None:
        return Case(f"sh.{name}()", "", [[fn, []]], None, None)
    return Case(f"sh.{name}()", answer(fn, value), [[fn, []]], value, -1)


CASES = [
    plain("murmo_load", 2),
    plain("murmo_unload"),
    Case("sh.murmo_open('/a.mp3')", answer("obs_brivo_murmo_open", 1), [["obs_brivo_murmo_open", ["/a.mp3", False]]],
         1, -1),
    Case("sh.murmo_open(b'/a.mp3', 1)", "", [["obs_brivo_murmo_open", ["/a.mp3", True]]], 0, -1),
    Case("sh.murmo_open('/a.mp3', 2)", "", [["obs_brivo_murmo_open", ["/a.mp3", False]]], 0, -1),
    plain("murmo_close"),
    plain("murmo_pause"),
    plain("murmo_resume"),
    Case("sh.murmo_seek(42)", answer("obs_brivo_murmo_seek", -7), [["obs_brivo_murmo_seek", [42]]], -7, -1),
    Case("sh.murmo_loop(1)", "", [["obs_brivo_murmo_loop", [True]]], None, None),
    Case("sh.murmo_loop(0)", "", [["obs_brivo_murmo_loop", [False]]], None, None),
    plain("murmo_time", 13),
    plain("murmo_duration", 245),
    Case("sh.murmo_as_playback(True)", "", [["obs_brivo_murmo_as_playback", [True]]], None, None),
    Case("sh.murmo_as_playback(2)", "", [["obs_brivo_murmo_as_playback", [False]]], None, None),
    plain("murmo_fix"),
]

REFUSED = [
    Refused("sh.murmo_open(None)", -1, "Py_murmo_open: parse filepath error\n"),
    Refused("sh.murmo_open('\\udc80', 1)", -1, "Py_murmo_open: parse filepath error\n"),
    Refused("sh.murmo_open()", -1, "Py_murmo_open: parse args error\n"),
    Refused("sh.murmo_open('/a.mp3', 'loop')", -1, "Py_murmo_open: parse args error\n"),
    Refused("sh.murmo_seek('x')", -1, "Py_murmo_seek: parse args error\n"),
    Refused("sh.murmo_loop()", None, "Py_murmo_loop: parse args error\n"),
    Refused("sh.murmo_as_playback(None)", None, "Py_murmo_as_playback: parse args error\n"),
]


def test_each_function_calls_the_engine_and_converts_its_answer(stagehand):
    check_cases(stagehand, CASES)


def test_refused_arguments_give_the_default_and_one_message(stagehand):
    check_refused(stagehand, REFUSED)
