"""The audio events through libcalldeck and the simulated engine: each event's log line, the
tuple its Python callable receives, and the exact event message on the local event socket."""
import json
import re

import pytest

# The speakers text of three speakers: the list with a backslash before each quotation mark.
THREE = r'[{\"uid\":1,\"vol\":20}, {\"uid\":4294967295,\"vol\":4294967295}, {\"uid\":3,\"vol\":0}]'

# event, engine arguments, log line, Python tuple, message data (exact text), priority
CASES = [
    ("onAudioQuality", [4000000000, 3, 65535, 65535],
     ["INFO", "onAudioQuality callback, uid:4000000000, quality:3, delay:65535, lost:65535"],
     [4000000000, 3, 65535, 65535], '{"uid":4000000000,"quality":3,"delay":65535,"lost":65535}', 1),
    ("onLocalAudioStateChanged", [3, 1],
     ["INFO", "onLocalAudioStateChanged callback, state:3, error:1"],
     [3, 1], '{"state":3,"error":1}', 1),
    ("onRemoteAudioStateChanged", [7, 2, 5, -1],
     ["INFO", "onRemoteAudioStateChanged callback, uid:7, state:2, reason:5, elapsed:-1"],
     [7, 2, 5, -1], '{"uid":7,"state":2,"reason":5,"elapsed":-1}', 1),
    ("onAudioVolumeIndication",
     [[{"uid": 1, "volume": 20}, {"uid": 4294967295, "volume": 4294967295}, {"uid": 3, "volume": 0}], 3, 77],
     ["DEBUG", "onAudioVolumeIndication(%s), [77]" % THREE], [THREE, 77],
     '{"speakers":"%s","totalVolume":77}' % THREE, 1),
    ("onAudioVolumeIndication", [[{"uid": 5, "volume": 6}], 1, 6],
     ["DEBUG", r'onAudioVolumeIndication([{\"uid\":5,\"vol\":6}]), [6]'],
     [r'[{\"uid\":5,\"vol\":6}]', 6], r'{"speakers":"[{\"uid\":5,\"vol\":6}]","totalVolume":6}', 1),
    ("onAudioVolumeIndication", [[], 0, 0],
     ["DEBUG", "onAudioVolumeIndication([]), [0]"], ["[]", 0], '{"speakers":"[]","totalVolume":0}', 1),
    ("onAudioVolumeIndication", [None, 2, -3],
     ["DEBUG", "onAudioVolumeIndication([]), [-3]"], ["[]", -3], '{"speakers":"[]","totalVolume":-3}', 1),
    ("onActiveSpeaker", [4294967295],
     ["INFO", "onActiveSpeaker callback, uid:4294967295"], [4294967295], '{"uid":4294967295}', 1),
    ("onUserMuteAudio", [9, True],
     ["INFO", "onUserMuteAudio callback, uid:9, muted:1"], [9, 1], '{"uid":9,"muted":true}', 1),
    ("onUserMuteAudio", [9, False],
     ["INFO", "onUserMuteAudio callback, uid:9, muted:0"], [9, 0], '{"uid":9,"muted":false}', 1),
    ("onAudioDeviceStateChanged", ['mic "A"', 1, 2],
     ["INFO", 'onAudioDeviceStateChanged callback, deviceId:mic "A", deviceType:1, deviceState:2'],
     ['mic "A"', 1, 2], '{"deviceId":"mic \\"A\\"","deviceType":1,"deviceState":2}', 1),
    ("onAudioDeviceStateChanged", [None, 0, 8],
     ["INFO", "onAudioDeviceStateChanged callback, deviceId:, deviceType:0, deviceState:8"],
     [None, 0, 8], '{"deviceId":"","deviceType":0,"deviceState":8}', 1),
    ("onAudioDeviceVolumeChanged", [1, 150, True],
     ["INFO", "onAudioDeviceVolumeChanged callback, deviceType:1, vol:150, muted:1"],
     [1, 150, 1], '{"deviceType":1,"volume":150,"muted":true}', 1),
    ("onAudioMixingFinished", [], ["INFO", "onAudioMixingFinished callback"], [], "{}", 1),
    ("onAudioMixingStateChanged", [714, 701],
     ["INFO", "onAudioMixingStateChanged callback, state:714, errorCode:701"],
     [714, 701], '{"state":714,"errorCode":701}', 1),
    ("onRemoteAudioMixingBegin", [], ["INFO", "onRemoteAudioMixingBegin callback"], [], "{}", 1),
    ("onRemoteAudioMixingEnd", [], ["INFO", "onRemoteAudioMixingEnd callback"], [], "{}", 1),
    ("onAudioEffectFinished", [-3],
     ["INFO", "onAudioEffectFinished callback, soundId:-3"], [-3], '{"soundId":-3}', 1),
    ("onFirstRemoteAudioDecoded", [12, 340],
     ["INFO", "onFirstRemoteAudioDecoded callback, uid:12, elapsed:340"], [12, 340],
     '{"uid":12,"elapsed":340}', 1),
    ("onFirstLocalAudioFrame", [-1],
     ["INFO", "onFirstLocalAudioFrame callback, elapsed:4294967295"], [-1], '{"elapsed":-1}', 2),
    ("onFirstRemoteAudioFrame", [12, 341],
     ["INFO", "onFirstRemoteAudioFrame callback, uid:12, elapsed:341"], [12, 341],
     '{"uid":12,"elapsed":341}', 2),
    ("onLocalPublishFallbackToAudioOnly", [True],
     ["INFO", "onLocalPublishFallbackToAudioOnly callback, isFallbackOrRecover:1"], [1],
     '{"isFallbackOrRecover":true}', 1),
    ("onRemoteSubscribeFallbackToAudioOnly", [8, False],
     ["INFO", "onRemoteSubscribeFallbackToAudioOnly callback, uid:8, isFallbackOrRecover:0"], [8, 0],
     '{"uid":8,"isFallbackOrRecover":false}', 1),
]

# The child's part: the cases as (event, arguments), and firing them one after the other.
CHILD_CASES = """
        import json
        cases = json.loads(%r)
""" % json.dumps([[c[0], c[1]] for c in CASES])
FIRE_ALL = """
        fired = [fire(event, *args) for event, args in cases]
        sim.rtcsim_wait_idle(5000)
"""
LOG_LINES = [case[2] for case in CASES]


def test_python_mode_calls_each_callable_with_its_tuple(run):
    r = run(CHILD_CASES + """
        calls = []
        for name in {event for event, _ in cases}:
            register(name, lambda *args, name=name: calls.append([name, list(args)]))
        cd.force_log(True)
        cd.agora_init(b"app", 0)
        sim.rtcsim_set_auto(0)
    """ + FIRE_ALL + """
        done(fired=fired, calls=calls)
    """)
    assert r["fired"] == [0] * len(CASES)
    assert r["calls"] == [[event, values] for event, _, _, values, _, _ in CASES]
    assert r.console()[-len(CASES):] == LOG_LINES


def test_socket_mode_sends_each_event_message(run):
    r = run(CHILD_CASES + """
        listener = Listener()
        cd.force_log(True)
        cd.agora_init(b"app", listener.port)
        sim.rtcsim_set_auto(0)
        wait_for(lambda: listener.connections() == 1)
    """ + FIRE_ALL + """
        done(fired=fired, texts=listener.wait(len(cases)) and listener.texts())
    """)
    assert r["fired"] == [0] * len(CASES)
    assert len(r["texts"]) == len(CASES)
    for text, (event, _, _, _, data, priority) in zip(r["texts"], CASES):
        timestamp = re.search(r'"timestamp":(\d+)}$', text).group(1)
        assert text == '{"fn":"%s","priority":%d,"data":%s,"timestamp":%s}' % (
            event, priority, data, timestamp)
    assert r.console()[-len(CASES):] == LOG_LINES


@pytest.mark.parametrize("speakers", [
    [],
    [{"uid": 4294967295, "volume": 2147483648}],
    [{"uid": 1, "volume": 2}, {"uid": 3, "volume": 4}, {"uid": 5, "volume": 6}],
])
def test_volume_indication_message_decodes_to_the_list_and_carries_the_logged_text(run, speakers):
    r = run("""
        listener = Listener()
        cd.force_log(True)
        cd.agora_init(b"app", listener.port)
        sim.rtcsim_set_auto(0)
        wait_for(lambda: listener.connections() == 1)
        fire("onAudioVolumeIndication", %s, %d, 9)
        done(text=listener.wait(1) and listener.texts()[0])
    """ % (json.dumps(speakers), len(speakers)))
    data = json.loads(r["text"])["data"]
    assert json.loads(data["speakers"]) == [{"uid": s["uid"], "vol": s["volume"]} for s in speakers]
    assert data["speakers"].count(", ") == max(len(speakers) - 1, 0)
    logged = re.fullmatch(r"onAudioVolumeIndication\((.*)\), \[9\]", r.console()[-1][1]).group(1)
    between = re.search(r'"speakers":"(.*)","totalVolume"', r["text"]).group(1)
    assert between == logged
