"""A host that exits while its threads are still busy inside the modules: a daemon thread in a
callshim call or a stagehand35 program when the interpreter finalises, event and size-notice
callables that have not returned when the exit begins, an exit handler that shuts the engine
down, and calls made only once the interpreter finalises. Each exit ends with status 0, without
a crash and within the exit's bound.

The parked threads wait inside a stand-in until finalisation has begun, or until it has torn
the interpreter down (release_when), so they come back for the interpreter lock only then."""
import pytest

WHEN = ["finalising", "torn down"]

EXIT_WARNING = "Exit: %d event deliveries still running, not waited for"


def assert_exit_waited_its_bound(run):
    """The exit waited for callables that never return about its 3 s, and not much longer:
    from the host's last statement (done with last_statement) to the end of its process."""
    waited = run.ended - run["last_statement"]
    assert 2.9 <= waited < 8, waited


def test_daemon_thread_back_from_a_callshim_call_while_the_host_finalises(host):
    r = host("""
        assert callshim.load(0) == 1
        assert callshim.init("app", 0) == 1
        sim.rtcsim_hold_call(b"getConnectionState")
        threading.Thread(target=callshim.get_connection_state, daemon=True).start()
        assert sim.rtcsim_wait_parked(1, 10000) == 0
        WhenFinalising(sim.rtcsim_release_parked)
        done(parked=True)
    """, timeout=60)
    assert r["parked"]


@pytest.mark.parametrize("when", WHEN)
def test_daemon_thread_back_inside_a_stagehand35_program_while_the_host_finalises(host, when):
    r = host("""
        when = %r
        folder = os.path.join(os.path.dirname(stagehand35.__file__), "monitor")
        assert stagehand35.monitor_startup(1, os.path.join(folder, "moxival.dll"), folder) == 0
        monitor = sys.modules["monitor_py"]
        monitor.hold(b"moxival_ping")
        threading.Thread(target=stagehand35.monitor_ping, args=("host", 4, 2000, 5000), daemon=True).start()
        assert monitor.wait_parked(1, 10000) == 0
        release_when(when, monitor.release_parked, monitor.release_parked_at_exit)
        done(parked=True)
    """ % when, timeout=60)
    assert r["parked"]


@pytest.mark.parametrize("registered", ["before init", "after init"])
def test_exit_handler_that_shuts_the_engine_down_returns(host, registered):
    # Registered before init, the handler runs after libcalldeck's own exit hook has closed
    # Python delivery; after init, before it.
    r = host("""
        import atexit
        registered = %r
        def on_exit():
            callshim.shutdown(1)
            done(returned=True, state=callshim.get_connection_state())
        if registered == "before init":
            atexit.register(on_exit)
        seen = []
        start_call(0, [["onUserJoined", lambda *a: seen.append(a)],
                       ["onCustomVideoSizeChanged", lambda *a: seen.append(a)]])
        if registered == "after init":
            atexit.register(on_exit)
        def poll():
            while True:
                callshim.get_connection_state()
        for _ in range(4):
            threading.Thread(target=poll, daemon=True).start()
        assert wait_for(lambda: len(seen) >= 2)
    """ % registered, timeout=60)
    assert r["returned"]
    assert r["state"] == -7  # the engine is stopped


@pytest.mark.parametrize("when", WHEN)
def test_callables_still_running_after_the_exit_bound_return_into_a_finalising_host(host, when):
    # Neither callable returns within the exit's bound: the exit goes on without them, and they
    # return once the interpreter finalises, from an engine thread and from a notice thread.
    r = host("""
        when = %r
        start_call(0, [["onUserJoined", lambda *a: sim.rtcsim_park()],
                       ["onCustomVideoSizeChanged", lambda *a: sim.rtcsim_park()]])
        assert sim.rtcsim_wait_parked(2, 10000) == 0
        release_when(when, sim.rtcsim_release_parked, rtcsim_release_parked_at_exit())
        done(parked=True, last_statement=time.monotonic())
    """ % when, timeout=60)
    assert r["parked"]
    assert EXIT_WARNING % 2 in r.stdout
    assert_exit_waited_its_bound(r)


def test_exit_after_shutdown_without_waiting_does_not_wait_for_a_callable_that_never_returns(host):
    r = host("""
        start_call(0, [["onUserJoined", lambda *a: sim.rtcsim_park()]])
        assert sim.rtcsim_wait_parked(1, 10000) == 0
        callshim.shutdown(0)
        done(parked=True, last_statement=time.monotonic())
    """, timeout=60)
    assert r["parked"]
    assert EXIT_WARNING % 1 in r.stdout
    assert_exit_waited_its_bound(r)


# Calls that need the interpreter, each with what it gives when it finds none to run in: init
# in Python mode still gives the engine's start result, the programs their defaults.
LATE_CALLS = {
    "init": ("callshim.init", '("app", 0)', 1),
    "pick_available_port": ("stagehand35.pick_available_port", '("127.0.0.1", 1024, 1034)', -1),
    "py_query_dns_ip_of_domain": ("stagehand35.py_query_dns_ip_of_domain", '("localhost",)', ""),
    "measure_cpu_performance": ("stagehand35.measure_cpu_performance", "()", "-1.000000,-1.000000"),
    "monitor_startup": ("stagehand35.monitor_startup", '(1, os.path.join(MONITOR, "moxival.dll"), MONITOR)', -1),
}
# How the call comes after finalisation has begun: from the __del__ of an object that only a
# module holds, or of one in a reference cycle that only the collector frees; or from a daemon
# thread parked inside the engine's initialize and let go once finalisation has begun, or once
# the interpreter is torn down. Only init looks at the interpreter after an engine call made
# without the interpreter lock; stagehand35 looks before its programs, with the lock held, which
# no thread but the finalising one takes once finalisation has begun.
LATE_CASES = ([(how, call) for how in ["module-held", "cycle"] for call in LATE_CALLS] +
              [(how, "init") for how in WHEN])


@pytest.mark.parametrize("how, call", LATE_CASES)
def test_a_call_made_once_the_host_finalises_starts_no_interpreter(host, how, call):
    function, args, result = LATE_CALLS[call]
    r = host("""
        MONITOR = os.path.join(os.path.dirname(stagehand35.__file__), "monitor")
        assert callshim.load(0) == 1
        assert stagehand35.load() == 0
        how, call, args = %r, %s, %s

        class LateCall:
            # Everything __del__ uses is its own: module globals may be cleared by then.
            def __init__(self):
                self.call, self.args = call, args
                self.write, self.finalizing = os.write, sys.is_finalizing

            def __del__(self):
                finalizing = self.finalizing()
                result = self.call(*self.args)
                self.write(1, ("late call: finalizing %%r, result %%r\\n" %% (finalizing, result)).encode())

        if how == "module-held":
            holder = types.ModuleType("late_call")
            holder.keep = LateCall()
            sys.modules[holder.__name__] = holder
        elif how == "cycle":
            late = LateCall()
            late.cycle = late
        else:
            sim.rtcsim_hold_call(b"initialize")
            threading.Thread(target=call, args=args, daemon=True).start()
            assert sim.rtcsim_wait_parked(1, 10000) == 0
            release_when(how, sim.rtcsim_release_parked, rtcsim_release_parked_at_exit())
        done(started=True)
    """ % (how, function, args), timeout=60)
    assert r["started"]
    if how in ["module-held", "cycle"]:
        assert "late call: finalizing True, result %r\n" % (result,) in r.stdout
