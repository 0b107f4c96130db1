"""The quality, statistics, streaming and data-stream events, fired by the simulated engine: each
one's log line, the tuple its callable receives in Python mode and its event message (exact text,
priority) in socket mode; stream URLs hidden in the log and whole for the host; data-stream bytes
counted, escaped in the log and delivered unchanged."""
import json
import re

PUSH = "rtmp://user:pw@push.example.com/live/sk_live_7Qx2?sign=abc"
SHOWN = "rtmp://***"
WATERMARK = "https://user:pw@cdn.example.com/img.png?sign=abc"
SECRETS = ["sk_live_7Qx2", "sign=abc", "user:pw"]

# A message of 15 counted bytes holding a quotation mark, a backslash, a line feed and a NUL,
# followed in memory by bytes that are not part of it.
MESSAGE = b'say "hi"\\\n\x00tail'
MESSAGE_HEX = (MESSAGE + b"BEYOND").hex()

PROBE = {"state": 1, "uplinkReport": {"packetLossRate": 1, "jitter": 2, "availableBandwidth": 3000},
         "downlinkReport": {"packetLossRate": 4, "jitter": 5, "availableBandwidth": 4294967295},
         "rtt": 4000000000}

# event, engine arguments, log line, the callable's arguments, the message's data text
EVENTS = [
    ("onLastmileQuality", [3], "onLastmileQuality callback, quality:3", (3,), '{"quality":3}'),
    ("onLastmileProbeResult", [PROBE],
     "onLastmileProbeResult callback, state:1, uplinkPacketLossRate:1, uplinkJitter:2, "
     "uplinkAvailableBandwidth:3000, downlinkPacketLossRate:4, downlinkJitter:5, "
     "downlinkAvailableBandwidth:4294967295, rtt:4000000000",
     (1, 1, 2, 3000, 4, 5, 4294967295, 4000000000),
     '{"state":1,"uplinkPacketLossRate":1,"uplinkJitter":2,"uplinkAvailableBandwidth":3000,'
     '"downlinkPacketLossRate":4,"downlinkJitter":5,"downlinkAvailableBandwidth":4294967295,"rtt":4000000000}'),
    ("onStreamMessage", [1001, 3, "hello, world", 5],
     "onStreamMessage callback, uid:1001, streamId:3, data:hello, length:5",
     (1001, 3, "hello", 5), '{"uid":1001,"streamId":3,"data":"hello","length":5}'),
    ("onStreamMessage", [4000000000, 4, {"hex": MESSAGE_HEX}, len(MESSAGE)],
     'onStreamMessage callback, uid:4000000000, streamId:4, data:say "hi"\\\\\\n, length:15',
     (4000000000, 4, MESSAGE.decode(), 15),
     '{"uid":4000000000,"streamId":4,"data":"say \\"hi\\"\\\\\\n\\u0000tail","length":15}'),
    ("onStreamMessage", [1001, 5, "", 0], "onStreamMessage callback, uid:1001, streamId:5, data:, length:0",
     (1001, 5, "", 0), '{"uid":1001,"streamId":5,"data":"","length":0}'),
    ("onStreamMessage", [1001, 6, None, 0], "onStreamMessage callback, uid:1001, streamId:6, data:, length:0",
     (1001, 6, None, 0), '{"uid":1001,"streamId":6,"data":"","length":0}'),
    ("onStreamMessageError", [1001, 3, -5, 2, 1],
     "onStreamMessageError callback, uid:1001, streamId:3, code:-5, missed:2, cached:1",
     (1001, 3, -5, 2, 1), '{"uid":1001,"streamId":3,"code":-5,"missed":2,"cached":1}'),
    ("onRtmpStreamingStateChanged", [PUSH, 4, 1],
     "onRtmpStreamingStateChanged callback, url:%s, state:4, errorCode:1" % SHOWN,
     (PUSH, 4, 1), '{"url":"%s","state":4,"errCode":1}' % PUSH),
    ("onStreamPublished", [PUSH, 0], "onStreamPublished callback, url:%s, error:0" % SHOWN,
     (PUSH, 0), '{"url":"%s","error":0}' % PUSH),
    ("onStreamUnpublished", [PUSH], "onStreamUnpublished callback, url:%s" % SHOWN, (PUSH,),
     '{"url":"%s"}' % PUSH),
    ("onStreamUnpublished", [None], "onStreamUnpublished callback, url:", (None,), '{"url":""}'),
    ("onTranscodingUpdated", [], "onTranscodingUpdated callback", (), "{}"),
    ("onStreamInjectedStatus", [PUSH, 4000000000, 2],
     "onStreamInjectedStatus callback, url:%s, uid:4000000000, status:2" % SHOWN,
     (PUSH, 4000000000, 2), '{"url":"%s","uid":4000000000,"status":2}' % PUSH),
]

NETWORK_QUALITY = ("onNetworkQuality", [4000000000, 1, 6],
                   "onNetworkQuality callback, uid:4000000000, txQuality:1, rxQuality:6",
                   '{"uid":4000000000,"txQuality":1,"rxQuality":6}')

# The statistics events: engine arguments and their one DEBUG line.
STATISTICS = [
    ("onRtcStats", [{"duration": 4000000000, "txBytes": 2, "rxBytes": 3, "txAudioBytes": 4, "txVideoBytes": 5,
                     "rxAudioBytes": 6, "rxVideoBytes": 7, "txKBitRate": 65535, "rxKBitRate": 9,
                     "rxAudioKBitRate": 10, "txAudioKBitRate": 11, "rxVideoKBitRate": 12, "txVideoKBitRate": 13,
                     "lastmileDelay": 14, "txPacketLossRate": 15, "rxPacketLossRate": 16, "userCount": 17,
                     "cpuAppUsage": 1.5, "cpuTotalUsage": 0.25}],
     "onRtcStats callback, duration:4000000000, txBytes:2, rxBytes:3, txAudioBytes:4, txVideoBytes:5, "
     "rxAudioBytes:6, rxVideoBytes:7, txKBitRate:65535, rxKBitRate:9, rxAudioKBitRate:10, txAudioKBitRate:11, "
     "rxVideoKBitRate:12, txVideoKBitRate:13, lastmileDelay:14, txPacketLossRate:15, rxPacketLossRate:16, "
     "userCount:17, cpuAppUsage:1.500000, cpuTotalUsage:0.250000"),
    ("onLocalVideoStats", [{"sentBitrate": 1, "sentFrameRate": 2, "encoderOutputFrameRate": 3,
                            "rendererOutputFrameRate": 4, "targetBitrate": 5, "targetFrameRate": 6,
                            "qualityAdaptIndication": 7, "encodedBitrate": 8, "encodedFrameWidth": 9,
                            "encodedFrameHeight": 10, "encodedFrameCount": 11, "codecType": -12}],
     "onLocalVideoStats callback, sentBitrate:1, sentFrameRate:2, encoderOutputFrameRate:3, rendererOutputFrame:4, "
     "targetBitrate:5, targetFrameRate:6, qualityAdaptIndication:7, encodedBitrate:8, encodedFrameWidth:9, "
     "encodedFrameHeight:10, encodedFrameCount:11, codecType:-12"),
    ("onRemoteVideoStats", [{"uid": 4000000000, "delay": 2, "width": 3, "height": 4, "receivedBitrate": 5,
                             "decoderOutputFrameRate": 6, "rendererOutputFrameRate": 7, "packetLossRate": 8,
                             "rxStreamType": 1, "totalFrozenTime": 10, "frozenRate": 11}],
     "onRemoteVideoStats callback, uid:4000000000, delay:2, width:3, height:4, receivedBitrate:5, "
     "decoderOutputFrameRate:6, rendererOutputFrameRate:7, packetLossRate:8, rxStreamType:1\uff0c "
     "totalFrozenTime:10, fronzenRate:11"),
    ("onLocalAudioStats", [{"numChannels": 2, "sentSampleRate": 48000, "sentBitrate": 64}],
     "onLocalAudioStats callback, channels:2, sample_rate:48000, bitrate:64"),
    ("onRemoteAudioStats", [{"uid": 1001, "quality": 2, "networkTransportDelay": 3, "jitterBufferDelay": 4,
                             "audioLossRate": 5, "numChannels": 1, "receivedSampleRate": 44100,
                             "receivedBitrate": 48, "totalFrozenTime": 9, "frozenRate": -10}],
     "onRemoteAudioStats callback, uid:1001, quality:2, networkTransportDelay:3, jitterBufferDelay:4, "
     "audioLossRate:5, channels:1, rsample_rate:44100, rbitrate:48, totalFrozenTime:9, frozenRate:-10"),
]

ALL_FIRED = [[e[0], e[1]] for e in EVENTS] + [[NETWORK_QUALITY[0], NETWORK_QUALITY[1]]] + \
    [[s[0], s[1]] for s in STATISTICS]
NAMES = sorted({name for name, _ in ALL_FIRED})

FIRE = """
        events = %r
        fired = [fire(name, *args) for name, args in events]
""" % ALL_FIRED


def callback_lines(lines):
    return [line for line in lines if " callback" in line[1]]


def expected_lines():
    return ([["INFO", e[2]] for e in EVENTS] + [["DEBUG", NETWORK_QUALITY[2]]] +
            [["DEBUG", s[2]] for s in STATISTICS])


def assert_no_secret(*texts):
    for text in texts:
        for secret in SECRETS:
            assert secret not in text


def test_python_mode_calls_each_delivered_event_and_only_logs_the_rest(run):
    r = run("""
        calls = []
        for name in %r:
            register(name, lambda *args, name=name: calls.append([name, repr(args)]))
        cd.force_log(True)
        cd.agora_init(b"app", 0)
        sim.rtcsim_set_auto(0)
    """ % NAMES + FIRE + """
        done(fired=fired, calls=calls, log=open(log_files()[0], encoding="utf-8").read())
    """)
    assert r["fired"] == [0] * len(ALL_FIRED)
    assert r["calls"] == [[e[0], repr(e[3])] for e in EVENTS]
    assert callback_lines(r.console()) == expected_lines()
    assert not [m for lv, m in r.console() if lv == "WARN"]
    assert_no_secret(r.stdout, r["log"])


def test_socket_mode_sends_each_delivered_event_message(run):
    r = run("""
        listener = Listener()
        calls = []
        for name in %r:
            register(name, lambda *args, name=name: calls.append(name))
        cd.force_log(True)
        cd.agora_init(b"app", listener.port)
        sim.rtcsim_set_auto(0)
    """ % NAMES + FIRE + """
        texts = listener.wait(len(events) - 5) and listener.texts()
        done(fired=fired, texts=texts, calls=calls, log=open(log_files()[0], encoding="utf-8").read())
    """)
    assert r["fired"] == [0] * len(ALL_FIRED)
    assert r["calls"] == []
    sent = [(e[0], e[4], 1) for e in EVENTS] + [(NETWORK_QUALITY[0], NETWORK_QUALITY[3], 2)]
    texts = r["texts"]
    assert len(texts) == len(sent)
    for text, (name, data, priority) in zip(texts, sent):
        timestamp = re.search(r'"timestamp":(\d+)\}$', text).group(1)
        assert text == '{"fn":"%s","priority":%d,"data":%s,"timestamp":%s}' % (name, priority, data, timestamp)
    message = json.loads(texts[3])["data"]
    assert message["data"].encode() == MESSAGE and message["length"] == len(MESSAGE)
    assert callback_lines(r.console()) == expected_lines()
    assert_no_secret(r.stdout, r["log"])


def test_stream_urls_reach_the_engine_whole_and_no_log_holds_a_stream_key(run):
    r = run("""
        for name, args in [("agora_add_inject_stream_url", [s] + [i] * 8),
                           ("agora_remove_inject_stream_url", [s]),
                           ("agora_add_publish_stream_url", [s, b]),
                           ("agora_remove_publish_stream_url", [s]),
                           ("agora_add_video_watermark", [s, i, i, i, i])]:
            getattr(cd, name).restype, getattr(cd, name).argtypes = i, args
        url = %r.encode()
        cd.force_log(True)
        cd.agora_init(b"app", 0)
        sim.rtcsim_reset()
        results = [cd.agora_add_inject_stream_url(url, 640, 360, 30, 15, 400, 44100, 48, 1),
                   cd.agora_remove_inject_stream_url(url),
                   cd.agora_add_publish_stream_url(url, True),
                   cd.agora_remove_publish_stream_url(url),
                   cd.agora_add_video_watermark(%r.encode(), 1, 2, 3, 4)]
        done(results=results, calls=journal(), log=open(log_files()[0], encoding="utf-8").read())
    """ % (PUSH, WATERMARK))
    assert r["results"] == [0] * 5
    assert [call[1][0] for call in r["calls"][:4]] == [PUSH] * 4
    assert r["calls"][4][1][0]["url"] == WATERMARK
    assert ["INFO", "AddPublishStreamUrl Args:[url:%s], [bTranscodingEnabled:1]" % SHOWN] in r.console()
    assert ["INFO", "AddVideoWatermark Args:[url:https://***], [pos:1,2,3,4]"] in r.console()
    assert_no_secret(r.stdout, r["log"])


# Bytes a peer may send: valid 2-, 3- and 4-byte sequences, a stray 0xff, an overlong NUL, a
# surrogate, a NUL in the middle and a 4-byte sequence cut at the end.
PEER_BYTES = [b"caf\xc3\xa9", b"\xe2\x82\xac", b"\xf0\x9f\x98\x80", b"\xff", b"\xc0\x80", b"\xed\xa0\x80",
              b"a\x00b", b"ab\xf0\x9f\x98", b"\x08\x96\x01\x12\xff\x00\xc3"]


def test_event_messages_are_utf8_with_each_ill_formed_subpart_replaced(run):
    r = run("""
        listener = Listener()
        cd.agora_init(b"app", listener.port)
        sim.rtcsim_set_auto(0)
        for data in %r:
            fire("onStreamMessage", 1001, 3, {"hex": data.hex()}, len(data))
            fire("onWarning", 8, {"hex": data.hex()})
        listener.wait(2 * len(%r))
        done(raw=listener.raw().hex())
    """ % (PEER_BYTES, PEER_BYTES))
    raw, bodies = bytes.fromhex(r["raw"]), []
    while raw:
        length = int.from_bytes(raw[:4], "little")
        bodies.append(raw[4:4 + length])
        raw = raw[4 + length:]
    assert len(bodies) == 2 * len(PEER_BYTES)
    for data, stream, warning in zip(PEER_BYTES, bodies[::2], bodies[1::2]):
        message = json.loads(stream)  # json.loads on bytes requires UTF-8
        assert message["data"]["data"] == data.decode("utf-8", "replace")
        assert message["data"]["length"] == len(data)
        assert json.loads(warning)["data"]["msg"] == data.split(b"\x00")[0].decode("utf-8", "replace")


def test_python_mode_gives_the_texts_socket_mode_sends(run):
    # The callable's texts are the event message's: each ill-formed subpart as U+FFFD, every
    # counted byte of a data-stream message (zero bytes too), the engine's byte count as length.
    r = run("""
        calls = []
        register("onStreamMessage", lambda *args: calls.append(list(args)))
        register("onWarning", lambda *args: calls.append(list(args)))
        os.dup2(os.open(os.devnull, os.O_WRONLY), 1)  # the console lines hold the raw bytes
        cd.force_log(True)
        cd.agora_init(b"app", 0)
        sim.rtcsim_set_auto(0)
        for data in %r:
            fire("onStreamMessage", 1001, 3, {"hex": data.hex()}, len(data))
            fire("onWarning", 8, {"hex": data.hex()})
        fire("onStreamMessage", 1001, 3, None, 4)
        done(calls=calls, warnings=[m for lv, m in log() if m.startswith("Error Occur")])
    """ % (PEER_BYTES,))
    expected = []
    for data in PEER_BYTES:
        expected += [[1001, 3, data.decode("utf-8", "replace"), len(data)],
                     [8, data.split(b"\x00")[0].decode("utf-8", "replace")]]
    assert r["calls"] == expected + [[1001, 3, None, 0]]
    assert r["warnings"] == []
