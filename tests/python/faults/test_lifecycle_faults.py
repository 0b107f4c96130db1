"""Stopping under load: a synchronous shut-down while the engine floods Python mode with events
and frames, or while a callable runs and another thread registers, and a host that exits
without shutting the engine down while events and frames still arrive. None may crash or hang;
the shut-down waits for the running callable, and the exiting host ends with its own exit
status."""
import pytest


def test_synchronous_shutdown_under_an_event_flood_in_python_mode(host):
    r = host("""
        import time
        calls = {"onUserJoined": 0, "onCustomVideoSizeChanged": 0}
        def count(name):
            def callback(*args):
                calls[name] += 1
            return callback
        start_call(0, [[name, count(name)] for name in calls])
        flood = Flood(threads=3)
        assert wait_for(lambda: calls["onUserJoined"] > 500 and calls["onCustomVideoSizeChanged"] > 3)
        started = time.monotonic()
        callshim.shutdown(1)
        took = time.monotonic() - started
        flood.stop()
        # The engine starts again and delivers to the same callables.
        before = calls["onUserJoined"]
        assert callshim.init("app", 0) == 1
        fire("onUserJoined", 1, 2)
        done(took=took, again=calls["onUserJoined"] - before)
    """, timeout=120)
    assert r["took"] < 30
    assert r["again"] == 1


# An exit status of the host's own, so that it shows that the host's exit ran to its end.
EXIT_STATUS = 7


@pytest.mark.parametrize("mode", ["python", "socket", "socket, host not reading"])
@pytest.mark.parametrize("attempt", range(3))
def test_host_exit_without_shutdown_while_the_engine_delivers(host, mode, attempt):
    r = host("""
        import time
        mode, attempt = %r, %d
        received = []
        listener = HostListener(receive_buffer=4096)
        start_call(0 if mode == "python" else listener.port,
                   [["onUserJoined", lambda *a: received.append(a)],
                    ["onCustomVideoSizeChanged", lambda *a: time.sleep(0.001)]])
        if mode == "socket, host not reading":
            listener.pause()
        flood = Flood(threads=2)
        if mode == "socket, host not reading":
            assert flood.wait_stalled()  # the engine's threads wait in their sends
        else:
            assert wait_for(lambda: len(received) > 100 or len(listener.data()) > 10000)
        time.sleep(0.1 * attempt)
        done(started=True)
        sys.exit(%d)
    """ % (mode, attempt, EXIT_STATUS), returncode=EXIT_STATUS, timeout=60)
    assert r["started"]
    assert "Fatal" not in r.stderr and "Segmentation" not in r.stderr


@pytest.mark.parametrize("registered", ["before the shut-down", "while it waits"])
def test_synchronous_shutdown_waits_for_a_running_callable_whatever_is_registered_meanwhile(host, registered):
    # pins: shutdown(1) lets the engine wait for the deliveries of its own life unless some
    # were left behind; a registration made while a callable runs (which needs no GIL while the
    # gate is open for the life) leaves none behind and counts none apart; one made while the
    # shut-down waits comes after it
    r = host("""
        registered = %r
        entered = []
        finished = threading.Event()
        def joined(*args):
            entered.append(time.monotonic())
            time.sleep(0.5)
            finished.set()
        init_call(0, [["onJoinChannelSuccess", joined]])
        assert callshim.join_channel("", "room", "", 1) == 0
        assert wait_for(lambda: entered)
        callbacks = [["onUserJoined", lambda *args: None]]
        other = threading.Thread(target=callshim.register_callback, args=(callbacks,))
        if registered == "before the shut-down":
            other.start()
            other.join()
        else:
            threading.Timer(0.1, other.start).start()
        callshim.shutdown(1)
        took = time.monotonic() - entered[0]
        done(took=took, finished=finished.is_set())
        other.join()
    """ % registered, timeout=60)
    assert r["finished"]
    assert r["took"] >= 0.45, r["took"]
