"""A host that breaks what libcalldeck needs of its interpreter's life: the thread that does a
call's GIL work cannot be started, or the interpreter's mark sys._calldeck_life is removed or
replaced while events flow. Each is told by one WARN line; a later call that works then gives
the life its exit hook, and a mark that is gone lets no event into a callable."""
import re

import pytest

NOT_STARTED = re.compile(r"Python call not started, nothing kept and no event delivered until a later call: .+")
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

        # New threads get a stack larger than the address space while the default stack size is
        # huge: no pthread_create succeeds (as root, RLIMIT_NPROC would not stop them).
        libc = ctypes.CDLL(None)
        normal, huge = ctypes.create_string_buffer(256), ctypes.create_string_buffer(256)
        assert libc.pthread_getattr_default_np(normal) == 0
        assert libc.pthread_getattr_default_np(huge) == 0
        assert libc.pthread_attr_setstacksize(huge, ctypes.c_size_t(1 << 47)) == 0
        assert callshim.load(0) == 1
        # init is held in the engine's first call after the engine has made its threads, while
        # thread creation is broken: init's later steps, its GIL work among them, find that no
        # thread can start.
        sim.rtcsim_hold_call(b"getVersion")
        result = []
        starter = threading.Thread(target=lambda: result.append(callshim.init("app", 0)))
        starter.start()
        assert sim.rtcsim_wait_parked(1, 10000) == 0
        assert libc.pthread_setattr_default_np(huge) == 0
        released = sim.rtcsim_release_parked(10000)  # returns once init has returned
        assert libc.pthread_setattr_default_np(normal) == 0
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
