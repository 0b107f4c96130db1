"""A host that breaks what libcalldeck needs of its interpreter's life: the thread that does a
call's GIL work cannot be started, or runs host Python that waits for what the caller holds, or
cannot get the GIL from a host thread that calls libcalldeck holding it; or the interpreter's
mark sys._calldeck_life is removed or replaced while events flow. Each is told by one WARN line;
a later call that works then gives the life its exit hook, and a mark that is gone lets no event
into a callable."""
import re

import pytest

NOT_STARTED = re.compile(r"Python call not started, nothing kept and no event delivered until a later call: .+")
NOT_FINISHED = "Python call not finished within 2 s, nothing kept"
MARK_GONE = "Interpreter mark sys._calldeck_life is gone or not libcalldeck's, events reach no callable"


def test_a_python_call_whose_thread_cannot_start_leaves_the_exit_hook_to_a_later_call(host):
    # pins: a hook that cannot be registered keeps the gate closed and the next call tries
    # again; the first call of a life (here the Python-mode init, whose thread for the GIL work
    # cannot start) keeps nothing, and a registration made once threads start again registers
    # the exit hook, which then waits for the callable still running at exit
    r = host("""
        timer = ExitHookTimer()
        entered = threading.Event()

        def joined(*args):
            entered.set()
            time.sleep(0.3)
            os.write(1, b"callable finished\\n")

        assert callshim.load(0) == 1
        # init is held in the engine's first call after the engine has made its threads, while
        # thread creation is broken: init's later steps, its GIL work among them, find that no
        # thread can start.
        sim.rtcsim_hold_call(b"getVersion")
        result = []
        starter = threading.Thread(target=lambda: result.append(callshim.init("app", 0)))
        starter.start()
        assert sim.rtcsim_wait_parked(1, 10000) == 0
        with no_thread_starts():
            released = sim.rtcsim_release_parked(10000)  # returns once init has returned
        assert released == 0
        starter.join()
        callshim.register_callback([["onJoinChannelSuccess", joined]])
        timer.start(init=result)
        assert callshim.join_channel("", "room", "", 1) == 0
        assert entered.wait(5)
    """, timeout=60)
    assert r["init"] == [1]  # the engine started all the same
    assert len([w for w in r.warnings() if NOT_STARTED.fullmatch(w)]) == 1, r.warnings()
    assert 0.25 <= r["exit_wait"] < 2.9, r["exit_wait"]
    assert "callable finished" in r.stdout.splitlines()


@pytest.mark.parametrize("how", ["deleted", "replaced by an int", "replaced by a capsule of another name"])
def test_an_interpreter_mark_gone_while_events_flow_is_told_once(host, how):
    # pins: a mark that is missing or not libcalldeck's while its life runs is logged once
    r = host("""
        how = %r
        seen = []
        assert callshim.load(0) == 1
        callshim.register_callback([["onUserJoined", lambda uid, elapsed: seen.append(uid)]])
        assert callshim.init("app", 0) == 1
        flood = Flood(threads=2, resize=False)
        assert wait_for(lambda: len(seen) > 100)
        if how == "deleted":
            del sys._calldeck_life
        elif how == "replaced by an int":
            sys._calldeck_life = 1
        else:
            capsule = ctypes.pythonapi.PyCapsule_New
            capsule.restype = ctypes.py_object
            capsule.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_void_p]
            name, pointer = b"host.life", ctypes.c_int(0)  # the capsule keeps pointers to both
            sys._calldeck_life = capsule(ctypes.addressof(pointer), name, None)
        fired = sum(flood.fired)
        assert wait_for(lambda: sum(flood.fired) > fired + 200)
        flood.stop()
        before = len(seen)
        for n in range(50):
            fire("onUserJoined", n, 0)
        done(arrived=len(seen) - before)
    """ % how, timeout=60)
    assert r.warnings().count(MARK_GONE) == 1, r.warnings()
    assert r["arrived"] == 0


# Host Python that the first call's GIL work runs on libcalldeck's thread of its own, and that
# waits for what the calling thread holds there: callshim's lock (a __del__ calling callshim),
# or a lock of the host's that it holds around the call (a __del__, or the host's __import__,
# which the registration of the exit hook goes through). The host has not imported the atexit
# module, so that the registration imports it on that thread, whose first Python code runs the
# collection on 3.12 and later (earlier ones collect as the objects are made).
WAITS_FOR_THE_CALLER = ["a collected __del__ calling callshim", "a collected __del__ taking the caller's lock",
                        "an __import__ taking the caller's lock"]


@pytest.mark.parametrize("how", WAITS_FOR_THE_CALLER)
def test_a_first_call_whose_gil_work_waits_for_the_caller_gives_up_after_2_s(host, how):
    # pins: a call without the GIL waits for its thread of its own at most 2 s, since that thread
    # may run the host's Python, which may wait for a lock the caller holds; it then keeps nothing,
    # says so once, and the host goes on: a later registration's event reaches its callable
    r = host("""
        import builtins
        import gc
        how = %r
        lock = threading.Lock()

        class Collected:
            def __del__(self):
                if how == "a collected __del__ calling callshim":
                    callshim.get_connection_state()
                else:
                    with lock:
                        pass

        real_import = builtins.__import__

        def import_holding_lock(*args, **kwargs):
            with lock:
                return real_import(*args, **kwargs)

        seen, kept = [], []
        callbacks = [["onUserOffline", lambda uid, reason: kept.append(uid)]]
        register, now = callshim.register_callback, time.monotonic
        assert callshim.load(0) == 1
        if how.startswith("a collected"):
            # The next collection comes with the first objects that the registration's GIL work
            # makes, on its thread of its own.
            gc.collect()
            gc.set_threshold(100000)
            cycle = Collected()
            cycle.cycle = cycle
            del cycle
        began = now()
        with lock:
            if how == "an __import__ taking the caller's lock":
                builtins.__import__ = import_holding_lock
            else:
                gc.set_threshold(gc.get_count()[0] + 1)
            register(callbacks)
            took = now() - began
        builtins.__import__ = real_import
        gc.set_threshold(700)
        assert callshim.init("app", 0) == 1
        callshim.register_callback([["onUserJoined", lambda uid, elapsed: seen.append(uid)]])
        # The thread given up on opens the gate once it goes on: the event may have to wait for it.
        arrived = wait_for(lambda: fire("onUserJoined", 5, 0) == 0 and seen, 5)
        fire("onUserOffline", 6, 0)
        done(took=took, arrived=arrived, kept=kept)
    """ % how, bare=True, timeout=30)
    assert 1.9 <= r["took"] < 5, r["took"]
    assert r.warnings().count(NOT_FINISHED) == 1, r.warnings()
    assert (r["arrived"], r["kept"]) == (True, [])


@pytest.mark.parametrize("first_call", ["registration", "Python-mode start-up"])
def test_a_call_holding_the_gil_while_a_first_call_waits_for_its_thread_of_its_own_ends(host, first_call):
    # pins: a host thread that calls libcalldeck holding the GIL (ctypes.PyDLL) waits for
    # libcalldeck's lock, held by another thread's first call, whose thread of its own waits for
    # that GIL: the first call's wait is bounded (2 s), so the two never deadlock for good; the
    # first call keeps nothing, the GIL holder's registration gets its event
    r = host("""
        first_call = %r
        usleep = ctypes.PyDLL(None).usleep  # keeps the GIL
        usleep.argtypes = [ctypes.c_uint]
        release = ctypes.PyDLL(sim._name).rtcsim_release_parked
        release.argtypes = [ctypes.c_int]
        joined, offline, result = [], [], []
        callbacks = [["onUserOffline", lambda uid, reason: offline.append(uid)]]
        assert callshim.load(0) == 1
        if first_call == "registration":
            # The registration waits without the GIL for libcalldeck's lock, which a call parked
            # in the engine holds (started in socket mode, which does no GIL work).
            listener = Listener()
            assert callshim.init("app", listener.port) == 1
            sim.rtcsim_hold_call(b"getConnectionState")
            threading.Thread(target=cd.agora_get_connection_state, daemon=True).start()
            assert sim.rtcsim_wait_parked(1, 10000) == 0
            caller = threading.Thread(target=lambda: result.append(callshim.register_callback(callbacks)))
            caller.start()
            time.sleep(0.2)  # the registration waits for the lock by now
        else:
            # Held in the engine's first call, before init's GIL work.
            sim.rtcsim_hold_call(b"getVersion")
            caller = threading.Thread(target=lambda: result.append(callshim.init("app", 0)))
            caller.start()
            assert sim.rtcsim_wait_parked(1, 10000) == 0
        # From here this thread keeps the GIL (a long switch interval) until its own call: the
        # first call goes on and waits for its thread of its own, which waits for the GIL.
        sys.setswitchinterval(100.0)
        release(0)
        usleep(300000)
        began = time.monotonic()
        push_callback_holding_gil(b"onUserJoined", lambda uid, elapsed: joined.append(uid))
        took = time.monotonic() - began
        sys.setswitchinterval(0.005)
        caller.join()
        if first_call == "registration":
            callshim.shutdown(0)
            assert callshim.init("app", 0) == 1
        fire("onUserJoined", 5, 0)
        fire("onUserOffline", 6, 0)
        done(took=took, result=result, joined=joined, offline=offline)
    """ % first_call, timeout=30)
    assert r["result"] == ([None] if first_call == "registration" else [1])
    assert r["took"] < 5, r["took"]
    assert r.warnings().count(NOT_FINISHED) == 1, r.warnings()
    assert (r["joined"], r["offline"]) == ([5], [])
