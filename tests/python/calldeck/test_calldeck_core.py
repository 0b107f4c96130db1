"""libcalldeck's core through ctypes: start-up and shut-down, the log set-up, registration and
both delivery modes, and the frame routing, each in a fresh interpreter."""
import errno
import os
import re

import pytest
from calldeck_log import parse_log

STARTUP_CALLS = [
    "createAgoraRtcEngine", "getVersion", "initialize", "queryInterface",
    "media.registerVideoFrameObserver", "queryInterface", "queryInterface", "queryInterface",
]
SHUTDOWN_LINES = [
    ["INFO", "Shutdown Args:[sync:true]"],
    ["INFO", "SetUid Args:0"],
    ["INFO", "Unload VF Observer"],
    ["INFO", "Shutdown App, Reset Uid Finished"],
    ["INFO", "Shutdown App Return"],
]


def framed(text, timestamp):
    """An event message as the socket carries it, with its timestamp filled in."""
    body = text.replace("@T", str(timestamp)).encode()
    return len(body).to_bytes(4, "little") + body


def test_say_hi_writes_its_line_without_creating_the_engine_owner(run):
    r = run("""
        cd.say_hi()
        before = getenv("EVENT_NOKQUEUE")
        cd.agora_remove_uid_map_obs_source(1)
        done(before=before, after=getenv("EVENT_NOKQUEUE"))
    """, env={"EVENT_NOKQUEUE": None})
    assert r.stdout == "Hello from RTC module\n"
    assert r["before"] is None
    assert r["after"] == "1"


def test_start_up_and_shut_down_in_socket_mode(run):
    r = run("""
        listener = Listener()
        cd.force_log(False)
        ok = cd.agora_init(b"app-1", listener.port)
        startup_log = log()
        startup_calls = journal()
        sim.rtcsim_reset()
        cd.agora_shutdown(True)
        done(ok=ok, startup_log=startup_log, startup_calls=startup_calls, log=log(),
             calls=journal(), raw=listener.wait(1) and listener.raw().hex(),
             connections=listener.connections())
    """)
    assert r["ok"] is True
    calls = r["startup_calls"]
    assert [c[0] for c in calls] == STARTUP_CALLS
    assert calls[2][1][0]["appId"] == "app-1"
    assert [c[1][0] for c in calls if c[0] == "queryInterface"] == [4, 2, 1, 3]
    version = [m for lv, m in r["startup_log"] if m.startswith("Agora SDK Version:")]
    assert len(version) == 1 and re.fullmatch(r"Agora SDK Version:.+, build:-?\d+", version[0])
    assert r["startup_log"][-2:] == [["INFO", "Register VF Observer"], ["INFO", "Initialize OK"]]

    shutdown = r["log"][len(r["startup_log"]):]
    assert shutdown == SHUTDOWN_LINES
    assert [c[0] for c in r["calls"]] == [
        "media.registerVideoFrameObserver", "params.release", "vdm.release", "adm.release",
        "media.release", "release"]
    assert r["calls"][0][1] == [0]
    assert r["calls"][-1][1] == [True]
    raw = bytes.fromhex(r["raw"])
    timestamp = int(re.search(rb'"timestamp":(\d+)', raw).group(1))
    assert raw == framed('{"fn":"onQuit","priority":0,"data":{},"timestamp":@T}', timestamp)
    assert len(raw) == 4 + 61
    assert r["connections"] == 1


def test_second_start_is_refused_and_changes_nothing(run):
    r = run("""
        listener = Listener()
        cd.force_log(False)
        first = cd.agora_init(b"app", listener.port)
        sim.rtcsim_reset()
        second = cd.agora_init(b"app", 0)
        wait_for(lambda: listener.connections() == 1)
        calls, last = journal(), log()[-1]
        got = []
        register("onUserJoined", lambda *a: got.append(list(a)))
        fire("onUserJoined", 3, 4)
        done(first=first, second=second, calls=calls, last=last,
             connections=listener.connections(), fns=[m["fn"] for m in listener.wait(1)], got=got)
    """)
    assert (r["first"], r["second"]) == (True, False)
    assert r["calls"] == []
    assert r["last"] == ["INFO", "Already Init, no need to init again"]
    assert r["connections"] == 1
    # Still socket mode: the event goes to the socket, not to the callable.
    assert (r["fns"], r["got"]) == (["onUserJoined"], [])


def test_failed_initialize_still_chooses_the_mode_and_opens_the_socket(run):
    r = run("""
        listener = Listener()
        notices = []
        register("onCustomVideoSizeChanged", lambda *a: notices.append(list(a)))
        cd.force_log(False)
        sim.rtcsim_set_result(b"initialize", -3)
        ok = cd.agora_init(b"app", listener.port)
        wait_for(lambda: listener.connections() == 1)
        calls = [c[0] for c in journal()]
        # The frame observer is registered whatever the start result: a frame's size notice
        # shows the mode chosen.
        cd.agora_add_uid_map_obs_source(5, obs.capsim_add_rtc_source(b"five"))
        answer = sim.rtcsim_push_render_frame(5, 64, 32, 0)
        fns = [m["fn"] for m in listener.wait(1)]
        time.sleep(0.2)
        cd.agora_shutdown(True)
        done(ok=ok, calls=calls, log=log(), connections=listener.connections(), answer=answer,
             fns=fns, notices=notices)
    """)
    assert r["ok"] is False
    assert r["calls"] == STARTUP_CALLS[:5]
    assert ["WARN", "Initialize Failed, Code:-3"] in r["log"]
    assert r["log"][-1] == ["INFO", "Init Failed or already shutdown, no need to shutdown"]
    assert r["connections"] == 1
    assert r["answer"] == 1
    assert (r["fns"], r["notices"]) == (["onCustomVideoSizeChanged"], [])


def test_restart_closes_the_earlier_connection(run):
    r = run("""
        listener = Listener()
        results = [cd.agora_init(b"app", listener.port)]
        cd.agora_shutdown(False)
        results.append(cd.agora_init(b"app", listener.port))
        wait_for(lambda: listener.open_connections() == [1])
        cd.agora_shutdown(True)
        first = listener.wait(1, conn=0)
        second = listener.wait(1, conn=1)
        done(results=results, first=[m["fn"] for m in first], second=[m["fn"] for m in second],
             open=listener.open_connections())
    """)
    assert r["results"] == [True, True]
    assert r["first"] == ["onQuit"]
    assert r["second"] == ["onQuit"]
    assert r["open"] == [1]


def test_hundred_restarts_leave_one_connection_open(run):
    r = run("""
        import os
        listener = Listener()
        cd.agora_init(b"app", listener.port)
        cd.agora_shutdown(True)
        # Counted once the listener holds its side of the first connection, as it holds the
        # last one's at the end.
        wait_for(lambda: listener.connections() == 1)
        fds = len(os.listdir("/proc/self/fd"))
        for _ in range(99):
            cd.agora_init(b"app", listener.port)
            cd.agora_shutdown(True)
        wait_for(lambda: len(listener.open_connections()) == 1 and listener.connections() == 100)
        # Python mode keeps the socket: its shut-down sends the quit message there too.
        cd.agora_init(b"app", 0)
        cd.agora_shutdown(True)
        listener.wait(2)
        done(connections=listener.connections(), open=listener.open_connections(),
             growth=len(os.listdir("/proc/self/fd")) - fds,
             last=[m["fn"] for m in listener.messages()])
    """)
    assert r["connections"] == 100
    assert r["open"] == [99]
    assert r["growth"] <= 0  # the listener's side of each ended connection is closed as well
    assert r["last"] == ["onQuit", "onQuit"]


def test_listener_with_a_full_backlog_gives_up_and_deliveries_fail_at_once(run):
    r = run("""
        import socket, time
        server = socket.socket()
        server.bind(("127.0.0.1", 0))
        server.listen(0)  # on Linux this holds one connection not yet accepted
        filler = socket.create_connection(server.getsockname())
        cd.force_log(False)
        start = time.monotonic()
        ok = cd.agora_init(b"app", server.getsockname()[1])
        waited = time.monotonic() - start
        start = time.monotonic()
        fire("onUserJoined", 7, 8)
        sim.rtcsim_wait_idle(5000)
        delivered = time.monotonic() - start
        done(ok=ok, waited=waited, delivered=delivered, log=log())
    """)
    assert r["ok"] is True  # the start's result does not depend on the connection
    assert r["waited"] < 60 and r["delivered"] < 60
    warnings = [m for level, m in r["log"] if level == "WARN"]
    assert warnings[:2] == ["Fail connect local rtc-server, code:%d\n" % errno.ETIMEDOUT,
                            "RTC Open local client socket error, RTC-plugin cannot work correctly!!"]
    assert re.fullmatch(r"Fail to send header size hint, code:\d+\n", warnings[2])
    assert warnings[3].startswith("Size not match, sent(0) != msg(")


def test_quit_without_socket_logs_the_mismatch_warning(run):
    r = run("""
        cd.force_log(False)
        cd.agora_init(b"app", 0)
        cd.agora_shutdown(True)
        done(log=log())
    """)
    warning = [m for lv, m in r["log"] if lv == "WARN"]
    assert len(warning) == 1
    assert re.fullmatch(r'Size not match, sent\(0\) != msg\(61\), jstr:\{"fn":"onQuit","priority":0,'
                        r'"data":\{\},"timestamp":\d{10}\}', warning[0])


@pytest.mark.parametrize("verbose,console_has_path", [(False, False), (True, True)])
def test_log_file_in_home(run, verbose, console_has_path):
    r = run("""
        cd.force_log(%s)
        cd.agora_shutdown(True)
        done(files=[os.path.relpath(f, os.environ["HOME"]) for f in log_files()], log=log())
    """ % verbose)
    assert len(r["files"]) == 1
    assert re.fullmatch(r"Library/Application Support/sorbel/rtclogs/\d{8}_\d{6}_rtc\.log",
                        r["files"][0])
    assert r["log"] == [["INFO", "Init Failed or already shutdown, no need to shutdown"]]
    path_lines = [m for lv, m in r.console() if m.startswith("APP log->")]
    if console_has_path:
        assert path_lines == ["APP log->" + str(run.home / r["files"][0])]
    else:
        assert path_lines == []


@pytest.mark.parametrize("home", [None, "", "/proc/version"])
def test_log_without_usable_home_keeps_the_console(run, home):
    r = run("""
        cd.force_log(False)
        cd.agora_shutdown(True)
        done()
    """, env={"HOME": home})
    assert ["INFO", "Init Failed or already shutdown, no need to shutdown"] in r.console()
    if home == "/proc/version":
        # A log folder that cannot be made is not reported.
        assert [lv for lv, m in r.console() if lv == "WARN"] == []


def test_two_log_set_ups_write_every_line_twice(run):
    r = run("""
        cd.force_log(False)
        time.sleep(1.1)
        cd.force_log(False)
        cd.agora_shutdown(True)
        done(files=log_files())
    """)
    assert len(r["files"]) == 2
    line = ["INFO", "Init Failed or already shutdown, no need to shutdown"]
    assert r.console().count(line) == 2


def test_two_log_set_ups_lose_no_line_and_write_each_line_once_per_handler(run):
    # Mostly within one second, so both set-ups name the same file and share its stream; in two
    # seconds, two files.
    r = run("""
        cd.force_log(False)
        cd.agora_set_channel_profile(1)
        cd.force_log(False)
        cd.agora_set_channel_profile(2)
        texts = []
        for name in log_files():
            with open(name, "rb") as f:
                texts.append(f.read().decode("utf-8", "replace"))
        done(texts=texts)
    """)
    assert r.console().count(["INFO", "SetChannelProfile Args:2"]) == 2
    files = [[m for lv, m in parse_log(text.splitlines())] for text in r["texts"]]
    assert all("\0" not in text for text in r["texts"])
    assert files[0].count("SetChannelProfile Args:1") == 1
    assert sum(messages.count("SetChannelProfile Args:2") for messages in files) == 2


class TestPythonDelivery:
    """The Python call recipe, shown with the frame-size notice, which comes from a thread of
    its own in Python mode."""

    BODY = """
        calls = []
        def notice(*args):
            calls.append((args, threading.get_ident() == threading.main_thread().ident,
                          sim.rtcsim_thread_kind()))
        %s
        cd.force_log(False)
        cd.agora_init(b"app", 0)
        cd.agora_set_output_func(obs.obs_brivo_get_output_frame_func())
        cd.agora_add_uid_map_obs_source(1001, obs.capsim_add_rtc_source(b"user-1001"))
        answers = [sim.rtcsim_push_render_frame(1001, 640, 360, 0),
                   sim.rtcsim_push_render_frame(1001, 640, 360, 0)]
        # Once the first notice has taken its size, the next size gets a notice of its own.
        wait_for(lambda: any(m.endswith("size to 640x360") for _, m in log()))
        answers.append(sim.rtcsim_push_render_frame(1001, 1280, 720, 0))
        wait_for(lambda: len(calls) >= 2)
        time.sleep(0.2)
        done(answers=answers, calls=calls, log=log())
    """

    def test_callable_gets_the_tuple_from_a_thread_of_its_own(self, run):
        r = run(self.BODY % 'register("onCustomVideoSizeChanged", notice)')
        assert r["answers"] == [1, 1, 1]
        assert sorted(c[0] for c in r["calls"]) == [[1001, 640, 360], [1001, 1280, 720]]
        assert all(not on_main and kind == 0 for _, on_main, kind in r["calls"])
        assert ["INFO", "Signal Python UI to update the UID[1001] source frame size to 640x360"] in r["log"]

    def test_first_registration_stays(self, run):
        r = run(self.BODY % """
        register("onCustomVideoSizeChanged", notice)
        register("onCustomVideoSizeChanged", lambda *a: calls.append("second"))
        """)
        assert "second" not in [c if isinstance(c, str) else None for c in r["calls"]]
        assert len(r["calls"]) == 2

    def test_raising_callable_is_logged_once_and_later_events_still_arrive(self, run):
        r = run((self.BODY % """
        failed = []
        def flaky(*args):
            if not failed:
                failed.append(1)
                raise RuntimeError("flaky")
            notice(*args)
        register("onCustomVideoSizeChanged", flaky)
        """).replace("len(calls) >= 2", "len(calls) >= 1"))
        warnings = [m for lv, m in r["log"] if lv == "WARN"]
        assert warnings == ["Error Occur at Py_onCustomVideoSizeChanged Callback."]
        assert len(r["calls"]) == 1

    def test_no_callable_writes_only_the_log_line(self, run):
        r = run(self.BODY.replace("wait_for(lambda: len(calls) >= 2)", "") % "")
        assert r["calls"] == []
        notices = [m for lv, m in r["log"] if m.startswith("Signal Python UI")]
        assert len(notices) == 2
        assert not [m for lv, m in r["log"] if lv == "WARN"]

    def test_notices_reach_the_callable_in_the_order_the_sizes_changed(self, run):
        # Each notice runs on a thread of its own; a run of size changes in a row must still
        # reach the callable in order, so that the last size it was told is the frames' size.
        # A size replaced while its notice waited is skipped.
        r = run("""
            seen = []
            register("onCustomVideoSizeChanged", lambda uid, w, h: seen.append(w))
            cd.agora_init(b"app", 0)
            cd.agora_set_output_func(obs.obs_brivo_get_output_frame_func())
            source = obs.capsim_add_rtc_source(b"user-1001")
            rounds = []
            for _ in range(5):
                del seen[:]
                cd.agora_add_uid_map_obs_source(1001, source)
                for width in range(2, 42, 2):
                    sim.rtcsim_push_render_frame(1001, width, 10, 0)
                wait_for(lambda: seen and seen[-1] == 40)
                rounds.append(list(seen))
            done(rounds=rounds)
        """)
        for seen in r["rounds"]:
            assert seen == sorted(set(seen)) and seen[-1] == 40

    def test_a_slow_callable_is_told_the_newest_size_with_few_threads(self, run):
        # The callable takes 50 ms while the frames change size every 3 ms: one notice at a time
        # waits for its turn, carrying the newest size, so the threads stay few and the calls,
        # one at a time and in order, end on the last frame's size.
        r = run("""
            seen, inside, overlapped = [], [], []
            def notice(uid, width, height):
                inside.append(width)
                if len(inside) > 1:
                    overlapped.append(width)
                time.sleep(0.05)
                seen.append(width)
                inside.remove(width)
            register("onCustomVideoSizeChanged", notice)
            cd.agora_init(b"app", 0)
            cd.agora_add_uid_map_obs_source(1001, obs.capsim_add_rtc_source(b"user-1001"))
            def threads():
                return len(os.listdir("/proc/self/task"))
            idle = threads()
            most = idle
            for width in range(2, 2002, 2):
                sim.rtcsim_push_render_frame(1001, width, 2, 0)
                most = max(most, threads())
                time.sleep(0.003)
            wait_for(lambda: seen and seen[-1] == 2000)
            time.sleep(0.2)
            done(seen=seen, idle=idle, most=most, overlapped=overlapped)
        """)
        # The running notice, the waiting one, and one that has ended but not yet gone.
        assert r["most"] - r["idle"] <= 3
        assert r["seen"] == sorted(set(r["seen"]))
        assert r["seen"][-1] == 2000
        assert r["overlapped"] == []

    def test_a_size_whose_notice_did_not_start_is_announced_by_its_next_frame(self, run):
        # While no thread can start, the frames' sizes stay unannounced, each written once as not
        # started, and once threads start again the next frame of the last size announces it.
        # Notices are told one at a time in the order they started: a notice of another user,
        # started after the frames of user 1001, shows that none of those frames started one.
        r = run("""
            seen = []
            register("onCustomVideoSizeChanged", lambda uid, w, h: seen.append([uid, w, h]))
            cd.force_log(False)
            cd.agora_init(b"app", 0)
            for uid in (1001, 1002):
                cd.agora_add_uid_map_obs_source(uid, obs.capsim_add_rtc_source(b"user-%d" % uid))
            with no_thread_starts():
                for width in [640, 640, 999, 999, 999]:
                    sim.rtcsim_push_render_frame(1001, width, 2, 0)
            sim.rtcsim_push_render_frame(1002, 320, 2, 0)
            wait_for(lambda: seen)
            before = list(seen)
            sim.rtcsim_push_render_frame(1001, 999, 2, 0)
            sim.rtcsim_push_render_frame(1002, 480, 2, 0)
            wait_for(lambda: [1002, 480, 2] in seen)
            done(before=before, seen=seen, log=log())
        """)
        assert r["before"] == [[1002, 320, 2]]
        assert r["seen"] == [[1002, 320, 2], [1001, 999, 2], [1002, 480, 2]]
        assert [m.split(": ")[0] for lv, m in r["log"] if lv == "WARN"] == [
            "Size notice for UID[1001] at 640x2 not started", "Size notice for UID[1001] at 999x2 not started"]

    # A slow callable of the size notices, whose call of the first size (640) has begun.
    SLOW_640 = """
            calls = []
            def slow(uid, width, height):
                calls.append(["start", width])
                time.sleep(0.3)
                calls.append(["end", width])
            register("onCustomVideoSizeChanged", slow)
            cd.agora_init(b"app", 0)
            cd.agora_add_uid_map_obs_source(1001, obs.capsim_add_rtc_source(b"user-1001"))
            sim.rtcsim_push_render_frame(1001, 640, 2, 0)
            assert wait_for(lambda: calls)
    """

    @pytest.mark.parametrize("sync", [True, False])
    def test_a_shut_down_drops_the_notices_that_have_not_begun(self, run, sync):
        # One notice runs in a slow callable and the next size waits behind it when the engine
        # shuts down, and a frame of a third size comes while it shuts down (held as it
        # unregisters the frame observer). shutdown(1) returns once the running call has ended;
        # neither shut-down lets a later size reach the callable. After a new start-up the next
        # frame, of the size never told, announces it, and a later change is announced too.
        r = run(self.SLOW_640 + """
            sim.rtcsim_push_render_frame(1001, 800, 2, 0)
            sim.rtcsim_hold_call(b"media.registerVideoFrameObserver")
            threading.Thread(target=cd.agora_shutdown, args=(%r,)).start()
            assert sim.rtcsim_wait_parked(1, 10000) == 0
            sim.rtcsim_push_render_frame(1001, 900, 2, 0)
            assert sim.rtcsim_release_parked(10000) == 0  # the shut-down's thread has ended
            at_return = list(calls)
            time.sleep(0.8)
            later = list(calls)
            cd.agora_init(b"app", 0)
            sim.rtcsim_push_render_frame(1001, 800, 2, 0)
            wait_for(lambda: len(calls) == len(later) + 2, 3)
            sim.rtcsim_push_render_frame(1001, 960, 2, 0)
            wait_for(lambda: len(calls) == len(later) + 4, 3)
            time.sleep(0.2)
            done(at_return=at_return, later=later, calls=calls)
        """ % sync)
        told = [["start", 640], ["end", 640]]
        if sync:
            assert r["at_return"] == told
        else:
            assert r["at_return"] in (told[:1], told)
        assert r["later"] == told
        assert r["calls"] == told + [["start", 800], ["end", 800], ["start", 960], ["end", 960]]

    def test_a_shut_down_from_the_notice_callable_does_not_wait_for_itself(self, run):
        r = run("""
            returned = []
            def shut_down(uid, width, height):
                cd.agora_shutdown(True)
                returned.append(width)
            register("onCustomVideoSizeChanged", shut_down)
            cd.agora_init(b"app", 0)
            cd.agora_add_uid_map_obs_source(1001, obs.capsim_add_rtc_source(b"user-1001"))
            sim.rtcsim_push_render_frame(1001, 640, 2, 0)
            assert wait_for(lambda: returned)
            done(returned=returned, state=cd.agora_get_connection_state())
        """)
        assert r["returned"] == [640]
        assert r["state"] == -7

    def test_shut_downs_that_drop_a_waiting_notice_leave_no_thread_and_the_size_is_told_later(self, run):
        # Each round 640 runs in a slow callable and 800 waits behind it when shutdown(1) drops
        # the 800: the dropped notice's thread must end, and after a new start-up the user's next
        # frame, still 800, announces it (no frame between resets the size for us).
        r = run("""
            calls = []
            def slow(uid, width, height):
                calls.append(width)
                time.sleep(0.2)
            register("onCustomVideoSizeChanged", slow)
            def threads():
                return len(os.listdir("/proc/self/task"))
            idle = threads()
            source = obs.capsim_add_rtc_source(b"user-1001")
            rounds = []
            for n in range(5):
                del calls[:]
                cd.agora_init(b"app", 0)
                if n == 0:
                    cd.agora_add_uid_map_obs_source(1001, source)
                sim.rtcsim_push_render_frame(1001, 640, 2, 0)
                assert wait_for(lambda: calls == [640])
                sim.rtcsim_push_render_frame(1001, 800, 2, 0)
                cd.agora_shutdown(True)
                cd.agora_init(b"app", 0)
                sim.rtcsim_push_render_frame(1001, 800, 2, 0)
                told = wait_for(lambda: len(calls) == 2, 3)
                cd.agora_shutdown(True)
                rounds.append(list(calls))
                if not told:
                    break
            wait_for(lambda: threads() == idle, 3)
            done(rounds=rounds, idle=idle, threads=threads())
        """)
        assert r["rounds"] == [[640, 800]] * 5
        assert r["threads"] == r["idle"]

    def test_shut_down_waits_for_what_the_notice_thread_lets_go_with_the_gil(self, run):
        # The callable's thread-local object goes, and its __del__ runs, as the notice's thread
        # state is cleared on letting the GIL go: shutdown(1) must not return before that.
        r = run("""
            finished = []
            class SlowToGo:
                def __del__(self):
                    time.sleep(0.3)
                    finished.append(threading.get_ident())
            local = threading.local()
            started = threading.Event()
            def notice(uid, width, height):
                local.held = SlowToGo()
                started.set()
                time.sleep(0.1)
            register("onCustomVideoSizeChanged", notice)
            cd.agora_init(b"app", 0)
            cd.agora_add_uid_map_obs_source(1001, obs.capsim_add_rtc_source(b"user-1001"))
            sim.rtcsim_push_render_frame(1001, 640, 2, 0)
            assert started.wait(10)
            cd.agora_shutdown(True)
            at_return = len(finished)
            wait_for(lambda: finished, 3)
            done(at_return=at_return, finished=len(finished))
        """)
        assert (r["at_return"], r["finished"]) == (1, 1)

    def test_a_notice_after_a_new_start_up_waits_for_the_call_still_running(self, run):
        # shutdown(0) returns while the 640 call runs; the size after the next start-up gets a
        # notice of its own, which must not call until that call has ended.
        r = run(self.SLOW_640 + """
            cd.agora_shutdown(False)
            cd.agora_init(b"app", 0)
            sim.rtcsim_push_render_frame(1001, 800, 2, 0)
            wait_for(lambda: len(calls) == 4, 5)
            cd.agora_shutdown(True)
            done(calls=calls)
        """)
        assert r["calls"] == [["start", 640], ["end", 640], ["start", 800], ["end", 800]]

def test_null_event_name_or_callable_is_ignored(run):
    r = run("""
        raw_push = C.CFUNCTYPE(None, C.c_char_p, C.c_void_p)(("push_callback", cd))
        got = []
        joined = lambda *a: got.append(list(a))
        cd.force_log(False)
        raw_push(None, id(joined))
        raw_push(b"onUserJoined", None)
        register("onUserJoined", joined)
        cd.agora_init(b"app", 0)
        fire("onUserJoined", 4, 5)
        done(got=got, log=log())
    """)
    assert r["got"] == [[4, 5]]
    assert [line for line in r["log"] if line[0] != "INFO"] == []


def test_frame_routing_in_socket_mode(run):
    r = run("""
        listener = Listener()
        cd.force_log(False)
        cd.agora_init(b"app", listener.port)
        cd.agora_set_output_func(obs.obs_brivo_get_output_frame_func())
        source = obs.capsim_add_rtc_source(b"user-1001")
        cd.agora_add_uid_map_obs_source(1001, source)
        steps = []
        for w, h in [(640, 360), (640, 360), (1280, 720), (1280, 360), (640, 360)]:
            answer = sim.rtcsim_push_render_frame(1001, w, h, 0)
            steps.append([answer, obs.capsim_frame_count(source)])
        cd.agora_add_uid_map_obs_source(1001, source)
        steps.append([sim.rtcsim_push_render_frame(1001, 640, 360, 0), obs.capsim_frame_count(source)])
        same = obs.capsim_last_frame_checksum(source) == sim.rtcsim_last_frame_checksum(1001)
        messages = listener.wait(5)
        done(steps=steps, same=same, messages=messages, raw=listener.raw().hex(), log=log())
    """)
    assert r["steps"] == [[1, 1], [1, 2], [1, 3], [1, 4], [1, 5], [1, 6]]
    assert r["same"]
    # Announced: the first frame, each change of the height or of the width alone, and the
    # first frame after mapping again.
    assert [m["data"] for m in r["messages"]] == [
        {"uid": 1001, "nw": 640, "nh": 360}, {"uid": 1001, "nw": 1280, "nh": 720},
        {"uid": 1001, "nw": 1280, "nh": 360}, {"uid": 1001, "nw": 640, "nh": 360},
        {"uid": 1001, "nw": 640, "nh": 360}]
    first = r["messages"][0]
    raw = bytes.fromhex(r["raw"])
    assert raw.startswith(framed('{"fn":"onCustomVideoSizeChanged","priority":1,"data":'
                                 '{"uid":1001,"nw":640,"nh":360},"timestamp":@T}',
                                 first["timestamp"]))
    assert [lv for lv, m in r["log"] if m.startswith("bind [1001] OBS-Sources address: [")] == ["INFO"] * 2


def test_routing_outlives_a_restart_and_runs_without_an_output_function(run):
    r = run("""
        listener = Listener()
        cd.agora_init(b"app", listener.port)
        source = obs.capsim_add_rtc_source(b"user-1001")
        cd.agora_add_uid_map_obs_source(1001, source)
        unset = sim.rtcsim_push_render_frame(1001, 640, 360, 0)
        announced = [m["data"] for m in listener.wait(1)]
        cd.agora_shutdown(True)
        cd.agora_init(b"app", listener.port)
        cd.agora_set_output_func(obs.obs_brivo_get_output_frame_func())
        after = sim.rtcsim_push_render_frame(1001, 640, 360, 0)
        wait_for(lambda: listener.connections() == 2)
        time.sleep(0.2)
        done(unset=unset, announced=announced, after=after, frames=obs.capsim_frame_count(source),
             second=listener.messages(1))
    """)
    # No output function: the frame still counts as routed, and its size is announced.
    assert (r["unset"], r["announced"]) == (1, [{"uid": 1001, "nw": 640, "nh": 360}])
    # The entry, with its size, survived the shut-down and the new start-up.
    assert (r["after"], r["frames"], r["second"]) == (1, 1, [])


def test_size_notice_reaches_the_socket_before_the_push(run):
    r = run("""
        import fcntl, termios, array
        server = socket.socket(); server.bind(("127.0.0.1", 0)); server.listen(1)
        cd.agora_init(b"app", server.getsockname()[1])
        conn, _ = server.accept()
        seen = []
        def pending():
            n = array.array("i", [0])
            fcntl.ioctl(conn.fileno(), termios.FIONREAD, n)
            return n[0]
        OUTPUT = C.CFUNCTYPE(None, C.c_void_p, C.c_void_p)
        output = OUTPUT(lambda source, frame: seen.append(pending()))
        cd.agora_set_output_func(C.cast(output, C.c_void_p))
        cd.agora_add_uid_map_obs_source(7, 0x1234)
        sim.rtcsim_push_render_frame(7, 64, 32, 0)
        sim.rtcsim_push_render_frame(7, 64, 32, 0)
        cd.agora_set_output_func(None)
        done(seen=seen)
    """)
    first, second = r["seen"]
    assert first > 0
    assert second == first


def test_null_source_unmapped_users_and_removal(run):
    r = run("""
        cd.force_log(False)
        cd.agora_init(b"app", 0)
        cd.agora_set_output_func(obs.obs_brivo_get_output_frame_func())
        cd.agora_add_uid_map_obs_source(1001, None)
        null_answers = [sim.rtcsim_push_render_frame(1001, 64, 32, 0) for _ in range(2)]
        # The notice writes its line from a thread of its own: let it land before the mark.
        wait_for(lambda: any(m.startswith("Signal Python UI") for _, m in log()))
        mark = len(log())
        unmapped = [sim.rtcsim_push_render_frame(5, 64, 32, 0) for _ in range(3)]
        quiet = log()[mark:]
        cd.agora_remove_uid_map_obs_source(1001)
        after = sim.rtcsim_push_render_frame(1001, 64, 32, 0)
        cd.agora_remove_uid_map_obs_source(1001)
        time.sleep(0.2)
        done(null_answers=null_answers, unmapped=unmapped, quiet=quiet, after=after, log=log())
    """)
    assert r["null_answers"] == [0, 0]
    assert [m for lv, m in r["log"] if lv == "WARN"] == ["Source[1001] address is NULL, warning!!"] * 2
    assert [m for lv, m in r["log"] if m.startswith("Signal Python UI")] == [
        "Signal Python UI to update the UID[1001] source frame size to 64x32"]
    assert r["unmapped"] == [0, 0, 0]
    assert r["quiet"] == []
    assert r["after"] == 0
    assert [m for lv, m in r["log"] if m.startswith("release [")] == ["release [1001] OBS-Sources"] * 2
    assert ["INFO", "bind [1001] OBS-Sources address: [0]"] in r["log"]


def test_local_frames_go_to_the_local_user_id(run):
    r = run("""
        cd.agora_init(b"app", 0)
        cd.agora_set_output_func(obs.obs_brivo_get_output_frame_func())
        zero, other = obs.capsim_add_rtc_source(b"local"), obs.capsim_add_rtc_source(b"other")
        cd.agora_add_uid_map_obs_source(0, zero)
        cd.agora_add_uid_map_obs_source(77, other)
        answers = [sim.rtcsim_push_capture_frame(64, 32, 0) for _ in range(2)]
        done(answers=answers, zero=obs.capsim_frame_count(zero), other=obs.capsim_frame_count(other),
             same=obs.capsim_last_frame_checksum(zero) == sim.rtcsim_last_frame_checksum(0))
    """)
    assert r["answers"] == [1, 1]
    assert (r["zero"], r["other"]) == (2, 0)
    assert r["same"]


@pytest.mark.parametrize("port", ["0", "listener.port"])
def test_shut_down_returns_while_events_and_frames_keep_arriving(run, port):
    r = run("""
        listener = Listener()
        register("onCustomVideoSizeChanged", lambda *a: time.sleep(0.001))
        cd.agora_init(b"app", %s)
        cd.agora_set_output_func(obs.obs_brivo_get_output_frame_func())
        cd.agora_add_uid_map_obs_source(9, obs.capsim_add_rtc_source(b"nine"))
        stop = threading.Event()
        def engine_side():
            n = 0
            while not stop.is_set():
                n += 1
                sim.rtcsim_push_render_frame(9, 32 + 2 * (n %% 5), 16, 0)
                fire("onUserJoined", 9, n)
        threads = [threading.Thread(target=engine_side) for _ in range(3)]
        for t in threads: t.start()
        time.sleep(0.3)
        started = time.monotonic()
        cd.agora_shutdown(True)
        took = time.monotonic() - started
        stop.set()
        for t in threads: t.join()
        done(took=took)
    """ % port, timeout=60)
    assert r["took"] < 20


def test_host_exit_without_shut_down_in_python_mode_ends_cleanly(run):
    # Frames of changing sizes keep the notice threads entering the interpreter while it exits.
    r = run("""
        register("onCustomVideoSizeChanged", lambda *a: time.sleep(0.001))
        cd.force_log(False)
        cd.agora_init(b"app", 0)
        cd.agora_set_output_func(obs.obs_brivo_get_output_frame_func())
        cd.agora_add_uid_map_obs_source(9, obs.capsim_add_rtc_source(b"nine"))
        def engine_side():
            n = 0
            while True:
                n += 1
                sim.rtcsim_push_render_frame(9, 32 + 2 * (n % 5), 16, 0)
        for _ in range(3):
            threading.Thread(target=engine_side, daemon=True).start()
        time.sleep(0.3)
        done()
    """)
    assert "Fatal" not in r.proc.stderr
    assert r.proc.stderr == ""
