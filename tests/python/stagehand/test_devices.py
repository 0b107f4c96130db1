"""Devices, volumes and audio: each function's engine call, result and default, the initial values
of the getters' outputs, the lists' error lines and the denoise levels."""
from family_cases import ANY, Case, Raised, Refused, check_cases, check_refused


def answer(fn, value):
    return f"set_result({fn!r}, {value})"


def real(fn, value):
    return f"set_real({fn!r}, {value})"


VIDEO_LIST = "obs_brivo_list_video_devices"
RESOLUTIONS = "obs_brivo_list_video_resolutions"
AUDIO_LIST = "obs_brivo_list_audio_devices"
RESOLUTION = "obs_brivo_get_video_resolution"
BOOST = "obs_brivo_get_audio_boost"
VIDEO_ERROR, RESOLUTIONS_ERROR, AUDIO_ERROR = (
    "list video devices error\n", "list video resolutions error\n", "list audio devices error\n")
RESOLUTION_FAILED, BOOST_FAILED = "get video resolution failed\n", "get audio boost failed\n"


def listing(call, fn, args, data, error):
    return Case(call, f"set_bytes({fn!r}, {data!r})", [[fn, args]],
                data.decode() if data.isascii() else Raised("UnicodeDecodeError"), None, "", error)


CASES = [
    listing("sh.list_video_devices()", VIDEO_LIST, [ANY, 1024], b"[{'id': 'cam'}]", VIDEO_ERROR),
    listing("sh.list_video_devices()", VIDEO_LIST, [ANY, 1024], b"cam \xff", VIDEO_ERROR),
    Case("sh.list_video_devices()", answer(VIDEO_LIST, 5), [[VIDEO_LIST, [ANY, 1024]]], None, None,
         VIDEO_ERROR, VIDEO_ERROR),
    Case("sh.set_video_device('cam-1')", "", [["obs_brivo_set_video_device", ["cam-1"]]], None, None),
    listing("sh.list_video_resolutions()", RESOLUTIONS, [ANY, 1024], b"['640x480']", RESOLUTIONS_ERROR),
    listing("sh.list_video_resolutions()", RESOLUTIONS, [ANY, 1024], b"\xc3", RESOLUTIONS_ERROR),
    Case("sh.set_video_resolution(1280, 720)", "", [["obs_brivo_set_video_resolution", [1280, 720]]], None, None),
    # the outputs start at 0 and the text shows what they hold after the call, failed or not
    Case("sh.get_video_resolution()", "", [[RESOLUTION, [0, 0]]], "1280,720", "0,0", "", RESOLUTION_FAILED),
    Case("sh.get_video_resolution()", f"set_out({RESOLUTION!r}, None); " + answer(RESOLUTION, 1),
         [[RESOLUTION, [0, 0]]], "0,0", "0,0", RESOLUTION_FAILED, RESOLUTION_FAILED),
    Case("sh.get_video_resolution()", f"set_out({RESOLUTION!r}, [640, 480]); " + answer(RESOLUTION, 2),
         [[RESOLUTION, [0, 0]]], "640,480", "0,0", RESOLUTION_FAILED, RESOLUTION_FAILED),
    listing("sh.list_audio_devices(1)", AUDIO_LIST, [True, ANY, 1024], b"[{'id': 'mic'}]", AUDIO_ERROR),
    listing("sh.list_audio_devices(2)", AUDIO_LIST, [False, ANY, 1024], b"[{'id': 'speaker'}]", AUDIO_ERROR),
    listing("sh.list_audio_devices(0)", AUDIO_LIST, [False, ANY, 1024], b"\x80", AUDIO_ERROR),
    Case("sh.set_audio_device('mic', 1, 'Built-in')", "",
         [["obs_brivo_set_audio_device", ["mic", True, "Built-in"]]], None, None),
    Case("sh.set_audio_device(b'spk', 2, b'')", "", [["obs_brivo_set_audio_device", ["spk", False, ""]]], None, None),
    Case("sh.get_volume_level(1)", real("obs_brivo_get_volume_level", 0.5),
         [["obs_brivo_get_volume_level", [True]]], 0.5, 0.0),
    Case("sh.get_sys_volume('spk', 0)", answer("obs_brivo_get_sys_volume", 70),
         [["obs_brivo_get_sys_volume", ["spk", False]]], 70, -1),
    Case("sh.set_sys_volume('spk', 2, 30)", answer("obs_brivo_set_sys_volume", -3),
         [["obs_brivo_set_sys_volume", ["spk", False, 30]]], -3, -1),
    Case("sh.get_sys_mute('mic', 1)", answer("obs_brivo_get_sys_mute", 1),
         [["obs_brivo_get_sys_mute", ["mic", True]]], 1, -1),
    Case("sh.set_sys_mute('mic', 1, 2)", answer("obs_brivo_set_sys_mute", 4),
         [["obs_brivo_set_sys_mute", ["mic", True, False]]], 4, 0),
    Case("sh.is_playback_muted()", "", [["obs_brivo_is_playback_muted", []]], 1, 0),
    Case("sh.is_playback_muted()", answer("obs_brivo_is_playback_muted", 0), [["obs_brivo_is_playback_muted", []]],
         0, 0),
    Case("sh.set_playback_muted(1)", "", [["obs_brivo_set_playback_muted", [True]]], None, None),
    Case("sh.set_playback_muted(2)", "", [["obs_brivo_set_playback_muted", [False]]], None, None),
    Case("sh.is_mic_muted()", "", [["obs_brivo_is_mic_muted", []]], 1, 0),
    Case("sh.set_mic_muted(True)", "", [["obs_brivo_set_mic_muted", [True]]], None, None),
    # the four levels start at -1
    Case("sh.get_audio_boost('mic')", "", [[BOOST, ["mic", -1, -1, -1, -1]]], "0,-12,12,1", "-1,-1,-1,-1",
         "", BOOST_FAILED),
    Case("sh.get_audio_boost('mic')", f"set_out({BOOST!r}, [3, -6]); " + answer(BOOST, -2),
         [[BOOST, ["mic", -1, -1, -1, -1]]], "3,-6,-1,-1", "-1,-1,-1,-1", BOOST_FAILED, BOOST_FAILED),
    Case("sh.set_audio_boost('mic', 6)", answer("obs_brivo_set_audio_boost", 0),
         [["obs_brivo_set_audio_boost", ["mic", 6]]], 0, -1),
    Case("sh.get_volume_multiplier(0)", real("obs_brivo_get_volume_multiplier", 1.25),
         [["obs_brivo_get_volume_multiplier", [False]]], 1.25, 0.0),
    Case("sh.set_volume_multiplier(1, 0.75)", "", [["obs_brivo_set_volume_multiplier", [True, 0.75]]], None, None),
    Case("sh.set_denoise_level(-1)", "", [["obs_brivo_set_denoise_level", [-1]]], None, None),
    Case("sh.set_denoise_level(1)", "", [["obs_brivo_set_denoise_level", [1]]], None, None),
    Case("sh.get_denoise_level()", answer("obs_brivo_get_denoise_level", 1), [["obs_brivo_get_denoise_level", []]],
         1, -2),
]

DENOISE = "Py_set_denoise_level: denoise level must be either -1(off), 1(on)\n"


def refused(call, default, error):
    name = "Py_" + call[3:call.index("(")]
    return Refused(call, default, f"{name}: parse {error} error\n")


REFUSED = [
    Refused("sh.set_denoise_level(0)", None, DENOISE),
    Refused("sh.set_denoise_level(2)", None, DENOISE),
    Refused("sh.set_denoise_level(-2)", None, DENOISE),
    refused("sh.set_denoise_level('x')", None, "args"),
    refused("sh.set_video_device(None)", None, "device id"),
    refused("sh.set_video_device()", None, "args"),
    refused("sh.set_video_resolution(1)", None, "args"),
    refused("sh.list_audio_devices()", None, "args"),
    refused("sh.set_audio_device(None, 1, 'd')", None, "device id"),
    refused("sh.set_audio_device('m', 1, None)", None, "device desc"),
    refused("sh.set_audio_device('m', 1)", None, "args"),
    refused("sh.get_volume_level('x')", 0.0, "args"),
    refused("sh.get_sys_volume(None, 1)", 0, "device id"),
    refused("sh.get_sys_volume('x')", 0, "args"),
    refused("sh.set_sys_volume(None, 1, 5)", -1, "device id"),
    refused("sh.set_sys_volume('x', 1)", -1, "args"),
    refused("sh.get_sys_mute(None, 1)", -1, "device id"),
    refused("sh.set_sys_mute(None, 1, 1)", -1, "device id"),
    refused("sh.set_sys_mute('x', 1, 1.5)", -1, "args"),
    refused("sh.set_playback_muted()", None, "args"),
    refused("sh.set_mic_muted('x')", None, "args"),
    refused("sh.get_audio_boost(None)", "-1,-1,-1,-1", "device id"),
    refused("sh.get_audio_boost()", "-1,-1,-1,-1", "args"),
    refused("sh.set_audio_boost(None, 3)", -1, "device id"),
    refused("sh.set_audio_boost('m')", -1, "args"),
    refused("sh.get_volume_multiplier()", 1.0, "args"),
    refused("sh.set_volume_multiplier(1, 'x')", None, "args"),
]


def test_each_function_calls_the_engine_and_converts_its_answer(stagehand):
    check_cases(stagehand, CASES)


def test_refused_arguments_give_the_default_and_one_message(stagehand):
    check_refused(stagehand, REFUSED)
