"""A host that does to the interpreter's exit what libcalldeck's gate must live through: it runs
its exit handlers itself (or clears them) and goes on, its atexit.register fails once, an early
walk of the exit handlers leaves a callable running behind, or the interpreter's mark is the
host's own before libcalldeck ever set it."""
import pytest

MARK_GONE = "Interpreter mark sys._calldeck_life is gone or not libcalldeck's, events reach no callable"
HOOK_FAILED = "Python exit hook not registered, no event delivered until a later call"


@pytest.mark.parametrize("walk", ["_run_exitfuncs", "_clear"])
def test_a_host_that_ran_its_exit_handlers_and_goes_on_registers_within_a_bound(host, walk):
    # pins: once a life's exit handlers have run (or were cleared), a call without the GIL waits
    # only until the life counts as over, 200 ms later, and then gives the interpreter its life
    # again, so that its callable gets the next event
    r = host("""
        import atexit
        seen = []
        assert callshim.load(0) == 1
        callshim.register_callback([["onUserJoined", lambda *a: seen.append(("joined",) + a)]])
        assert callshim.init("app", 0) == 1
        fire("onUserJoined", 1, 0)
        getattr(atexit, %r)()
        start = time.monotonic()
        callshim.register_callback([["onUserOffline", lambda *a: seen.append(("offline",) + a)]])
        took = time.monotonic() - start
        fire("onUserOffline", 2, 0)
        done(took=took, seen=seen)
    """ % walk, timeout=20)
    assert r["took"] < 2, r["took"]
    assert r["seen"] == [["joined", 1, 0], ["offline", 2, 0]]


@pytest.mark.parametrize("first", ["init", "register_callback"])
def test_an_exit_hook_that_could_not_be_registered_is_registered_by_a_later_call(host, first):
    # pins: a life's first call whose exit hook cannot be registered leaves the gate closed, with
    # one WARN line, and the next call registers the hook and opens it; that hook's exit then
    # waits for a callable still running
    r = host("""
        import atexit
        first = %r
        timer = ExitHookTimer()
        real = atexit.register
        failing = [True]

        def register_once_failing(function, *args, **kwargs):
            if failing[0]:
                failing[0] = False
                raise RuntimeError("no more exit handlers")
            return real(function, *args, **kwargs)

        atexit.register = register_once_failing
        early = []
        assert callshim.load(0) == 1
        if first == "init":
            assert callshim.init("app", 0) == 1
        else:
            callshim.register_callback([["onUserJoined", lambda *a: early.append(a)]])
        fire("onUserJoined", 1, 0)
        entered = threading.Event()

        def joined(*args):
            entered.set()
            time.sleep(0.5)
            os.write(1, b"callable finished\\n")

        callshim.register_callback([["onJoinChannelSuccess", joined]])
        if first != "init":
            assert callshim.init("app", 0) == 1
        fire("onUserJoined", 2, 0)
        timer.start(early=early, failed=not failing[0])
        assert callshim.join_channel("", "room", "", 1) == 0
        assert entered.wait(5)
    """ % first, timeout=30)
    assert r["failed"]
    assert r.warnings().count(HOOK_FAILED) == 1, r.warnings()
    assert r["early"] == []
    assert 0.4 <= r["exit_wait"] < 2.9, r["exit_wait"]
    assert "callable finished" in r.stdout.splitlines()


def test_a_shutdown_from_a_callable_after_an_early_exit_left_one_behind_returns(host):
    # pins: a shut-down from a callable waits for the deliveries of its own life but never for
    # its own, also once an earlier opening left a delivery running behind it
    r = host("""
        import atexit
        release_stuck = threading.Event()
        stuck_in = threading.Event()

        def stuck(*args):
            stuck_in.set()
            release_stuck.wait(20)

        assert callshim.load(0) == 1
        callshim.register_callback([["onUserJoined", stuck]])
        assert callshim.init("app", 0) == 1
        threading.Thread(target=fire, args=("onUserJoined", 1, 0), daemon=True).start()
        assert stuck_in.wait(5)
        atexit._run_exitfuncs()  # waits its 3 s and leaves the stuck delivery running
        callshim.shutdown(0)
        result = {}

        def joined(*args):
            start = time.monotonic()
            callshim.shutdown(1)
            result["took"] = time.monotonic() - start

        callshim.register_callback([["onJoinChannelSuccess", joined]])
        assert callshim.init("app", 0) == 1  # the life opens again
        callshim.join_channel("", "room", "", 1)
        returned = wait_for(lambda: "took" in result, 8)
        release_stuck.set()
        done(returned=returned, **result)
    """, timeout=40)
    assert r["returned"], "shutdown(1) from the callable never returned"
    assert r["took"] < 1.5, r["took"]


@pytest.mark.parametrize("how", ["GIL held", "GIL let go"])
def test_a_mark_the_host_set_before_the_first_call_lets_no_event_in(host, how):
    # pins: a mark that is there but not libcalldeck's is the host's: it is logged once, left as
    # it is, and that interpreter's events reach no callable
    r = host("""
        how = %r
        seen = []
        sys._calldeck_life = 1
        assert callshim.load(0) == 1
        if how == "GIL held":
            held = ctypes.PyDLL(cd._name)
            held.push_callback.argtypes = [ctypes.c_char_p, ctypes.py_object]
            joined = lambda *a: seen.append(a)
            held.push_callback(b"onUserJoined", joined)
        else:
            callshim.register_callback([["onUserJoined", lambda *a: seen.append(a)]])
        assert callshim.init("app", 0) == 1
        for n in range(3):
            fire("onUserJoined", n, 0)
        done(seen=seen, mark=repr(sys._calldeck_life))
    """ % how, timeout=30)
    assert r.warnings().count(MARK_GONE) == 1, r.warnings()
    assert r["mark"] == "1"
    assert r["seen"] == []
