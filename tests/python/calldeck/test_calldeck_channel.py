"""The channel exports and the channel and connection events of libcalldeck: every function's
argument line, engine call and result handling, and every event's log line, Python tuple and
event message, each table run in one fresh interpreter."""
import json

# label, call, argument line (None: the operation writes none), result-line name,
# journal entry of the one engine call.
OPERATIONS = [
    ("profile", "agora_set_channel_profile(1)", "SetChannelProfile Args:1", "SetChannelProfile",
     ["setChannelProfile", [1]]),
    ("role", "agora_set_client_role(2)", "SetClientRole Args:2", "SetClientRole", ["setClientRole", [2]]),
    ("join", "agora_join_channel(b'tok-secret', b'room1', b'info1', 7)",
     "JoinChannel Args:[channel:room1], [info:info1], [uid:7]", "JoinChannel",
     ["joinChannel", ["tok-secret", "room1", "info1", 7]]),
    ("join null texts", "agora_join_channel(None, b'room1', None, 7)",
     "JoinChannel Args:[channel:room1], [info:(null)], [uid:7]", "JoinChannel",
     ["joinChannel", [None, "room1", None, 7]]),
    ("leave", "agora_leave_channel()", None, "LeaveChannel", ["leaveChannel", []]),
    ("renew", "agora_renew_token(b'tok-secret')", "RenewToken Args:", "RenewToken", ["renewToken", ["tok-secret"]]),
    ("web interop on", "agora_enable_web_sdk_interoperability(True)", "EnableWebSdkInteroperability Args:1",
     "EnableWebSdkInteroperability",
     ["params.setParameters",
      ['{"rtc.video.web_h264_interop_enable":true,"che.video.web_h264_interop_enable":true}']]),
    ("web interop off", "agora_enable_web_sdk_interoperability(False)", "EnableWebSdkInteroperability Args:0",
     "EnableWebSdkInteroperability",
     ["params.setParameters",
      ['{"rtc.video.web_h264_interop_enable":false,"che.video.web_h264_interop_enable":false}']]),
    ("echo start", "agora_run_echo_test(True)", None, "StartEchoTest", ["startEchoTest", []]),
    ("echo stop", "agora_run_echo_test(False)", None, "StopEchoTest", ["stopEchoTest", []]),
    ("lastmile on", "agora_run_lastmile_test(True)", None, "EnableLastmileTest", ["enableLastmileTest", []]),
    ("lastmile off", "agora_run_lastmile_test(False)", None, "DisableLastmileTest", ["disableLastmileTest", []]),
    ("secret", "agora_set_encryption_secret(b'enc-secret')", "SetEncryptionSecret Args:", "SetEncryptionSecret",
     ["setEncryptionSecret", ["enc-secret"]]),
    ("mode", "agora_set_encryption_mode(b'aes-128-xts')", "SetEncryptionMode Args:aes-128-xts",
     "SetEncryptionMode", ["setEncryptionMode", ["aes-128-xts"]]),
    ("send", "agora_send_stream_message(3, b'hello world', 5)",
     "SendStreamMessage Args:[sid:3], [data:hello], [len:5]", "SendStreamMessage",
     ["sendStreamMessage", [3, "hello", 5]]),
    ("send with zero byte", "agora_send_stream_message(4, b'ab\\0cd', 5)",
     "SendStreamMessage Args:[sid:4], [data:ab], [len:5]", "SendStreamMessage",
     ["sendStreamMessage", [4, "ab\x00cd", 5]]),
    ("switch", "agora_switch_channel(b'tok-secret', b'room2')", "SwitchChannel Args: [channelID:room2]",
     "SwitchChannel", ["switchChannel", ["tok-secret", "room2"]]),
    ("connection state", "agora_get_connection_state()", None, "GetConnectionState", ["getConnectionState", []]),
    ("register account", "agora_register_local_user_account(b'app-1', b'alice')",
     "RegisterLocalUserAccount Args: [appID:app-1], [UserAccount:alice]", "RegisterLocalUserAccount",
     ["registerLocalUserAccount", ["app-1", "alice"]]),
    ("join with account", "agora_join_channel_with_user_account(b'tok-secret', b'room3', b'alice')",
     "JoinChannelWithUserAccount Args: [channelId:room3], [UserAccount:alice]", "JoinChannelWithUserAccount",
     ["joinChannelWithUserAccount", ["tok-secret", "room3", "alice"]]),
    ("info by account", "agora_get_user_info_by_user_account(b'alice')",
     "GetUserInfoByUserAccount Args: [UserAccount:alice]", "GetUserInfoByUserAccount",
     ["getUserInfoByUserAccount", ["alice", {"uid": 0, "userAccount": ""}]]),
    ("info by uid", "agora_get_user_info_by_uid(4000000000)", "GetUserInfoByUid Args: [UID:4000000000]",
     "GetUserInfoByUid", ["getUserInfoByUid", [4000000000, {"uid": 0, "userAccount": ""}]]),
    ("relay stop", "agora_stop_channel_media_relay()", None, "StopChannelMediaRelay", ["stopChannelMediaRelay", []]),
    ("publish fallback", "agora_set_local_publish_fallback_option(1)",
     "SetLocalPublishFallbackOption Args: [option:1]", "SetLocalPublishFallbackOption",
     ["setLocalPublishFallbackOption", [1]]),
    ("subscribe fallback", "agora_set_remote_subscribe_fallback_option(2)",
     "SetRemoteSubscribeFallbackOption Args: [option:2]", "SetRemoteSubscribeFallbackOption",
     ["setRemoteSubscribeFallbackOption", [2]]),
    ("priority", "agora_set_remote_user_priority(4000000000, 50)",
     "SetRemoteUserPriority Args: [UID:4000000000, priority:50]", "SetRemoteUserPriority",
     ["setRemoteUserPriority", [4000000000, 50]]),
    ("probe start", "agora_start_lastmile_probe_test(True, False, 5000, 4000000000)",
     "StartLastmileProbeTest Args: [probeUplink:1, probeDownlinkd:0, expectedUplinkBitrate:5000, "
     "expectedDownlinkBitrate:-294967296]", "StartLastmileProbeTest",
     ["startLastmileProbeTest", [{"probeUplink": True, "probeDownlink": False, "expectedUplinkBitrate": 5000,
                                 "expectedDownlinkBitrate": 4000000000}]]),
    ("probe stop", "agora_stop_lastmile_probe_test()", None, "StopLastmileProbeTest", ["stopLastmileProbeTest", []]),
]

# Runs every row in three phases: started (engine answers 0), started with the engine answering
# -5, and after shut-down (not started).
OPERATIONS_BODY = """
    rows = %r
    cd.force_log(False)
    cd.agora_init(b"app", 0)
    found = {}
    def run_rows(phase, program):
        for label, call, _, _, entry in rows:
            sim.rtcsim_reset()
            sim.rtcsim_set_auto(0)
            if program is not None:
                sim.rtcsim_set_result(entry[0].encode(), program)
            mark = len(log())
            result = eval("cd." + call)
            sim.rtcsim_wait_idle(2000)
            found[phase + "/" + label] = [result, log()[mark:], journal()]
    run_rows("ok", None)
    run_rows("error", -5)
    cd.agora_shutdown(True)
    run_rows("stopped", None)
    done(found=found, everything=open(log_files()[0]).read())
"""


def id_lines(label, phase):
    """The local user id bookkeeping of a join: the stored id is 0 at the start and after
    shut-down, 7 once a join remembered it."""
    if label == "join" and phase in ("ok", "stopped"):
        return [["INFO", "ID not equal, origin:0, now:7"], ["INFO", "SetUid Args:7"]]
    return []


def expected_operation(phase, label, arg_line, name, entry, found_result):
    result = {"ok": 0, "error": -5, "stopped": -7}[phase]
    if label == "connection state" and phase == "ok":
        result = found_result  # the engine's own state; its value case is tested below
    result_line = ["INFO", name + " OK"] if result == 0 else ["WARN", "%s Failed, Code:%d" % (name, result)]
    lines = id_lines(label, phase) + ([["INFO", arg_line]] if arg_line else []) + [result_line]
    return [result, lines, [] if phase == "stopped" else [entry]]


def test_channel_operations(run):
    r = run(OPERATIONS_BODY % (OPERATIONS,))
    found = r["found"]
    expected = {
        phase + "/" + label: expected_operation(phase, label, arg_line, name, entry,
                                                found[phase + "/" + label][0])
        for phase in ("ok", "error", "stopped")
        for label, _, arg_line, name, entry in OPERATIONS
    }
    assert found == expected
    assert "tok-secret" not in r["everything"]
    assert "enc-secret" not in r["everything"]


def test_join_remembers_the_user_id_and_frames_follow_it(run):
    r = run("""
        cd.force_log(False)
        cd.agora_init(b"app", 0)
        sim.rtcsim_set_auto(0)
        cd.agora_set_output_func(obs.obs_brivo_get_output_frame_func())
        src = {n: obs.capsim_add_rtc_source(("s%d" % n).encode()) for n in (0, 5, 7)}
        for n, source in src.items():
            cd.agora_add_uid_map_obs_source(n, source)
        sim.rtcsim_push_capture_frame(64, 32, 0)
        # The first frame's size notice logs from a thread of its own: let it finish first.
        while not [m for lv, m in log() if m.startswith("Signal Python UI")]:
            time.sleep(0.01)
        mark = len(log())
        cd.agora_join_channel(b"t", b"c", b"i", 7)
        cd.agora_join_channel(b"t", b"c", b"i", 7)
        joins = log()[mark:]
        sim.rtcsim_push_capture_frame(64, 32, 0)
        fire("onJoinChannelSuccess", "c", 5, 10)
        sim.rtcsim_push_capture_frame(64, 32, 0)
        fire("onRejoinChannelSuccess", "c", 9, 10)
        sim.rtcsim_push_capture_frame(64, 32, 0)
        done(joins=joins, counts={n: obs.capsim_frame_count(s) for n, s in src.items()})
    """)
    assert r["joins"] == [
        ["INFO", "ID not equal, origin:0, now:7"], ["INFO", "SetUid Args:7"],
        ["INFO", "JoinChannel Args:[channel:c], [info:i], [uid:7]"], ["INFO", "JoinChannel OK"],
        ["INFO", "JoinChannel Args:[channel:c], [info:i], [uid:7]"], ["INFO", "JoinChannel OK"]]
    assert r["counts"] == {"0": 1, "7": 1, "5": 2}


def test_connection_state_is_a_value_with_the_warn_line(run):
    r = run("""
        cd.force_log(False)
        cd.agora_init(b"app", 0)
        sim.rtcsim_set_result(b"getConnectionState", 3)
        done(state=cd.agora_get_connection_state(), last=log()[-1])
    """)
    assert r["state"] == 3
    assert r["last"] == ["WARN", "GetConnectionState Failed, Code:3"]


def test_create_data_stream_shows_the_address_and_writes_the_id(run):
    r = run("""
        cd.force_log(False)
        cd.agora_init(b"app", 0)
        sim.rtcsim_set_out(b"createDataStream", b"3")
        stream = C.c_int(0)
        result = cd.agora_create_data_stream(C.byref(stream), True, False)
        done(result=result, stream=stream.value, address=C.addressof(stream), lines=log()[-2:])
    """)
    assert (r["result"], r["stream"]) == (0, 3)
    assert r["lines"] == [
        ["INFO", "CreateDataStream Args:[addr:%s, value:0], [reliable:1], [order:0]" % hex(r["address"])],
        ["INFO", "CreateDataStream OK"]]


# label, event, arguments, log lines, Python arguments, data object text, priority.
EVENTS = [
    ("warning", "onWarning", [8, "mic busy"], [["WARN", "Warning! onWarning Callback, code:8, desc:mic busy"]],
     [8, "mic busy"], '{"warn":8,"msg":"mic busy"}', 0),
    ("warning null", "onWarning", [9, None], [["WARN", "Warning! onWarning Callback, code:9, desc:(null)"]],
     [9, None], '{"warn":9,"msg":""}', 0),
    ("error", "onError", [17, "bad"], [["ERROR", "!!Error!! onError Callback, code:17, desc:bad"]],
     [17, "bad"], '{"warn":17,"msg":"bad"}', 0),
    ("join adopts", "onJoinChannelSuccess", ["room1", 5, 120],
     [["INFO", "onJoinChannelSuccess[room1] callback, uid:5, elapsed:120"],
      ["WARN", "JoinChannel's uid[0] != Callback's uid[5], reset the UID to 5"], ["INFO", "SetUid Args:5"]],
     ["room1", 5, 120], '{"channel":"room1","uid":5,"elapsed":120}', 1),
    ("join same", "onJoinChannelSuccess", ["room1", 5, 121],
     [["INFO", "onJoinChannelSuccess[room1] callback, uid:5, elapsed:121"]],
     ["room1", 5, 121], '{"channel":"room1","uid":5,"elapsed":121}', 1),
    ("rejoin", "onRejoinChannelSuccess", [None, 6, 30],
     [["INFO", "onRejoinChannelSuccess[(null)] callback, uid:6, elapsed:30"]],
     [None, 6, 30], '{"channel":"","uid":6,"elapsed":30}', 1),
    ("leave", "onLeaveChannel",
     [{"duration": 60, "txBytes": 4000000000, "rxBytes": 2, "txAudioBytes": 3, "txVideoBytes": 4,
       "rxAudioBytes": 5, "rxVideoBytes": 6, "txKBitRate": 65535, "rxKBitRate": 8, "rxAudioKBitRate": 9,
       "txAudioKBitRate": 10, "rxVideoKBitRate": 11, "txVideoKBitRate": 12, "lastmileDelay": 13,
       "txPacketLossRate": 14, "rxPacketLossRate": 15, "userCount": 2, "cpuAppUsage": 12.5,
       "cpuTotalUsage": 40.25}],
     [["INFO", "onLeaveChannel callback, duration:60, txBytes:4000000000, rxBytes:2, txAudioBytes:3, "
               "txVideoBytes:4, rxAudioBytes:5, rxVideoBytes:6, txKBitRate:65535, rxKBitRate:8, rxAudioKBitRate:9, "
               "txAudioKBitRate:10, rxVideoKBitRate:11, txVideoKBitRate:12, lastmileDelay:13, "
               "txPacketLossRate:14, rxPacketLossRate:15, userCount:2, cpuAppUsage:12.500000, "
               "cpuTotalUsage:40.250000"]],
     [60, 4000000000, 2, 3, 4, 5, 6, 65535, 8, 9, 10, 11, 12, 13, 14, 15, 2, 12.5, 40.25],
     '{"duration":60,"txBytes":4000000000,"rxBytes":2,"txAudioBytes":3,"txVideoBytes":4,"rxAudioBytes":5,'
     '"rxVideoBytes":6,"txKBitRate":65535,"rxKBitRate":8,"rxAudioKBitRate":9,"txAudioKBitRate":10,'
     '"rxVideoKBitRate":11,"txVideoKBitRate":12,"lastmileDelay":13,"txPacketLossRate":14,"rxPacketLossRate":15,'
     '"userCount":2,"cpuAppUsage":12.500000,"cpuTotalUsage":40.250000}', 1),
    ("role", "onClientRoleChanged", [1, 2], [["INFO", "onClientRoleChanged callback, oldRole:1, newRole:2"]],
     [1, 2], '{"oldRole":1,"newRole":2}', 1),
    ("user joined", "onUserJoined", [3000000000, 567], [["INFO", "onUserJoined callback, uid:3000000000, elapsed:567"]],
     [3000000000, 567], '{"uid":3000000000,"elapsed":567}', 1),
    ("user offline", "onUserOffline", [1234, 1], [["INFO", "onUserOffline callback, uid:1234, reason:1"]],
     [1234, 1], '{"uid":1234,"reason":1}', 1),
    ("interrupted", "onConnectionInterrupted", [], [["INFO", "onConnectionInterrupted callback"]], [], "{}", 1),
    ("lost", "onConnectionLost", [], [["INFO", "onConnectionLost callback"]], [], "{}", 1),
    ("banned", "onConnectionBanned", [], [["INFO", "onConnectionBanned callback"]], [], "{}", 1),
    ("request token", "onRequestToken", [], [["INFO", "onRequestToken callback"]], [], "{}", 1),
    ("token expires", "onTokenPrivilegeWillExpire", ["tok-secret"], [["INFO", "onTokenPrivilegeWillExpire callback"]],
     ["tok-secret"], '{"token":"tok-secret"}', 1),
    ("connection state", "onConnectionStateChanged", [3, 1], [["INFO", "onConnectionStateChanged callback"]],
     [3, 1], '{"state":3,"reason":1}', 1),
    ("network type", "onNetworkTypeChanged", [2], [["INFO", "onNetworkTypeChanged callback, NETWORK_TYPE:2"]],
     [2], '{"type":2}', 1),
    ("registered", "onLocalUserRegistered", [1, 'a"b\nc\\d'],
     [["INFO", 'onLocalUserRegistered callback, uid:1, user_account:a"b\\nc\\\\d']],
     [1, 'a"b\nc\\d'], '{"uid":1,"userAccount":"a\\"b\\nc\\\\d"}', 1),
    ("info updated", "onUserInfoUpdated", [7, {"uid": 9, "userAccount": "guest"}],
     [["INFO", "onUserInfoUpdated callback, uid:7, user_account:guest"]],
     [7, "guest"], '{"uid":7,"userAccount":"guest"}', 1),
    ("api call", "onApiCallExecuted", [0, "api", "res"], [], None, None, None),
]

EVENTS_BODY = """
    rows = %r
    mode = %r
    calls = []
    for name in sorted({r[1] for r in rows}):
        register(name, lambda *args, name=name: calls.append([name, list(args)]))
    listener = Listener()
    cd.force_log(False)
    cd.agora_init(b"app", 0 if mode == "python" else listener.port)
    found = {}
    for label, event, args, *_ in rows:
        mark, before = len(log()), len(calls)
        assert fire(event, *args) == 0, event
        found[label] = [log()[mark:], calls[before:]]
    texts = []
    if mode == "socket":
        listener.wait(len([r for r in rows if r[5] is not None]))
        texts = listener.texts()
    done(found=found, texts=texts, everything=open(log_files()[0]).read())
"""


def test_channel_events_in_python_mode(run):
    r = run(EVENTS_BODY % (EVENTS, "python"))
    expected = {label: [lines, [] if py is None else [[event, py]]]
                for label, event, args, lines, py, data, priority in EVENTS}
    assert r["found"] == expected
    assert "tok-secret" not in r["everything"]


def test_channel_events_in_socket_mode(run):
    r = run(EVENTS_BODY % (EVENTS, "socket"))
    assert r["found"] == {label: [lines, []] for label, event, args, lines, py, data, priority in EVENTS}
    timestamps = [json.loads(text)["timestamp"] for text in r["texts"]]
    delivered = [row for row in EVENTS if row[5] is not None]
    assert r["texts"] == ['{"fn":"%s","priority":%d,"data":%s,"timestamp":%d}' % (event, priority, data, t)
                          for (label, event, args, lines, py, data, priority), t in zip(delivered, timestamps)]
    assert "tok-secret" not in r["everything"]


def test_event_texts_that_are_not_utf8_reach_the_callable_with_each_ill_formed_part_replaced(run):
    r = run("""
        calls = []
        for name in ("onWarning", "onStreamMessage", "onUserJoined", "onJoinChannelSuccess"):
            register(name, lambda *args, name=name: calls.append([name, list(args)]))
        os.dup2(os.open(os.devnull, os.O_WRONLY), 1)  # the console lines hold the raw bytes
        cd.force_log(False)
        cd.agora_init(b"app", 0)
        fire("onWarning", 8, {"hex": "ff41"})
        fire("onStreamMessage", 5, 2, {"hex": "ff41"}, 2)
        fire("onUserJoined", 1, 2)
        fire("onJoinChannelSuccess", {"hex": "61625a6364ff"}, 7, 3)
        done(calls=calls, warnings=[m for lv, m in log() if m.startswith("Error Occur")])
    """)
    assert r["calls"] == [["onWarning", [8, "\ufffdA"]], ["onStreamMessage", [5, 2, "\ufffdA", 2]],
                          ["onUserJoined", [1, 2]], ["onJoinChannelSuccess", ["abZcd\ufffd", 7, 3]]]
    assert r["warnings"] == []


def test_api_call_is_logged_at_debug_only(run):
    r = run("""
        got = []
        register("onApiCallExecuted", lambda *a: got.append(a))
        cd.force_log(True)
        cd.agora_init(b"app", 0)
        fire("onApiCallExecuted", -2, "joinChannel", "x\\ny")
        done(got=got, file_lines=[m for lv, m in log() if "onApiCallExecuted" in m])
    """)
    assert r["got"] == []
    assert r["file_lines"] == []
    assert ["DEBUG", "onApiCallExecuted callback, err:-2, api:joinChannel, result:x\\ny"] in r.console()


def test_token_event_whose_message_cannot_be_sent_hides_the_token(run):
    r = run("""
        refused = socket.socket(); refused.bind(("127.0.0.1", 0))
        port = refused.getsockname()[1]; refused.close()
        cd.force_log(False)
        cd.agora_init(b"app", port)
        fire("onTokenPrivilegeWillExpire", "tok-secret")
        fire("onUserJoined", 1, 2)
        done(warnings=[m for lv, m in log() if m.startswith("Size not match")])
    """)
    token_warning, joined_warning = r["warnings"]
    assert token_warning == "Size not match, sent(0) != msg(%d), jstr:" % len(
        '{"fn":"onTokenPrivilegeWillExpire","priority":1,"data":{"token":"tok-secret"},"timestamp":1700000000}')
    assert joined_warning.startswith('Size not match, sent(0) != msg(')
    assert '"fn":"onUserJoined"' in joined_warning


def test_events_before_the_mode_is_chosen_go_to_python(run):
    r = run("""
        got = []
        register("onUserJoined", lambda *a: got.append(list(a)))
        listener = Listener()
        sim.rtcsim_fire_in_initialize(b"onUserJoined", b"[42, 1]")
        cd.agora_init(b"app", listener.port)
        fire("onUserJoined", 43, 2)
        done(got=got, fns=[m["fn"] for m in listener.wait(1)])
    """)
    assert r["got"] == [[42, 1]]
    assert r["fns"] == ["onUserJoined"]


def test_callable_may_call_back_into_the_library(run):
    r = run("""
        results = []
        def joined(uid, elapsed):
            cd.agora_add_uid_map_obs_source(uid, None)
            results.append(cd.agora_get_connection_state())
        register("onUserJoined", joined)
        cd.agora_init(b"app", 0)
        sim.rtcsim_set_result(b"getConnectionState", 3)
        fire("onUserJoined", 11, 1)
        answer = sim.rtcsim_push_render_frame(11, 16, 16, 0)
        done(results=results, answer=answer)
    """)
    assert r["results"] == [3]
    assert r["answer"] == 0


def test_host_exit_without_shut_down_while_events_arrive(run):
    r = run("""
        register("onUserJoined", lambda *a: time.sleep(0.001))
        cd.agora_init(b"app", 0)
        def engine_side():
            while True:
                fire("onUserJoined", 1, 2)
        for _ in range(3):
            threading.Thread(target=engine_side, daemon=True).start()
        time.sleep(0.3)
        done()
    """)
    assert r.proc.stderr == ""
