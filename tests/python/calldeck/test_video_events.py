"""The video events, fired by the simulated engine: each one's log line, the tuple its callable
receives in Python mode, and its event message (exact text, priority) in socket mode."""
import json
import re

DEVICE = 'usb:0x8020 "FaceTime HD"'

# event, engine arguments, log line, the callable's arguments (repr), the message's data, priority
EVENTS = [
    ("onVideoStopped", [], "onVideoStopped callback", "()", "{}", 1),
    ("onFirstLocalVideoFrame", [640, 360, 120],
     "onFirstLocalVideoFrame callback, width:640, height:360, elapsed:120",
     "(640, 360, 120)", '{"width":640,"height":360,"elapsed":120}', 2),
    ("onFirstRemoteVideoDecoded", [4000000000, 640, 360, 50],
     "onFirstRemoteVideoDecoded callback, uid:4000000000, width:640, height:360, elapsed:50",
     "(4000000000, 640, 360, 50)", '{"uid":4000000000,"width":640,"height":360,"elapsed":50}', 2),
    ("onFirstRemoteVideoFrame", [1001, 1280, 720, -1],
     "onFirstRemoteVideoFrame callback, uid:1001, width:1280, height:720, elapsed:-1",
     "(1001, 1280, 720, -1)", '{"uid":1001,"width":1280,"height":720,"elapsed":-1}', 2),
    ("onUserMuteVideo", [1001, True], "onUserMuteVideo callback, uid:1001, muted:1",
     "(1001, 1)", '{"uid":1001,"muted":true}', 1),
    ("onUserMuteVideo", [2147483648, False], "onUserMuteVideo callback, uid:2147483648, muted:0",
     "(2147483648, 0)", '{"uid":2147483648,"muted":false}', 1),
    ("onUserEnableVideo", [1001, True], "onUserEnableVideo callback, uid:1001, enabled:1",
     "(1001, 1)", '{"uid":1001,"enabled":true}', 1),
    ("onCameraReady", [], "onCameraReady callback", "()", "{}", 1),
    ("onCameraFocusAreaChanged", [1, 2, 3, 4],
     "onCameraFocusAreaChanged callback, x:1, y:2, width:3, height:4",
     "(1, 2, 3, 4)", '{"x":1,"y":2,"width":3,"height":4}', 1),
    ("onCameraExposureAreaChanged", [-5, 6, 7, 8],
     "onCameraExposureAreaChanged callback, x:-5, y:6, width:7, height:8",
     "(-5, 6, 7, 8)", '{"x":-5,"y":6,"width":7,"height":8}', 1),
    ("onVideoDeviceStateChanged", [DEVICE, 2, 1],
     "onVideoDeviceStateChanged callback, deviceId:%s, deviceType:2, deviceState:1" % DEVICE,
     repr((DEVICE, 2, 1)), '{"deviceId":%s,"deviceType":2,"deviceState":1}' % json.dumps(DEVICE), 1),
    ("onVideoDeviceStateChanged", [None, 1, 0],
     "onVideoDeviceStateChanged callback, deviceId:, deviceType:1, deviceState:0",
     "(None, 1, 0)", '{"deviceId":"","deviceType":1,"deviceState":0}', 1),
    ("onLocalVideoStateChanged", [2, 3], "onLocalVideoStateChanged callback, localVideoState:2, error:3",
     "(2, 3)", '{"localVideoState":2,"error":3}', 1),
    ("onVideoSizeChanged", [1001, 640, 360, 90],
     "onVideoSizeChanged callback, uid:1001, width:640, height:360, rotation:90",
     "(1001, 640, 360, 90)", '{"uid":1001,"width":640,"height":360,"rotation":90}', 1),
    ("onRemoteVideoStateChanged", [1001, 2, 1, 300],
     "onRemoteVideoStateChanged callback, uid:1001, state:2, reason:1, elapsed:300",
     "(1001, 2, 1, 300)", '{"uid":1001,"state":2,"reason":1,"elapsed":300}', 1),
    ("onUserEnableLocalVideo", [3000000000, False],
     "onUserEnableLocalVideo callback, uid:3000000000, enabled:0",
     "(3000000000, 0)", '{"uid":3000000000,"enabled":false}', 1),
    ("onMediaEngineLoadSuccess", [], "onMediaEngineLoadSuccess callback", "()", "{}", 1),
    ("onMediaEngineStartCallSuccess", [], "onMediaEngineStartCallSuccess callback", "()", "{}", 1),
]

FIRE = """
        events = %r
        fired = [fire(name, *args) for name, args in events]
""" % [[e[0], e[1]] for e in EVENTS]


def event_lines(log):
    return [line for line in log if " callback" in line[1]]


def test_python_mode_calls_each_callable_with_its_tuple(run):
    r = run("""
        calls = []
        for name in sorted({e[0] for e in %r}):
            register(name, lambda *args, name=name: calls.append([name, repr(args)]))
        cd.force_log(False)
        cd.agora_init(b"app", 0)
        sim.rtcsim_set_auto(0)
    """ % [[e[0]] for e in EVENTS] + FIRE + """
        done(fired=fired, calls=calls, log=log())
    """)
    assert r["fired"] == [0] * len(EVENTS)
    assert r["calls"] == [[e[0], e[3]] for e in EVENTS]
    assert event_lines(r["log"]) == [["INFO", e[2]] for e in EVENTS]
    assert not [m for lv, m in r["log"] if lv == "WARN"]


def test_socket_mode_sends_each_event_message(run):
    r = run("""
        listener = Listener()
        cd.force_log(False)
        cd.agora_init(b"app", listener.port)
        sim.rtcsim_set_auto(0)
    """ + FIRE + """
        done(fired=fired, texts=listener.wait(len(events)) and listener.texts(), log=log())
    """)
    assert r["fired"] == [0] * len(EVENTS)
    texts = r["texts"]
    assert len(texts) == len(EVENTS)
    for text, (name, _, _, _, data, priority) in zip(texts, EVENTS):
        timestamp = re.search(r'"timestamp":(\d+)\}$', text).group(1)
        assert text == '{"fn":"%s","priority":%d,"data":%s,"timestamp":%s}' % (
            name, priority, data, timestamp)
        assert json.loads(text)["data"] == json.loads(data)
    assert event_lines(r["log"]) == [["INFO", e[2]] for e in EVENTS]
