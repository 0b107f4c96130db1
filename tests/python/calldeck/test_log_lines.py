"""Host texts in log lines: a text holding line feeds, carriage returns and backslashes, given to
every operation that writes it into a log line (and read back from the engine as device names),
leaves each log call one line, with the text escaped there and whole for the engine."""
import json

from calldeck_log import LINE, parse_log

FORGED = "x\n2026-01-01 00:00:00 [ERROR]: FORGED-LINE\r\\"
SHOWN = "x\\n2026-01-01 00:00:00 [ERROR]: FORGED-LINE\\r\\\\"

# export, argument types, arguments ("F" stands for the forged text, "W" for it as a local path)
OPERATIONS = [
    ("agora_join_channel", "s s s u", ["", "F", "F", 7]),
    ("agora_switch_channel", "s s", ["", "F"]),
    ("agora_register_local_user_account", "s s", ["F", "F"]),
    ("agora_join_channel_with_user_account", "s s s", ["", "F", "F"]),
    ("agora_get_user_info_by_user_account", "s", ["F"]),
    ("agora_set_encryption_mode", "s", ["F"]),
    ("agora_send_stream_message", "i s u", [3, "F", len(FORGED)]),
    ("agora_start_audio_mixing", "s b b i", ["F", True, False, 1]),
    ("agora_play_effect", "i s i d d i b", [1, "F", 0, 1.0, 0.0, 100, False]),
    ("agora_preload_effect", "i s", [1, "F"]),
    ("agora_start_audio_recording", "s i", ["F", 1]),
    ("agora_add_video_watermark", "s i i i i", ["W", 1, 2, 3, 4]),
    ("agora_set_live_transcoding", "i i i i b i i u u u i i i i i d i s s i i i i i i i",
     [640, 360, 800, 24, False, 48, 77, 0, 1, 7, 0, 0, 320, 180, 1, 1.0, 1, "F", "W",
      1, 2, 3, 4, 44100, 96, 2]),
    ("agora_set_device", "s i", ["F", 0]),
    ("agora_set_device", "s i", ["F", 1]),
]


def strings(value):
    """Every text in a journal value, parameter texts (JSON themselves) opened up too."""
    if isinstance(value, str):
        yield value
        if value.startswith("{"):
            yield from strings(json.loads(value))
    elif isinstance(value, dict):
        for item in value.values():
            yield from strings(item)
    elif isinstance(value, list):
        for item in value:
            yield from strings(item)


def test_host_and_device_texts_never_forge_a_log_line(run):
    r = run("""
        types = {"s": s, "i": i, "u": u, "b": b, "d": d}
        forged = %r
        devices = json.dumps([{"id": forged, "name": forged}]).encode()
        cd.force_log(False)
        cd.agora_init(b"app", 0)
        sim.rtcsim_set_auto(0)
        path, calls, chunks = log_files()[0], [], []

        def logged(step):
            start = os.path.getsize(path)
            step()
            with open(path, encoding="utf-8") as f:
                chunks.append(f.read()[start:])

        for name, argtypes, args in %r:
            fn = getattr(cd, name)
            fn.argtypes = [types[t] for t in argtypes.split()]
            sim.rtcsim_reset()
            sim.rtcsim_set_devices(0, devices)
            texts = {"F": forged, "W": "/" + forged}
            logged(lambda: fn(*[texts.get(a, a).encode() if isinstance(a, str) else a for a in args]))
            calls.append(journal())
        cd.agora_enum_device.argtypes = [C.c_char_p, i, i]
        buffer = C.create_string_buffer(4096)
        logged(lambda: cd.agora_enum_device(buffer, 4096, 0))
        logged(lambda: fire("onAudioDeviceStateChanged", forged, 1, 2))
        logged(lambda: fire("onVideoDeviceStateChanged", forged, 1, 2))
        done(calls=calls, chunks=chunks)
    """ % (FORGED, OPERATIONS))
    assert len(r["chunks"]) == len(OPERATIONS) + 3
    for chunk in r["chunks"]:
        lines = chunk.splitlines()
        assert lines and all(LINE.match(line) for line in lines), chunk
        assert not [message for _, message in parse_log(lines) if message.startswith("FORGED-LINE")], chunk
        assert any(SHOWN in message for _, message in parse_log(lines)), chunk
    for (name, _, args), calls in zip(OPERATIONS, r["calls"]):
        # The transcoding settings carry no watermark to the engine.
        sent = [FORGED if a == "F" else "/" + FORGED for a in args
                if a == "F" or (a == "W" and name != "agora_set_live_transcoding")]
        texts = list(strings([call[1] for call in calls]))
        assert sent and all(text in texts for text in sent), (name, calls)
    device_lines = [message for _, message in parse_log(r["chunks"][-3].splitlines())]
    assert "Video id:%s, name:%s" % (SHOWN, SHOWN) in device_lines
    assert ["INFO", "onAudioDeviceStateChanged callback, deviceId:%s, deviceType:1, deviceState:2" % SHOWN] in \
        parse_log(r["chunks"][-2].splitlines())
