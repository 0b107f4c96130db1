"""callshim over the real libcalldeck with the simulated engine: binding, logging set-up,
registration in Python mode, socket mode, texts reaching the engine, callbacks into the module."""
import os
import subprocess

import pytest

from callshim_cases import CALLS
from callshim_support import results

TABLE_NAMES = {line.split("(")[0] for _, line, _ in CALLS} | {"force_log", "push_callback"}

# Frames of user 1001 routed into a capture source, so that each size change reaches the
# registered "onCustomVideoSizeChanged" callable from a thread of its own.
ROUTE_FRAMES = r'''
callshim.set_output_frame_func(h.obs.obs_brivo_get_output_frame_func())
callshim.add_uid_source(1001, h.obs.capsim_add_rtc_source(b"user-1001"))
'''


def test_libcalldeck_exports_exactly_the_names_callshim_binds(lib_dir):
    symbols = subprocess.run(["nm", "-D", "--defined-only", os.path.join(lib_dir, "libcalldeck.so")],
                             capture_output=True, text=True, check=True).stdout.split("\n")
    exported = {line.split()[-1] for line in symbols if " T " in line}
    interface = {name for name in exported
                 if name.startswith("agora_") or name in ("say_hi", "force_log", "push_callback")}
    assert len(TABLE_NAMES) == 132
    assert interface - TABLE_NAMES == set()
    assert TABLE_NAMES - exported == set()


@pytest.mark.parametrize("verbose, debug_shown", [(1, True), (5, False)])
def test_load_sets_up_libcalldeck_logging(real, verbose, debug_shown):
    proc = real(r'''
report(callshim.load(%d))
report(h.log_files())
''' % verbose)
    loaded, files = results(proc)
    assert loaded == 1
    assert len(files) == 1 and files[0].endswith("_rtc.log")
    assert ("[DEBUG]: APP log->" + files[0] in proc.stdout) == debug_shown


@pytest.mark.parametrize("register_first", [True, False])
def test_python_mode_first_callable_wins_and_each_gains_a_reference(real, register_first):
    proc = real(r'''
callshim.load(5)
calls = []
a = lambda *args: calls.append(["a", list(args)])
b = lambda *args: calls.append(["b", list(args)])
entries = [["onCustomVideoSizeChanged", a], ["onCustomVideoSizeChanged", b]]
before = [sys.getrefcount(a), sys.getrefcount(b)]
if %r:
    callshim.register_callback(entries)
    started = callshim.init("app", 0)
else:
    started = callshim.init("app", 0)
    callshim.register_callback(entries)
''' % register_first + ROUTE_FRAMES + r'''
answers = [h.sim.rtcsim_push_render_frame(1001, 640, 360, 0)]
h.wait_for(lambda: calls)  # the first size told: the next one gets a notice of its own
answers.append(h.sim.rtcsim_push_render_frame(1001, 320, 180, 0))
h.wait_for(lambda: len(calls) >= 2)
time.sleep(0.1)
report([started, answers, sorted(calls), [sys.getrefcount(a) - before[0], sys.getrefcount(b) - before[1]]])
''')
    assert results(proc) == [[1, [1, 1], [["a", [1001, 320, 180]], ["a", [1001, 640, 360]]], [1, 1]]]


def test_a_callable_can_call_back_into_the_module(real):
    proc = real(r'''
callshim.load(5)
answers = []
def notice(uid, width, height):
    # From libcalldeck's own thread, holding the interpreter lock: each call releases it again.
    answers.append([callshim.init("again", 0), callshim.remove_uid_source(uid), callshim.say_hi()])
callshim.register_callback([["onCustomVideoSizeChanged", notice]])
report(callshim.init("app", 0))
''' + ROUTE_FRAMES + r'''
h.sim.rtcsim_push_render_frame(1001, 640, 360, 0)
h.wait_for(lambda: answers)
report(answers)
''', timeout=30)
    started, answers = results(proc)
    assert started == 1
    assert answers == [[0, None, None]]
    assert "Hello from RTC module" in proc.stdout


def test_socket_mode_init_connects_to_the_listener_and_shutdown_says_quit(real):
    proc = real(r'''
callshim.load(5)
listener = h.Listener()
report(callshim.init("app", listener.port))
''' + ROUTE_FRAMES + r'''
h.sim.rtcsim_push_render_frame(1001, 640, 360, 0)
callshim.shutdown(1)
report([[m["fn"], m["priority"], m["data"]] for m in listener.wait(2)])
report(listener.connections())
''', timeout=30)
    assert results(proc) == [1, [["onCustomVideoSizeChanged", 1, {"uid": 1001, "nw": 640, "nh": 360}],
                                 ["onQuit", 0, {}]], 1]


def test_a_new_data_stream_id_serves_send_stream_message(real):
    proc = real(r'''
callshim.load(5)
callshim.init("app", 0)
ids = [callshim.create_data_stream(0, 1, 1), callshim.create_data_stream(0, 1, 1)]
h.sim.rtcsim_reset()
callshim.send_stream_message(ids[1], "hi", 2)
report([ids, [args[0] for name, args in h.journal() if name == "sendStreamMessage"]])
''')
    (ids, sent), = results(proc)
    assert ids[0] > 0 and ids[1] > 0 and ids[0] != ids[1]
    assert sent == [ids[1]]


def test_an_empty_application_id_reaches_the_engine_as_no_text(real):
    proc = real(r'''
callshim.load(5)
for app_id in ("", b"", "app", b"\x00app"):
    h.sim.rtcsim_reset()
    callshim.init(app_id, 0)
    report([args[0]["appId"] for name, args in h.journal() if name == "initialize"])
    callshim.shutdown(2)
''')
    assert results(proc) == [[None], [None], ["app"], [None]]


def test_flags_reach_libcalldeck_as_true_only_for_1(real):
    proc = real(r'''
callshim.load(5)
for sync in (1, 2, -1, True):
    callshim.init("app", 0)
    h.sim.rtcsim_reset()
    callshim.shutdown(sync)
    report([args for name, args in h.journal() if name == "release"])
report([message for level, message in h.log() if message.startswith("Shutdown Args:")])
''')
    assert results(proc) == [[[True]], [[False]], [[False]], [[True]],
                             ["Shutdown Args:[sync:true]", "Shutdown Args:[sync:false]",
                              "Shutdown Args:[sync:false]", "Shutdown Args:[sync:true]"]]


# A call, the argument line libcalldeck logs for it, and the engine calls it makes.
ARGUMENT_LINES = [
    ("set_video_profile(1050, 2)", "SetVideoProfile Args:[profile:1050], [swap:0]",
     [["setVideoProfile", [1050, False]]]),
    ("enable_local_video(1)", "EnableLocalVideo Args:1", None),
    ("mute_remote_video_stream(-1, 1)", "MuteRemoteVideoStream Args:[uid:4294967295], [mute:1]",
     [["params.setObject", ["rtc.video.mute_peer", '{"uid":4294967295,"mute":true}']]]),
    ("setup_remote_video(2**32 + 7, -2**63, 3)", "SetupRemoteVideo Args:[uid:7], [wndId:-9223372036854775808], [type:3]",
     None),
    ("add_video_watermark('', 1, 2, 3, 4)", "AddVideoWatermark Args:[url:(null)], [pos:1,2,3,4]",
     [["addVideoWatermark", [{"url": None, "x": 1, "y": 2, "width": 3, "height": 4}]]]),
    ("add_video_watermark(b'/w.png', 1, 2, 3, 4)", "AddVideoWatermark Args:[url:/w.png], [pos:1,2,3,4]",
     [["addVideoWatermark", [{"url": "/w.png", "x": 1, "y": 2, "width": 3, "height": 4}]]]),
    ("start_screen_capture_by_window_id(2**33, 1, 2, 3, 4, 1280, 720, 15, 0, 2)",
     "StartScreenCaptureByWindowId Args: [llWndId:8589934592], [iRegionX:1], [iRegionY:2], [iRegionWidth:3],"
     " [iRegionHeight:4], [iScparamsWidth:1280], [iScparamsHeight:720], [iScparamsFrameRate:15],"
     " [iScparamsBitrate:0], [bScparamsCapbureMouseCursor:0]", None),
]


def test_arguments_reach_libcalldeck_as_its_log_and_the_engine_show_them(real):
    proc = real(r'''
callshim.load(5)
callshim.init("app", 0)
for expr in %r:
    lines_before = len(h.log())
    h.sim.rtcsim_reset()
    result = eval("callshim." + expr)
    report([result, h.log()[lines_before][1], h.journal()])
''' % [expr for expr, _, _ in ARGUMENT_LINES])
    got = results(proc)
    assert len(got) == len(ARGUMENT_LINES)
    for (expr, line, calls), (result, logged, journal) in zip(ARGUMENT_LINES, got):
        assert (expr, result, logged) == (expr, 0, line)
        if calls is not None:
            assert (expr, journal) == (expr, calls)


def test_a_synchronous_shutdown_returns_while_events_reach_python(real):
    # The engine's callback thread needs the interpreter lock for each event; the shutdown waits
    # for that thread, so it can only end because the call released the lock.
    proc = real(r'''
callshim.load(5)
delivered = []
callshim.register_callback([["onUserMuteVideo", lambda uid, muted: delivered.append(uid)]])
report(callshim.init("app", 0))
answers = []
def flood():
    while not answers or answers[-1] == 0:
        answers.append(h.fire("onUserMuteVideo", len(answers) + 1, True))
threads = [threading.Thread(target=flood) for _ in range(2)]
for thread in threads:
    thread.start()
h.wait_for(lambda: len(delivered) >= 50)
report(callshim.shutdown(1))
for thread in threads:
    thread.join(10)
report([len(delivered) >= 50, answers[-1], any(thread.is_alive() for thread in threads)])
''', timeout=60)
    assert results(proc) == [1, None, [True, -1, False]]


# Texts as the engine receives them: the older functions pass an empty text as no text at all,
# the newer ones as the empty text.
ENGINE_TEXTS = [
    ("join_channel('', 'room1', '', 7)", ["joinChannel", [None, "room1", None, 7]]),
    ("join_channel(b'tok', 'room1', 'info', -1)", ["joinChannel", ["tok", "room1", "info", 4294967295]]),
    ("renew_token('')", ["renewToken", [None]]),
    ("set_encryption_secret('')", ["setEncryptionSecret", [None]]),
    ("join_channel_with_user_account('', 'room1', 'alice')", ["joinChannelWithUserAccount", ["", "room1", "alice"]]),
    ("switch_channel('', 'room2')", ["switchChannel", ["", "room2"]]),
    ("register_local_user_account('', '')", ["registerLocalUserAccount", ["", ""]]),
    ("send_stream_message(3, 'hello', 99)", ["sendStreamMessage", [3, "hello", 5]]),
    ("send_stream_message(3, '', 4)", ["sendStreamMessage", [3, None, 0]]),
]


def test_texts_reach_the_engine_by_the_empty_text_rule(real):
    proc = real(r'''
callshim.load(5)
report(callshim.join_channel("", "room1", "", 7))  # before init: libcalldeck's own answer
callshim.init("app", 0)
h.sim.rtcsim_set_auto(0)
for expr in %r:
    h.sim.rtcsim_reset()
    h.sim.rtcsim_set_auto(0)
    report([eval("callshim." + expr), h.journal()])
''' % [expr for expr, _ in ENGINE_TEXTS])
    before_init, *got = results(proc)
    assert before_init == -7
    assert [(expr, result, journal) for (expr, _), (result, journal) in zip(ENGINE_TEXTS, got)] == \
        [(expr, 0, [call]) for expr, call in ENGINE_TEXTS]
