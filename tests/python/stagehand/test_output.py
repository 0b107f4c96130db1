"""Recording, streaming and the keyed settings: each function's engine call, result and default,
the stream settings with and without authentication, the encoder reloads, and the credentials
never leaving the module other than to the engine."""
from family_cases import Case, Refused, check_cases, check_refused, run_cases


def answer(fn, value):
    return f"set_result({fn!r}, {value})"


def plain(name, fn, value=None):
    if value is None:
        return Case(f"sh.{name}()", "", [[fn, []]], None, None)
    return Case(f"sh.{name}()", answer(fn, value), [[fn, []]], value, -1)


URL, KEY = "rtmp://live.example/app", "k3y"
CONFIG = "obs_brivo_config_stream_settings"
STREAM, RECORD = "obs_brivo_reload_stream_encoder_json", "obs_brivo_reload_record_encoder_json"


def config(args, engine_args, result=0):
    return Case(f"sh.config_stream_settings({URL!r}, {KEY!r}, {args})", answer(CONFIG, result),
                [[CONFIG, [URL, KEY] + engine_args]], result, -1)


def reload_both(stream_answer, record_answer, reloads, result):
    return Case("sh.reload_encoder_json('s.json', 0, '{}', 1)",
                answer(STREAM, stream_answer) + "; " + answer(RECORD, record_answer),
                [[STREAM, ["s.json", 0]], [RECORD, ["{}", 1]]][:reloads], result, 0)


CASES = [
    plain("start_recording", "obs_brivo_start_recording", 3),
    plain("stop_recording", "obs_brivo_stop_recording"),
    plain("start_mic_rendering", "obs_brivo_start_mic_rendering"),
    plain("stop_mic_rendering", "obs_brivo_stop_mic_rendering"),
    # without authentication the user name and password are null, whatever was given
    config("0", [0, None, None], -5),
    config("0, None, None", [0, None, None]),
    config("0, 'user', 'pw'", [0, None, None]),
    config("1, 'user', 'pw'", [1, "user", "pw"], 1),
    config("2, 'user', 'pw'", [2, "user", "pw"]),
    config("-1, b'', b''", [-1, "", ""]),
    plain("start_streaming", "obs_brivo_start_streaming", -2),
    plain("stop_streaming", "obs_brivo_stop_streaming"),
    plain("force_stop_streaming", "obs_brivo_force_stop_streaming"),
    Case("sh.SendSyncMessage('onCuePoint', 'v')", "",
         [["obs_brivo_send_sync_message", ["onCuePoint", "v", 3]]], 0, 0),
    Case("sh.SendSyncMessageAmfT('f', b'v', 8)", "", [["obs_brivo_send_sync_message", ["f", "v", 8]]], 0, 0),
    Case("sh.SendRtmpStreamText('hello', 2)", "", [["obs_brivo_send_sync_text", ["hello", 2]]], 0, 0),
    Case("sh.start_streaming_and_recording(1, 2)", answer("obs_brivo_start_streaming_and_recording", 5),
         [["obs_brivo_start_streaming_and_recording", [True, False]]], 5, -1),
    Case("sh.start_streaming_and_recording(0, True)", "",
         [["obs_brivo_start_streaming_and_recording", [False, True]]], 0, -1),
    plain("stop_streaming_and_recording", "obs_brivo_stop_streaming_and_recording"),
    plain("get_stream_state", "obs_brivo_get_stream_state", 2),
    plain("get_record_state", "obs_brivo_get_record_state", 4),
    Case("sh.reload_record_encoder_json('{}', 1)", answer(RECORD, -4), [[RECORD, ["{}", 1]]], -4, -1),
    Case("sh.reload_stream_encoder_json('enc.json', 0)", answer(STREAM, 6), [[STREAM, ["enc.json", 0]]], 6, -1),
    # 1 when either reload succeeds; the record reload runs only after the stream reload failed
    reload_both(0, -1, 1, 1),
    reload_both(-1, 0, 2, 1),
    reload_both(2, -1, 2, 0),
    Case("sh.set_rtmp_stream_drop_threshold(-1, 7)", "",
         [["obs_brivo_set_rtmp_stream_drop_threshold", [2**32 - 1, 7]]], 1, 1),
    Case("sh.set_int(0, 30)", "", [["obs_brivo_set_int", [0, 30, False]]], None, None),
    Case("sh.set_int(0, 30, 1)", "", [["obs_brivo_set_int", [0, 30, True]]], None, None),
    Case("sh.set_int(2, -5, 2)", "", [["obs_brivo_set_int", [2, -5, False]]], None, None),
    Case("sh.set_string(7, '/tmp/rec')", "", [["obs_brivo_set_string", [7, "/tmp/rec", False]]], None, None),
    Case("sh.set_string(7, 'bücher', 1, 'punycode')", "", [["obs_brivo_set_string", [7, "bcher-kva", True]]],
         None, None),
    Case("sh.set_string(16, b'k', 0, 'no-such-codec')", "", [["obs_brivo_set_string", [16, "k", False]]],
         None, None),
    Case("sh.set_float(39, 0.25)", "", [["obs_brivo_set_float", [39, 0.25, False]]], None, None),
    Case("sh.set_float(39, 2, 1)", "", [["obs_brivo_set_float", [39, 2.0, True]]], None, None),
    Case("sh.set_bool(sh.KEY_CAPTURE_CURSOR, 2)", "", [["obs_brivo_set_bool", [3, False, False]]], None, None),
    Case("sh.set_bool(3, 1, 1)", "", [["obs_brivo_set_bool", [3, True, True]]], None, None),
]


def refused(call, default, error):
    name = "Py_" + call[3:call.index("(")]
    return Refused(call, default, f"{name}: parse {error} error\n")


REFUSED = [
    refused("sh.config_stream_settings('u', 'k')", -1, "args"),
    refused("sh.config_stream_settings(None, 'k', 0)", -1, "url"),
    refused("sh.config_stream_settings('u', None, 0)", -1, "key"),
    refused("sh.config_stream_settings('u', 'k', 1)", -1, "username"),
    refused("sh.config_stream_settings('u', 'k', 1, None, 'p')", -1, "username"),
    refused("sh.config_stream_settings('u', 'k', 1, 'x')", -1, "passwd"),
    refused("sh.config_stream_settings('u', 'k', 1, 'x', 5)", -1, "passwd"),
    refused("sh.SendSyncMessage(None, 'v')", -1, "param1"),
    refused("sh.SendSyncMessage('f', None)", -1, "param2"),
    refused("sh.SendSyncMessage('f')", -1, "args"),
    refused("sh.SendSyncMessageAmfT('f', 'v')", -1, "args"),
    refused("sh.SendSyncMessageAmfT('f', 1, 2)", -1, "param2"),
    Refused("sh.SendRtmpStreamText(None, 1)", -1, "Py_SendSyncTextAmfT: parse param1 error\n"),
    Refused("sh.SendRtmpStreamText('x')", -1, "Py_SendSyncTextAmfT: parse args error\n"),
    refused("sh.start_streaming_and_recording(1)", -1, "args"),
    refused("sh.reload_record_encoder_json(None, 0)", -1, "filename_or_json"),
    refused("sh.reload_stream_encoder_json('x')", -1, "args"),
    refused("sh.reload_stream_encoder_json(b'x', None)", -1, "args"),
    # both texts are converted before either reload runs
    refused("sh.reload_encoder_json(None, 0, 'r', 0)", 0, "stream_filename_or_json"),
    refused("sh.reload_encoder_json('s', 0, None, 0)", 0, "record_filename_or_json"),
    refused("sh.reload_encoder_json('s', 0, 'r')", 0, "args"),
    refused("sh.set_rtmp_stream_drop_threshold('a', 1)", 1, "args"),
    refused("sh.set_int(1)", None, "args"),
    refused("sh.set_int(1, 2**31)", None, "args"),
    refused("sh.set_string(1, None)", None, "value"),
    refused("sh.set_string(1, 'bücher', 0, 'ascii')", None, "value"),
    refused("sh.set_string('k', 'v')", None, "args"),
    refused("sh.set_float(1, 'x')", None, "args"),
    refused("sh.set_bool(1)", None, "args"),
]


def test_each_function_calls_the_engine_and_converts_its_answer(stagehand):
    check_cases(stagehand, CASES)


def test_refused_arguments_give_the_default_and_one_message(stagehand):
    check_refused(stagehand, REFUSED)


SECRETS = ["rtmp://secret.example/app", "secret-stream-key", "secret-user", "secret-password"]


def test_stream_credentials_reach_only_the_engine(stagehand):
    url, key, user, password = (repr(s) for s in SECRETS)
    calls = [
        f"sh.config_stream_settings({url}, {key}, 1, {user}, {password})",
        f"sh.config_stream_settings({url}, {key}, 1, {user})",
        f"sh.config_stream_settings({url}, {key}, 1, None, {password})",
        f"sh.config_stream_settings({url}, {key}, 1, {user}, None)",
        f"sh.config_stream_settings({url}, None, 0, {user}, {password})",
        f"sh.config_stream_settings({url}, {key}, 'x', {user}, {password})",
        f"sh.set_string(sh.KEY_STREAM_KEY, {key})",
        f"sh.set_string(sh.KEY_STREAM_PASSWORD, {password}, 0, 'no-such-codec')",
    ]
    run = run_cases(stagehand, [(call, "") for call in calls], whole_run=True)
    seen = run.value
    assert not any(secret in run.stdout + run.stderr for secret in SECRETS)
    assert seen[0]["calls"] == [[CONFIG, SECRETS[:2] + [1] + SECRETS[2:]]]
    for case in seen:
        assert not any(secret in case["out"] for secret in SECRETS), case
