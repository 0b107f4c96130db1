"""A host that runs sub-interpreters beside its main one. Events reach the main interpreter only
(the engine's threads enter it by the GIL's own thread states, which know no other): a host
that once ran a sub-interpreter still gets every event in its main one and exits within the
exit's bound, and a registration or a Python-mode start-up made in a sub-interpreter is refused
with one line, leaving the main interpreter's callables, gate and exit wait as they were."""
import sys

import pytest

REFUSED_IN_CALLSHIM = "register_callback: refused in a sub-interpreter, events reach the main interpreter only"
REFUSED_PUSH = "push_callback from a sub-interpreter refused, events reach the main interpreter only"
REFUSED_INIT = ("Python mode chosen in a sub-interpreter, events reach the main interpreter once it "
                "calls libcalldeck")


def skip_without(kind):
    """Skips a row whose kind of sub-interpreter this interpreter cannot make."""
    if kind == "legacy":
        try:
            import _testcapi
        except ImportError:
            pytest.skip("no _testcapi in this interpreter: no legacy sub-interpreter to run")
        if not hasattr(_testcapi, "run_in_subinterp"):
            pytest.skip("_testcapi has no run_in_subinterp: no legacy sub-interpreter to run")
    elif sys.version_info < (3, 13):
        pytest.skip("isolated interpreters (_interpreters, a GIL of their own) come with 3.13")


def exit_warnings(run):
    return [w for w in run.warnings() if w.startswith("Exit:")]


# How the sub-interpreter was made: one sharing the main interpreter's GIL, or (3.13) one with
# a GIL of its own.
SUBINTERPRETER = {
    "legacy": """
        import _testcapi
        assert _testcapi.run_in_subinterp("pass") == 0
    """,
    "isolated": """
        import _interpreters
        interpreter = _interpreters.create()
        assert _interpreters.run_string(interpreter, "pass") is None
        _interpreters.destroy(interpreter)
    """,
}


@pytest.mark.parametrize("first_call", ["register_callback", "init in Python mode"])
@pytest.mark.parametrize("kind", ["legacy", "isolated"])
def test_a_host_that_ran_a_sub_interpreter_gets_every_event_in_its_main_one(host, kind, first_call):
    # pins: whether a host thread holds the GIL is read from its running thread state, not from
    # PyGILState_Check, which answers 1 on every thread once a sub-interpreter was made (the
    # host's calls come without the GIL, and GIL work done on them then touches no interpreter)
    skip_without(kind)
    r = host(SUBINTERPRETER[kind] + """
        first_call = %r
        timer = ExitHookTimer()
        seen = []
        callbacks = [["onUserJoined", lambda uid, elapsed: seen.append(uid)]]
        assert callshim.load(0) == 1
        if first_call == "register_callback":
            callshim.register_callback(callbacks)
            assert callshim.init("app", 0) == 1
        else:
            assert callshim.init("app", 0) == 1
            callshim.register_callback(callbacks)
        for n in range(50):
            fire("onUserJoined", n, 0)
        timer.start(seen=seen)
    """ % first_call, timeout=60)
    assert r["seen"] == list(range(50))
    assert r["exit_wait"] < 2.9  # nothing was left running: the exit did not wait its bound
    assert not exit_warnings(r)


# The sub-interpreter's call, each with the line that refuses it: callshim's registration,
# libcalldeck's push_callback and its Python-mode start-up, both called with the
# sub-interpreter's GIL held (ctypes.PyDLL keeps it).
SUB_CALLS = {
    "callshim.register_callback": ("""
import callshim, os
sub = lambda *args: os.write(1, b"sub-interpreter callable called\\n")
callshim.register_callback([["onUserJoined", sub], ["onJoinChannelSuccess", sub]])
""", REFUSED_IN_CALLSHIM),
    "push_callback through ctypes.PyDLL": ("""
import ctypes, os
push = ctypes.PyDLL("libcalldeck.so").push_callback
push.argtypes = [ctypes.c_char_p, ctypes.py_object]
push.restype = None
sub = lambda *args: os.write(1, b"sub-interpreter callable called\\n")
push(b"onUserJoined", sub)
""", REFUSED_PUSH),
    "agora_init in Python mode through ctypes.PyDLL": ("""
import ctypes
init = ctypes.PyDLL("libcalldeck.so").agora_init
init.argtypes = [ctypes.c_char_p, ctypes.c_int]
init.restype = ctypes.c_bool
assert init(b"app", 0)
""", REFUSED_INIT),
}
# When the sub-interpreter calls: before the main interpreter's first call of libcalldeck, or
# once its callables, gate and exit hook are there. A start-up after the main one's changes
# nothing (the engine runs already) and has no row.
SUB_CASES = [(call, when) for call in SUB_CALLS for when in ["before the main one", "after the main one"]
             if (call, when) != ("agora_init in Python mode through ctypes.PyDLL", "after the main one")]


@pytest.mark.parametrize("call, when", SUB_CASES)
def test_a_call_made_in_a_sub_interpreter_is_refused_and_events_reach_the_main_one(host, call, when):
    # pins: events reach the main interpreter only, and no callable, mark, gate or exit hook
    # belongs to a sub-interpreter: its registration is refused with one line (callshim prints
    # one per call, libcalldeck logs one when the sub-interpreter's GIL is held), the main
    # interpreter's callables get the events, and its exit waits for its delivery still inside
    # a callable
    skip_without("legacy")
    code, line = SUB_CALLS[call]
    r = host("""
        import _testcapi
        code, when, started_by_sub = %r, %r, %r
        timer = ExitHookTimer()
        seen = []
        entered = threading.Event()

        def joined(*args):
            entered.set()
            time.sleep(0.3)
            os.write(1, b"main callable finished\\n")

        def main_first_call():
            callshim.register_callback([["onUserJoined", lambda uid, elapsed: seen.append(uid)],
                                        ["onJoinChannelSuccess", joined]])
            if not started_by_sub:
                assert callshim.init("app", 0) == 1

        assert callshim.load(0) == 1
        if when == "before the main one":
            assert _testcapi.run_in_subinterp(code) == 0
            main_first_call()
        else:
            main_first_call()
            assert _testcapi.run_in_subinterp(code) == 0
        timer.start()
        for n in range(50):
            fire("onUserJoined", n, 0)
        timer.values["seen"] = seen
        assert callshim.join_channel("", "room", "", 1) == 0
        assert entered.wait(5)
    """ % (code, when, line == REFUSED_INIT), timeout=60)
    lines = r.stdout.splitlines()
    if line == REFUSED_IN_CALLSHIM:
        assert sum(text.endswith(line) for text in lines) == 1, r.stdout[-3000:]
    else:
        assert r.warnings().count(line) == 1, r.warnings()
    assert r["seen"] == list(range(50))
    assert "sub-interpreter callable called" not in r.stdout
    assert "main callable finished" in lines
    assert not exit_warnings(r)
    assert 0.2 <= r["exit_wait"] < 2.9, r["exit_wait"]
