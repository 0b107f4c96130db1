"""A host that exits while its threads are still busy inside the modules: a daemon thread in a
callshim call or a stagehand35 program when the interpreter finalises, event and size-notice
callables that have not returned when the exit begins, exit handlers that shut the engine down
or make its events (the first Python-mode init included), a forked child's exit, and calls made
only once the interpreter finalises. Each exit ends with status 0, without a crash and within
the exit's bound. An exit handler registered after the interpreter's first call of libcalldeck
(a registration or a Python-mode init) runs before libcalldeck's exit hook, also when init
comes again: the events it causes reach their callables, and the exit waits for them as long
as they run. A call still waiting for its GIL work as finalisation begins gives up that wait.

The parked threads wait inside a stand-in until finalisation has begun, or until it has torn
the interpreter down (release_when), so they come back for the interpreter lock only then."""
import time

import pytest

WHEN = ["finalising", "torn down"]

EXIT_WARNING = "Exit: %d event deliveries still running, not waited for"


def assert_exit_waited_its_bound(run):
    """libcalldeck's exit hook waited for callables that never return its 3 s, and no longer
    (timed by ExitHookTimer)."""
    assert 2.9 <= run["exit_wait"] < 4, run["exit_wait"]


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
    # Python delivery. Registered after init (before any event), it runs before the hook, so the
    # event its leave_channel causes still reaches its callable.
    r = host("""
        import atexit
        registered = %r
        left = threading.Event()
        def on_exit():
            if registered == "after init":
                callshim.leave_channel()
                left.wait(5)
            callshim.shutdown(1)
            done(returned=True, state=callshim.get_connection_state(), left=left.is_set())
        if registered == "before init":
            atexit.register(on_exit)
        seen = []
        init_call(0, [["onUserJoined", lambda *a: seen.append(a)],
                      ["onCustomVideoSizeChanged", lambda *a: seen.append(a)],
                      ["onLeaveChannel", lambda *a: left.set()]])
        if registered == "after init":
            atexit.register(on_exit)
        join_call()
        def poll():
            while True:
                callshim.get_connection_state()
        for _ in range(4):
            threading.Thread(target=poll, daemon=True).start()
        assert wait_for(lambda: len(seen) >= 2)
    """ % registered, timeout=60)
    assert r["returned"]
    assert r["state"] == -7  # the engine is stopped
    if registered == "after init":
        assert r["left"]


def test_first_delivery_made_by_an_exit_handler_is_waited_for(host):
    # Init made no event: the join in the exit handler makes the interpreter's first delivery,
    # whose callable is still running when the handler returns.
    r = host("""
        import atexit
        entered = threading.Event()
        def joined(*args):
            entered.set()
            time.sleep(0.5)
            done(entered=True, finished=True)
        def on_exit():
            callshim.join_channel("", "room", "", 1)
            done(entered=entered.wait(5))
        init_call(0, [["onJoinChannelSuccess", joined]])
        atexit.register(on_exit)
    """, timeout=60)
    assert r["entered"]
    assert r.result.get("finished")
    assert "still running" not in r.stdout


def test_the_exit_waits_for_a_running_callable_until_it_returns(host):
    # pins: the exit hook waits for the deliveries inside for at most 3 s, and only as long as
    # they run: its wait ends when the callable returns
    r = host("""
        timer = ExitHookTimer()
        entered = threading.Event()
        def joined(*args):
            entered.set()
            time.sleep(0.3)
            os.write(1, b"callable finished\\n")
        init_call(0, [["onJoinChannelSuccess", joined]])
        timer.start()
        assert callshim.join_channel("", "room", "", 1) == 0
        assert entered.wait(5)
    """, timeout=60)
    assert 0.2 <= r["exit_wait"] < 2, r["exit_wait"]
    assert "callable finished" in r.stdout.splitlines()
    assert "still running" not in r.stdout


# The ways a host ends its exit handlers itself.
BY_HAND = ["atexit._clear", "atexit._run_exitfuncs"]


@pytest.mark.parametrize("run_by_hand", BY_HAND)
def test_an_exit_run_from_an_event_callable_does_not_wait_for_that_callable(host, run_by_hand):
    # pins: the exit hook waits for the deliveries inside but one on its own thread: a callable
    # that runs the exit handlers itself (or clears them, which ends the hook's object, whose end
    # then closes the gate) is not waited for, nor said to be left running
    r = host("""
        import atexit
        run_by_hand = getattr(atexit, %r.split(".")[1])
        took = []

        def joined(uid, elapsed):
            began = time.monotonic()
            run_by_hand()
            took.append(time.monotonic() - began)

        init_call(0, [["onUserJoined", joined]])
        assert fire("onUserJoined", 5, 0) == 0
        done(took=took)
    """ % run_by_hand, timeout=60)
    [took] = r["took"]
    assert took < 1.5, took
    assert "not waited for" not in r.stdout


@pytest.mark.parametrize("run_by_hand", BY_HAND)
def test_a_registration_holding_the_gil_after_the_host_ran_the_exit_by_hand_registers(host, run_by_hand):
    # pins: a life whose exit handlers ran more than 200 ms ago and that still runs was ended by
    # its host by hand: a call holding the GIL (ctypes.PyDLL) opens the gate again with a new exit
    # hook, as a call without it does, and the next event reaches its callable
    r = host("""
        import atexit
        run_by_hand = getattr(atexit, %r.split(".")[1])
        seen = []
        init_call(0)
        run_by_hand()
        time.sleep(0.3)
        push_callback_holding_gil(b"onUserJoined", lambda uid, elapsed: seen.append(uid))
        assert fire("onUserJoined", 5, 0) == 0
        done(seen=seen)
    """ % run_by_hand, timeout=60)
    assert r["seen"] == [5]


@pytest.mark.parametrize("registered", ["before the first init", "after the second init"])
def test_an_exit_handler_registered_between_two_inits_runs_before_the_exit_hook(host, registered):
    # pins: a life's exit hook is registered once, by its first call (a registration or init in
    # Python mode): a later init registers no second hook, which would run before the handler
    # registered meanwhile and close the gate on the event the handler causes
    r = host("""
        import atexit
        registered = %r
        entered = threading.Event()
        callbacks = [["onJoinChannelSuccess", lambda *args: entered.set()]]
        def on_exit():
            joined = callshim.join_channel("", "room", "", 1)
            done(joined=joined, entered=entered.wait(5))
        assert callshim.load(0) == 1
        if registered == "before the first init":
            callshim.register_callback(callbacks)
        assert callshim.init("app", 0) == 1
        callshim.shutdown(1)
        atexit.register(on_exit)
        assert callshim.init("app", 0) == 1
        if registered == "after the second init":
            callshim.register_callback(callbacks)
    """ % registered, timeout=60)
    assert r["joined"] == 0
    assert r["entered"]


@pytest.mark.parametrize("init_by", ["body", "exit handler"])
def test_shutdown_waiting_on_a_size_notice_made_at_exit_lets_a_finalising_call_through(host, init_by):
    # An exit handler joins, so the size notice is made once the exit has begun; its callable
    # never returns. A daemon thread's shutdown(1) waits for the notice while the host finalises,
    # and an object that only finalisation drops makes a call that takes libcalldeck's lock.
    r = host("""
        import atexit
        init_by = %r
        callbacks = [["onCustomVideoSizeChanged", lambda *a: sim.rtcsim_park()]]
        def say(line, write=os.write):  # its own write: __main__'s globals may be cleared by then
            write(1, (line + "\\n").encode())

        class LateCall:
            # Everything __del__ uses is its own: module globals may be cleared by then.
            def __init__(self):
                self.call, self.say, self.finalizing = callshim.get_connection_state, say, sys.is_finalizing

            def __del__(self):
                self.say("late call: finalizing %%r" %% self.finalizing())
                self.say("late call: result %%r" %% self.call())

        def shut_down():
            say("shutdown(1): waiting")
            callshim.shutdown(1)
            say("shutdown(1): returned")

        def on_exit():
            if init_by == "exit handler":
                start_call(0, callbacks)
            else:
                join_call()
            say("exit handler: notice parked %%r" %% (sim.rtcsim_wait_parked(1, 10000) == 0))
            threading.Thread(target=shut_down, daemon=True).start()
            time.sleep(0.2)
            done(handler_returned=True)
            say("exit handler: returns")

        if init_by == "body":
            init_call(0, callbacks)
        atexit.register(on_exit)
        holder = types.ModuleType("late_call")
        holder.keep = LateCall()
        sys.modules[holder.__name__] = holder
    """ % init_by, timeout=60)
    assert r["handler_returned"]
    assert "exit handler: notice parked True\n" in r.stdout
    assert "late call: finalizing True\n" in r.stdout
    assert "late call: result " in r.stdout


@pytest.mark.parametrize("when", WHEN)
def test_callables_still_running_after_the_exit_bound_return_into_a_finalising_host(host, when):
    # Neither callable returns within the exit's bound: the exit goes on without them, and they
    # return once the interpreter finalises, from an engine thread and from a notice thread.
    r = host("""
        when = %r
        timer = ExitHookTimer()
        start_call(0, [["onUserJoined", lambda *a: sim.rtcsim_park()],
                       ["onCustomVideoSizeChanged", lambda *a: sim.rtcsim_park()]])
        assert sim.rtcsim_wait_parked(2, 10000) == 0
        release_when(when, sim.rtcsim_release_parked, rtcsim_release_parked_at_exit())
        timer.start(parked=True)
    """ % when, timeout=60)
    assert r["parked"]
    assert EXIT_WARNING % 2 in r.stdout
    assert_exit_waited_its_bound(r)


def test_exit_after_shutdown_without_waiting_does_not_wait_for_a_callable_that_never_returns(host):
    r = host("""
        timer = ExitHookTimer()
        start_call(0, [["onUserJoined", lambda *a: sim.rtcsim_park()]])
        assert sim.rtcsim_wait_parked(1, 10000) == 0
        callshim.shutdown(0)
        timer.start(parked=True)
    """, timeout=60)
    assert r["parked"]
    assert EXIT_WARNING % 1 in r.stdout
    assert_exit_waited_its_bound(r)


@pytest.mark.parametrize("event", ["onCustomVideoSizeChanged", "onUserJoined"])
def test_exit_handler_shut_down_waits_for_no_callable_once_the_exit_has_begun(host, event):
    # Registered before init, the handler runs once libcalldeck's exit hook has closed Python
    # delivery and waited its bound; the callable, of a size notice or of an engine event on the
    # engine's own thread, never returns.
    r = host("""
        import atexit
        def on_exit():
            callshim.shutdown(1)
            done(returned=True, state=callshim.get_connection_state())
        atexit.register(on_exit)
        start_call(0, [[%r, lambda *a: sim.rtcsim_park()]])
        assert sim.rtcsim_wait_parked(1, 10000) == 0
    """ % event, timeout=60)
    assert r["returned"]
    assert r["state"] == -7


def test_a_forked_childs_exit_waits_for_none_of_its_parents_deliveries(host):
    # The child inherits libcalldeck's exit hook but none of the parent's deliveries: it starts
    # with none counted, and without the engine thread that runs the parent's. The parent's
    # delivery ends before the parent exits, so a line about deliveries still running could
    # only be the child's. No frames flow: no parent thread is then in the allocator at the fork
    # (AddressSanitizer's takes no lock around it, and a child could find it held).
    r = host("""
        returned = threading.Event()
        init_call(0, [["onUserJoined", lambda *a: (sim.rtcsim_park(), returned.set())]])
        threading.Thread(target=fire, args=("onUserJoined", REMOTE, 0), daemon=True).start()
        assert sim.rtcsim_wait_parked(1, 10000) == 0
        sys.stdout.flush()
        ctypes.CDLL(None).fflush(None)
        started = time.monotonic()
        pid = os.fork()
        if pid == 0:
            sys.exit(0)
        _, status = os.waitpid(pid, 0)
        took = time.monotonic() - started
        sim.rtcsim_release_parked(0)
        done(status=status, took=took, returned=returned.wait(10))
    """, timeout=60)
    assert r["status"] == 0
    assert r["took"] < 2  # the exit's 3 s wait for deliveries is not the child's
    assert r["returned"]
    assert "still running" not in r.stdout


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
# thread parked inside the engine's initialize and let go once finalisation has begun, once
# the interpreter is torn down, or by the host's last exit handler just before finalisation
# begins. Only init looks at the interpreter after an engine call made without the interpreter
# lock; stagehand35 looks before its programs, with the lock held, which no thread but the
# finalising one takes once finalisation has begun.
LATE_CASES = ([(how, call) for how in ["module-held", "cycle"] for call in LATE_CALLS] +
              [(how, "init") for how in WHEN + ["last exit handler"]])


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
        elif how == "last exit handler":
            # The handler lets the parked init go through a call that keeps the GIL, then keeps
            # it for 0.1 s, within one switch interval: init comes back as finalisation begins.
            # Objects whose __del__ lets the GIL go give it to the thread then on 3.5 and 3.6.
            sys.setswitchinterval(1.0)
            release = ctypes.PyDLL(sim._name).rtcsim_release_parked
            release.argtypes = [ctypes.c_int]
            def last_exit_handler():
                release(0)
                end = time.monotonic() + 0.1
                while time.monotonic() < end:
                    pass
            atexit.register(last_exit_handler)

            class LetsGilGo:
                def __init__(self):
                    self.sleep = time.sleep

                def __del__(self):
                    self.sleep(0.01)

            holder = types.ModuleType("lets_gil_go")
            holder.keep = [LetsGilGo() for _ in range(3)]
            sys.modules[holder.__name__] = holder
            sim.rtcsim_hold_call(b"initialize")
            threading.Thread(target=call, args=args, daemon=True).start()
            assert sim.rtcsim_wait_parked(1, 10000) == 0
        else:
            if how == "torn down":
                # On 3.5 and 3.6 the thread then waits for the GIL for ever, harmlessly: the
                # exit handler waits for init's return (agora_get_connection_state takes the
                # lock init holds), not for the thread's end.
                sim.rtcsim_release_at_exit_waits_for.argtypes = [ctypes.c_void_p]
                sim.rtcsim_release_at_exit_waits_for(ctypes.cast(cd.agora_get_connection_state, ctypes.c_void_p))
            sim.rtcsim_hold_call(b"initialize")
            threading.Thread(target=call, args=args, daemon=True).start()
            assert sim.rtcsim_wait_parked(1, 10000) == 0
            release_when(how, sim.rtcsim_release_parked, rtcsim_release_parked_at_exit())
        done(started=True)
    """ % (how, function, args), timeout=60)
    assert r["started"]
    if how in ["module-held", "cycle"]:
        assert "late call: finalizing True, result %r\n" % (result,) in r.stdout


# Body lines: an object that only finalisation drops (a module of its own holds it) calls
# callshim.get_connection_state from its __del__ and writes "late call: result N".
LATE_CALL_AT_FINALISATION = """
        class LateCall:
            # Everything __del__ uses is its own: module globals may be cleared by then.
            def __init__(self):
                self.call, self.write = callshim.get_connection_state, os.write

            def __del__(self):
                self.write(1, ("late call: result %r\\n" % self.call()).encode())

        holder = types.ModuleType("late_call")
        holder.keep = LateCall()
        sys.modules[holder.__name__] = holder
"""


def assert_exited_promptly(r):
    """The child ended within 2 s of its done(ended_at=...) (the monotonic clock is the
    system's, the same in both processes), after its late call returned."""
    took = time.monotonic() - r["ended_at"]
    assert took < 2, took
    assert "late call: result " in r.stdout


def test_the_exit_of_a_host_registering_in_a_loop_ends_promptly(host):
    # pins: a call made once the exit handlers' walk is over waits (without the GIL) only until
    # the life is over, which its mark's end in finalisation or 200 ms after the walk tells: the
    # registration in flight as the host exits keeps no lock that a call made at finalisation
    # waits for
    r = host(LATE_CALL_AT_FINALISATION + """
        assert callshim.load(0) == 1
        assert callshim.init("app", 0) == 1
        registrations = []
        def register_for_ever(callable=lambda *args: None):
            while True:
                callshim.register_callback([["onUserJoined", callable]])
                registrations.append(1)
        threading.Thread(target=register_for_ever, daemon=True).start()
        assert wait_for(lambda: len(registrations) > 20)
        done(ended_at=time.monotonic())
    """, timeout=60)
    assert_exited_promptly(r)


def test_a_first_call_whose_gil_work_waits_as_finalisation_begins_is_given_up(host):
    # pins: a call made without the GIL has its GIL work done on a thread of libcalldeck's own,
    # and waits for it looking every 10 ms whether the interpreter finalises, then gives up and
    # leaves it: a thread that asks for the GIL then never gets it, and a wait for it without
    # end would keep libcalldeck's lock from the call made at finalisation.
    # The first call that needs the interpreter (a registration; init was in socket mode) waits
    # on a daemon thread for libcalldeck's lock, which a call parked in the engine holds. The
    # host's last exit handler lets that call go through a call that keeps the GIL, then keeps
    # the GIL (usleep through ctypes.PyDLL) until finalisation begins: the registration's
    # thread for the GIL work is still waiting for it then. A long switch interval keeps the
    # waiting threads from asking the handler for the GIL.
    r = host(LATE_CALL_AT_FINALISATION + """
        import atexit
        sys.setswitchinterval(100.0)
        listener = Listener()
        assert callshim.load(0) == 1
        assert callshim.init("app", listener.port) == 1
        sim.rtcsim_hold_call(b"getConnectionState")
        threading.Thread(target=cd.agora_get_connection_state, daemon=True).start()
        assert sim.rtcsim_wait_parked(1, 10000) == 0
        calling = threading.Event()
        def first_call():
            calling.set()
            callshim.register_callback([["onUserJoined", lambda *args: None]])
        threading.Thread(target=first_call, daemon=True).start()
        assert calling.wait(5)
        time.sleep(0.2)  # the registration is in libcalldeck by now, waiting for its lock
        release = ctypes.PyDLL(sim._name).rtcsim_release_parked
        release.argtypes = [ctypes.c_int]
        usleep = ctypes.PyDLL(None).usleep
        usleep.argtypes = [ctypes.c_uint]
        def last_exit_handler():
            release(0)
            usleep(300000)
        atexit.register(last_exit_handler)
        done(ended_at=time.monotonic())
    """, timeout=30)
    assert_exited_promptly(r)
