"""A host that forks without exec while the modules are busy: the child starts with none of its
parent's deliveries or size notices (their threads are not in it) and none of the modules'
locks held by a thread it lacks, so its own calls, notices, shut-downs and exit work as in a
process of its own.

Each child is given a bound far above its usual time; one that has not ended by then is
killed and counted as hung, with its stack read by gdb for the report. On CPython 3.8 to 3.11 a
child hung inside the interpreter's own fork handling, waiting for one of the interpreter's
locks, is the interpreter's known hang: it is reported, not counted."""

import datetime
import textwrap
import warnings

import pytest

# Runs in the host before its body: forks and reaps children with a bounded wait.
CHILDREN = """
import signal
import subprocess
import tempfile
import traceback
import warnings

# A fork of a process with threads is what these hosts do on purpose.
warnings.filterwarnings("ignore", message=".*fork.*", category=DeprecationWarning)

# These interpreters, before their own fix, can leave a forked child waiting for good in their
# lock over the thread states, which another thread (any delivery of an engine thread) took
# at the fork.
INTERPRETER_FORK_HANGS = (3, 8) <= sys.version_info[:2] <= (3, 11)

# gdb's script for a hung child: "frame|FUNCTION|OBJECT" for each frame, innermost first, where
# OBJECT is the shared library the frame's code is in ("-" for the executable).
FRAMES_SCRIPT = '''
import gdb
frame = gdb.newest_frame()
while frame is not None:
    print("frame", frame.name() or "??", gdb.solib_name(frame.pc()) or "-", sep="|")
    frame = frame.older()
'''


def hung_stack(pid):
    '''The stack of a hung child as [function, object] pairs, innermost first; [] when gdb
    cannot read it.'''
    with tempfile.NamedTemporaryFile("w", suffix=".py") as script:
        script.write(FRAMES_SCRIPT)
        script.flush()
        try:
            # Nothing of the host's environment (its TZ may name a FIFO) but where gdb is.
            out = subprocess.run(["gdb", "-nx", "-batch", "-p", str(pid), "-x", script.name],
                                 env={"PATH": os.environ.get("PATH", "/usr/bin")},
                                 capture_output=True, text=True, timeout=60).stdout
        except (OSError, subprocess.SubprocessError):
            return []
    stack = []
    for line in out.splitlines():
        if line.startswith("frame|"):
            name, _, obj = line[len("frame|"):].rpartition("|")
            stack.append([name, obj])
    return stack


def interpreter_fork_hang(stack):
    '''Whether a stack waits for one of the interpreter's locks inside its fork handling in
    the child, with nothing but the interpreter and the C library above it.'''
    names = [name for name, _ in stack]
    if not INTERPRETER_FORK_HANGS or "PyOS_AfterFork_Child" not in names:
        return False
    inner = stack[:names.index("PyOS_AfterFork_Child")]
    interpreter_or_libc = ("libc.so", "libpthread.so", "ld-linux", "libpython")
    return (all(obj == "-" or os.path.basename(obj).startswith(interpreter_or_libc) for _, obj in inner)
            and any(name.startswith("PyThread_acquire_lock") for name, _ in inner))


class Children:
    '''Children forked here, each with `bound` seconds from its fork to end: reap() kills the
    ones that have not ended by then.'''

    def __init__(self, bound=10):
        self.bound = bound
        self.deadlines = {}
        self.status = {}  # pid: exit status, or None for a child that was killed
        self.stacks = {}  # pid: the stack of a child that was killed
        libc = ctypes.CDLL(None)
        self.libc_fflush, self.libc_prctl = libc.fflush, libc.prctl

    def fork(self, flush=True):
        # Output still buffered at the fork would be written twice. A host whose C output is
        # stuck in a write cannot flush it: that write holds the stream.
        sys.stdout.flush()
        sys.stderr.flush()
        if flush:
            self.libc_fflush(None)
        from_main = threading.current_thread() is threading.main_thread()
        pid = os.fork()
        if pid == 0:
            # A host that dies (a failed check, its own timeout) takes its children along. The
            # signal comes when the forking thread ends: a child forked on another thread (a
            # short one of a callable's, say) is left to its bound.
            if from_main:
                self.libc_prctl(1, int(signal.SIGKILL))  # PR_SET_PDEATHSIG
        else:
            self.deadlines[pid] = time.monotonic() + self.bound
        return pid

    def poll(self):
        for pid, deadline in list(self.deadlines.items()):
            ended, status = os.waitpid(pid, os.WNOHANG)
            if ended:
                self.status[pid] = os.WEXITSTATUS(status) if os.WIFEXITED(status) else -os.WTERMSIG(status)
            elif time.monotonic() > deadline:
                self.stacks[pid] = hung_stack(pid)
                os.kill(pid, signal.SIGKILL)
                os.waitpid(pid, 0)
                self.status[pid] = None
            else:
                continue
            del self.deadlines[pid]

    def reap(self):
        while self.deadlines:
            self.poll()
            time.sleep(0.005)
        return self.status

    def hung(self):
        '''The hung children, but for the interpreter's known hang in its fork handling: each
        as its stack, "function (object)" innermost first.'''
        return [self.told(pid) for pid, stack in self.stacks.items() if not interpreter_fork_hang(stack)]

    def interpreter_hangs(self):
        return [self.told(pid) for pid, stack in self.stacks.items() if interpreter_fork_hang(stack)]

    def told(self, pid):
        frames = ["%s (%s)" % (name, os.path.basename(obj)) for name, obj in self.stacks[pid]]
        return "child %d: %s" % (pid, " < ".join(frames) or "no stack read")

    def only(self):
        '''Reaps the one child: its exit status, or "hung" for one that was killed.'''
        [status] = self.reap().values()
        return "hung" if status is None else status


def in_child(body):
    '''Ends the child with os._exit of body's result, 2 when it raised: the child never goes
    back into the host's code.'''
    status = 2
    try:
        status = body()
    except BaseException:
        traceback.print_exc()
    finally:
        os._exit(status)


def read_all(fd):
    '''What the children wrote to a pipe whose writing ends are all closed.'''
    data = b""
    while True:
        chunk = os.read(fd, 4096)
        if not chunk:
            return data.decode()
        data += chunk


def connection_fd(port):
    '''The descriptor of this process's connection to the listener on port.'''
    for name in os.listdir("/proc/self/fd"):
        try:
            probe = socket.socket(fileno=os.dup(int(name)))
        except OSError:
            continue  # not a socket, or the listing's own descriptor
        with probe:
            try:
                if probe.getpeername() == ("127.0.0.1", port):
                    return int(name)
            except OSError:
                pass
    raise AssertionError("no connection to port %d" % port)


def stuck_in_calls(calls, timeout=30):
    '''Waits until the count in calls[0] stops going up for a while: the calling thread waits
    in its call for good.'''
    def stalled():
        before = calls[0]
        time.sleep(0.3)
        return calls[0] == before
    return wait_for(stalled, timeout)
"""


def forking(body):
    return CHILDREN + textwrap.dedent(body)


@pytest.mark.parametrize("width, height", [(128, 72), (64, 36)],
                         ids=["a new size", "the size its parent announced"])
def test_a_forked_child_gets_its_own_size_notices_and_shuts_down_past_its_parents(host, width, height):
    # The parent's notice sits in its callable at the fork. Automatic frames stay off, so no
    # engine thread holds the stand-in's locks at the fork: only libcalldeck's state is tried.
    # A size that the parent has announced is untold in the child, whose host has heard of none.
    r = host(forking("""
        width, height = %d, %d
        parent = os.getpid()
        seen = []

        def on_size(uid, width, height):
            if os.getpid() == parent:
                sim.rtcsim_park()
            else:
                seen.append([uid, width, height])

        sim.rtcsim_set_auto(0)
        assert callshim.load(0) == 1
        assert stagehand35.load() == 0
        callshim.register_callback([["onCustomVideoSizeChanged", on_size]])
        obs.capsim_add_rtc_source(b"rtc-9")
        callshim.set_output_frame_func(stagehand35.get_output_frame_func())
        callshim.add_uid_source(REMOTE, stagehand35.get_uid_source("rtc-9"))
        assert callshim.init("app", 0) == 1
        assert sim.rtcsim_push_render_frame(REMOTE, 64, 36, 0) == 1
        assert sim.rtcsim_wait_parked(1, 10000) == 0

        reading, writing = os.pipe()
        children = Children(bound=10)
        if children.fork() == 0:
            def child():
                os.close(reading)
                callshim.shutdown(0)
                assert callshim.init("app", 0) == 1
                assert sim.rtcsim_push_render_frame(REMOTE, width, height, 0) == 1
                wait_for(lambda: seen, 3)
                os.write(writing, ("notices %%r\\n" %% seen).encode())
                callshim.shutdown(1)
                os.write(writing, b"shut down\\n")
                return 0 if seen == [[REMOTE, width, height]] else 1
            in_child(child)
        os.close(writing)
        statuses = children.reap()
        told = read_all(reading).splitlines()
        done(status=list(statuses.values())[0], told=told, released=sim.rtcsim_release_parked(10000))
    """ % (width, height)), timeout=60)
    assert (r["status"], r["told"]) == (0, ["notices [[9, %d, %d]]" % (width, height), "shut down"])
    assert r["released"] == 0


def test_a_forked_childs_exit_waits_for_its_own_callable(host, tmp_path):
    # The parent's first call of libcalldeck (its registration) has registered the exit hook
    # before the fork, and its size notice sits in its callable at the fork; the child's engine
    # is one of its own, started in Python mode after the fork. The child's exit waits for its
    # own callable alone, and finds nothing left running.
    mark = tmp_path / "mark"
    r = host(forking("""
        parent = os.getpid()
        mark = %r
        delivered = []
        started = threading.Event()

        def on_join(channel, uid, elapsed):
            if os.getpid() != parent:
                started.set()
                time.sleep(0.5)
                with open(mark, "w") as f:
                    f.write("written")

        sim.rtcsim_set_auto(0)
        init_call(0, [["onUserJoined", lambda uid, elapsed: delivered.append(uid)],
                      ["onJoinChannelSuccess", on_join],
                      ["onCustomVideoSizeChanged", lambda uid, width, height: sim.rtcsim_park()]])
        assert fire("onUserJoined", 5, 0) == 0
        assert delivered == [5]
        assert sim.rtcsim_push_render_frame(REMOTE, 64, 36, 0) == 1
        assert sim.rtcsim_wait_parked(1, 10000) == 0

        children = Children(bound=10)
        if children.fork() == 0:
            callshim.shutdown(0)
            sim.rtcsim_set_auto(1)  # the join's own events
            assert callshim.init("app", 0) == 1
            assert callshim.join_channel("", "room", "", 1) == 0
            assert started.wait(5)
            sys.exit(0)  # the exit handlers run while the callable sleeps
        statuses = children.reap()
        done(status=list(statuses.values())[0], released=sim.rtcsim_release_parked(10000))
    """ % str(mark)), timeout=60)
    assert (r["status"], mark.exists() and mark.read_text(), r["released"]) == (0, "written", 0)
    assert "still running, not waited for" not in r.stdout


@pytest.mark.parametrize("exit_from", ["the forking callable", "another thread, the forking callable returned"])
def test_a_child_forked_in_an_event_callable_waits_at_its_exit_for_its_own_callable(host, exit_from):
    # pins: a delivery that forked goes on in the child but counts nowhere there: the child's exit
    # waits for the child's own delivery, whether the forking callable runs the exit itself or
    # has returned first
    r = host(forking("""
        import atexit
        exit_from = %r
        parent = os.getpid()
        entered, finished = threading.Event(), threading.Event()
        reading, writing = os.pipe()
        children = Children(bound=10)

        def slow(uid, reason):
            entered.set()
            time.sleep(0.5)
            finished.set()

        def child_exit():
            atexit._run_exitfuncs()  # the child's exit handlers, with its own callable running
            os.write(writing, b"finished" if finished.is_set() else b"still running")
            os._exit(0)

        def forker(uid, elapsed):
            if os.getpid() != parent or children.fork() != 0:
                return
            os.close(reading)
            callshim.shutdown(0)
            callshim.register_callback([["onUserOffline", slow]])
            assert callshim.init("app", 0) == 1
            threading.Thread(target=fire, args=("onUserOffline", 3, 0), daemon=True).start()
            assert entered.wait(5)
            if exit_from == "the forking callable":
                child_exit()
            threading.Thread(target=lambda: (time.sleep(0.1), child_exit())).start()

        init_call(0, [["onUserJoined", forker]])
        assert fire("onUserJoined", 5, 0) == 0
        os.close(writing)
        status = children.only()
        done(status=status, told=read_all(reading))
    """ % exit_from), timeout=60)
    assert (r["status"], r["told"]) == (0, "finished"), r.stderr[-3000:]
    assert "still running, not waited for" not in r.stdout


def test_children_forked_under_an_event_flood_run_calls_that_stay_out_of_the_engine(host):
    # All through the forks, engine threads deliver events, size notices and 500 frames a
    # second, logging and holding the event handler's lock; the forks start once events and
    # notices of several sizes have come. No parent thread is inside a callshim call at a fork.
    r = host(forking("""
        widths = []
        start_call(0, [["onUserJoined", lambda uid, elapsed: None],
                       ["onCustomVideoSizeChanged", lambda uid, width, height: widths.append(width)]],
                   fps=500)
        flood = Flood()
        assert wait_for(lambda: sum(flood.fired) > 1000 and len(set(widths)) > 1, 10)
        children = Children(bound=10)

        def child():
            callshim.remove_uid_source(4321)
            stagehand35.pick_available_port("127.0.0.1", 1024, 1034)
            return 0

        for _ in range(200):
            while len(children.deadlines) >= 32:
                children.poll()
                time.sleep(0.001)
            if children.fork() == 0:
                in_child(child)
            time.sleep(0.002)  # the engine's threads go on between forks
        statuses = children.reap()
        fired = flood.stop()
        done(hung=children.hung(), interpreter_hangs=children.interpreter_hangs(),
             failed=sorted(s for s in statuses.values() if s), fired=fired)
    """), timeout=120)
    for hang in r["interpreter_hangs"]:
        warnings.warn("hung in the interpreter's fork handling, its known hang, not counted: " + hang)
    assert (r["hung"], r["failed"]) == ([], [])


def test_the_host_sees_the_parents_connection_end_while_a_child_lives(host):
    # The parent replaces its connection with a new start-up in socket mode; the child, which
    # never writes on it, must not keep it open.
    r = host(forking("""
        listener = Listener()
        init_call(listener.port)
        assert wait_for(lambda: listener.streams, 10)
        reading, writing = os.pipe()
        children = Children(bound=5)
        if children.fork() == 0:
            def child():
                os.close(writing)
                os.read(reading, 1)  # lives until the parent lets it end
                return 0
            in_child(child)
        os.close(reading)
        callshim.shutdown(0)
        assert callshim.init("app", listener.port) == 1
        ended = wait_for(lambda: 0 in listener.ended, 3)
        os.close(writing)
        status = children.only()
        done(ended=ended, status=status)
    """), timeout=60)
    assert (r["ended"], r["status"]) == (True, 0)


@pytest.mark.parametrize("connected", [True, False],
                         ids=["its own socket where the parent's connection was", "its standard input"])
def test_a_forked_childs_own_descriptors_stay_its_own(host, connected):
    # Connected: the next socket the child opens may get the number of its parent's connection
    # (dup2 makes sure it does), and the child's shut-down writes nothing into it. Never
    # connected: descriptor 0 is the host's standard input, which the child reads.
    r = host(forking("""
        connected = %r
        if connected:
            listener = Listener()
            init_call(listener.port)
            number = connection_fd(listener.port)
        else:
            init_call(0)
            typed, typing = os.pipe()
            os.dup2(typed, 0)
            os.close(typed)
            os.write(typing, b"typed")
        reading, writing = os.pipe()
        children = Children(bound=5)
        if children.fork() == 0:
            def child():
                os.close(reading)
                if connected:
                    own, peer = socket.socketpair()
                    os.dup2(own.fileno(), number)
                    callshim.shutdown(0)
                    peer.setblocking(False)
                    try:
                        got = peer.recv(4096)
                    except BlockingIOError:
                        got = b""
                    os.write(writing, b"received %%d bytes" %% len(got))
                else:
                    try:
                        got = os.read(0, 5)
                    except OSError as e:
                        got = e.strerror.encode()
                    os.write(writing, b"read " + got)
                return 0
            in_child(child)
        os.close(writing)
        status = children.only()
        done(told=read_all(reading), status=status)
    """ % connected), timeout=60)
    assert (r["told"], r["status"]) == ("received 0 bytes" if connected else "read typed", 0)


def test_a_forked_child_sends_past_its_parents_send_stuck_on_a_host_that_never_reads(host):
    # The engine's event thread waits in its send, holding the send lock, at the fork. The
    # child's shut-down sends its quit message (nowhere: it has no connection), and its own
    # start-up in socket mode connects and delivers.
    r = host(forking("""
        listener = HostListener(receive_buffer=4096)
        init_call(listener.port)
        listener.pause()
        flood = Flood(threads=1, resize=False)
        assert flood.wait_stalled()
        reading, writing = os.pipe()
        children = Children(bound=5)
        if children.fork() == 0:
            def child():
                os.close(reading)
                callshim.shutdown(0)
                os.write(writing, b"shut down\\n")
                own = Listener()
                assert callshim.init("app", own.port) == 1
                assert fire("onUserJoined", 5, 6) == 0
                assert wait_for(lambda: b'"onUserJoined"' in own.raw(), 5)
                os.write(writing, b"delivered\\n")
                return 0
            in_child(child)
        os.close(writing)
        status = children.only()
        told = read_all(reading).splitlines()
        listener.resume()
        flood.stop()
        callshim.shutdown(1)
        done(told=told, status=status)
    """), timeout=60)
    assert (r["told"], r["status"]) == (["shut down", "delivered"], 0)


@pytest.mark.parametrize("stuck_in", ["stdout", "log file"])
def test_a_forked_child_logs_past_a_line_its_parent_is_stuck_writing(host, stuck_in):
    # An engine thread writes WARN lines until one stays stuck in a write that nobody reads:
    # into standard output (a pipe), or into the log file (a FIFO, made in place of each name
    # the file may get). It holds the log's locks at the fork. The child's own output goes
    # to a file in place of what is stuck, and one of its calls logs a line there.
    r = host(forking("""
        stuck_in = %r
        folder = os.path.join(os.environ["HOME"], "Library", "Application Support", "sorbel", "rtclogs")
        if stuck_in == "log file":
            os.makedirs(folder)
            now = time.time()
            for second in range(-2, 30):
                stamp = time.strftime("%%Y%%m%%d_%%H%%M%%S", time.localtime(now + second))
                os.mkfifo(os.path.join(folder, stamp + "_rtc.log"))
        assert callshim.load(0) == 1
        assert callshim.init("app", 0) == 1
        if stuck_in == "stdout":
            saved = os.dup(1)
            stuck_end, unread = os.pipe()
            os.dup2(unread, 1)
            os.close(unread)
            number = 1
        else:
            [number] = [int(n) for n in os.listdir("/proc/self/fd")
                        if os.path.dirname(os.path.realpath("/proc/self/fd/" + n)) == os.path.realpath(folder)]
            stuck_end = os.open(os.path.realpath("/proc/self/fd/%%d" %% number), os.O_RDONLY | os.O_NONBLOCK)

        warned = [0]
        stopping = threading.Event()

        def warn():
            while not stopping.is_set():
                fire("onWarning", 1, "x" * 2000)
                warned[0] += 1
        warner = threading.Thread(target=warn, daemon=True)
        warner.start()
        assert stuck_in_calls(warned)

        own_log = os.path.join(os.environ["HOME"], "child.log")
        children = Children(bound=5)
        if children.fork(flush=False) == 0:
            def child():
                own = os.open(own_log, os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
                os.dup2(own, number)
                callshim.remove_uid_source(4321)
                children.libc_fflush(None)
                with open(own_log) as f:
                    return 0 if "release [4321] OBS-Sources" in f.read() else 1
            in_child(child)
        status = children.only()

        # Drained, the parent's writes go on and end.
        def drain():
            while os.read(stuck_end, 65536):
                pass
        os.set_blocking(stuck_end, True)
        threading.Thread(target=drain, daemon=True).start()
        stopping.set()
        warner.join(30)
        if stuck_in == "stdout":
            os.dup2(saved, 1)
        done(status=status, warned=warned[0], ended=not warner.is_alive())
    """ % stuck_in), timeout=60)
    assert (r["status"], r["ended"]) == (0, True)
    assert r["warned"] > 0


def test_a_forked_child_logs_past_the_time_zone_lock_its_parent_held(host):
    # A host thread reads a new time zone from a FIFO that nobody writes, holding the C
    # library's time-zone lock at the fork: the child never gets that lock. Its log line is
    # written all the same, stamped at the UTC offset its parent last read (here +05:30).
    r = host(forking("""
        import datetime
        assert callshim.load(0) == 1
        assert callshim.init("app", 0) == 1
        zone = os.path.join(os.environ["HOME"], "zone")
        os.mkfifo(zone)
        os.environ["TZ"] = ":" + zone
        reader = threading.Thread(target=ctypes.CDLL(None).tzset, daemon=True)  # lets the GIL go
        reader.start()

        def opening():
            with open("/proc/self/task/%d/syscall" % reader.native_id) as f:
                return f.read().split()[0] == "257"  # openat, of the FIFO
        assert wait_for(opening, 10)
        children = Children(bound=5)
        if children.fork() == 0:
            def child():
                callshim.remove_uid_source(4321)
                children.libc_fflush(None)
                return 0
            in_child(child)
        status = children.only()
        os.close(os.open(zone, os.O_WRONLY))  # the reader's open returns and reads no zone
        reader.join(10)
        done(status=status, released=not reader.is_alive(),
             now=datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M:%S"))
    """), env={"TZ": "XYZ-05:30"}, timeout=60)
    assert (r["status"], r["released"]) == (0, True)
    [stamp] = [line[:19] for line in r.stdout.splitlines() if line.endswith("release [4321] OBS-Sources")]
    utc = datetime.datetime.strptime(r["now"], "%Y-%m-%d %H:%M:%S")
    late = utc + datetime.timedelta(hours=5, minutes=30) - datetime.datetime.strptime(stamp, "%Y-%m-%d %H:%M:%S")
    assert datetime.timedelta(0) <= late < datetime.timedelta(minutes=5), (stamp, r["now"])


@pytest.mark.parametrize("stuck", ["size notice", "event"])
def test_a_forked_childs_shutdown_waits_for_its_own_callable_past_one_its_parent_left_behind(host, stuck):
    # The parent's size notice, or an event on the engine's thread, never returns from its
    # callable: the exit hook, run early by hand, leaves it running after its wait, and the next
    # registration opens the gate again with that delivery left behind: no shut-down waits for
    # it. The child has none of them: its shutdown(1) waits for its own 0.5 s callable, and makes
    # the engine wait for its threads, as a shut-down with nothing left behind does.
    r = host(forking("""
        import atexit
        stuck = %r
        started, finished = threading.Event(), threading.Event()

        def park(*args):
            sim.rtcsim_park()

        def on_join(uid, elapsed):
            started.set()
            time.sleep(0.5)
            finished.set()

        sim.rtcsim_set_auto(0)
        init_call(0, [["onCustomVideoSizeChanged", park], ["onUserOffline", park]])
        if stuck == "size notice":
            assert sim.rtcsim_push_render_frame(REMOTE, 64, 36, 0) == 1
        else:
            threading.Thread(target=fire, args=("onUserOffline", REMOTE, 0), daemon=True).start()
        assert sim.rtcsim_wait_parked(1, 10000) == 0
        atexit._run_exitfuncs()
        time.sleep(0.3)
        callshim.register_callback([["onUserJoined", on_join]])

        reading, writing = os.pipe()
        children = Children(bound=5)
        if children.fork() == 0:
            def child():
                os.close(reading)
                callshim.shutdown(0)
                assert callshim.init("app", 0) == 1
                threading.Thread(target=fire, args=("onUserJoined", 5, 0), daemon=True).start()
                assert started.wait(5)
                callshim.shutdown(1)
                os.write(writing, b"finished" if finished.is_set() else b"still running")
                os.write(writing, (" release %%r" %% [args for name, args in journal() if name == "release"][-1]).encode())
                return 0
            in_child(child)
        os.close(writing)
        status = children.only()
        told = read_all(reading)
        # The parent's own shutdown(1) waits neither for the engine nor for the notice left behind.
        began = time.monotonic()
        callshim.shutdown(1)
        shut_down = time.monotonic() - began
        done(told=told, status=status, shut_down=shut_down, released=sim.rtcsim_release_parked(10000))
    """ % stuck), timeout=60)
    assert (r["told"], r["status"], r["released"]) == ("finished release [True]", 0, 0)
    assert r["shut_down"] < 1.5, r["shut_down"]


@pytest.mark.parametrize("forking_notice, first_while_forking", [(2, True), (4, False)],
                         ids=["the second, the child's first notice while its callable runs",
                              "the fourth, the child's first notice once it has returned"])
def test_a_child_forked_in_a_later_size_notices_callable_gets_each_of_its_own_notices(
        host, forking_notice, first_while_forking):
    # pins: a forked child starts its size notices' turns in step with the notice whose callable
    # forked, whose thread goes on in the child and passes its turn on as it returns: none of the
    # child's own notices waits for a turn that has gone by
    r = host(forking("""
        forking_notice, first_while_forking = %d, %r
        parent = os.getpid()
        told, seen = [], []
        forked = threading.Event()
        reading, writing = os.pipe()
        children = Children(bound=10)

        def child_notices():
            def ended():
                # The forking notice's thread, the child's first, has the child's pid as its id:
                # once it has ended it stays a zombie until the child ends.
                with open("/proc/self/task/%%d/stat" %% os.getpid()) as f:
                    return f.read().rsplit(")", 1)[1].split()[0] == "Z"

            first, *later = [(200, 100), (300, 150), (400, 200)]
            if not first_while_forking:
                assert wait_for(ended, 5)
            assert sim.rtcsim_push_render_frame(REMOTE, *first, 0) == 1
            wait_for(lambda: seen, 3)
            assert wait_for(ended, 5)  # the forking notice's turn has passed on
            for size in later:
                assert sim.rtcsim_push_render_frame(REMOTE, *size, 0) == 1
                wait_for(lambda: size in seen, 3)
            os.write(writing, ("notices %%r\\n" %% seen).encode())
            return 0

        def on_size(uid, width, height):
            if os.getpid() != parent:
                seen.append((width, height))
                return
            told.append((width, height))
            if len(told) < forking_notice:
                return
            if children.fork() == 0:
                # The child's only thread shuts the engine down before any thread of the child's
                # starts, as a host would, and starts it again.
                callshim.shutdown(0)
                assert callshim.init("app", 0) == 1
                threading.Thread(target=in_child, args=(child_notices,)).start()
                if first_while_forking:
                    wait_for(lambda: seen, 3)
                return
            forked.set()

        sim.rtcsim_set_auto(0)
        init_call(0, [["onCustomVideoSizeChanged", on_size]])
        for size in [(64, 36), (80, 45), (96, 54), (128, 72)][:forking_notice]:
            assert sim.rtcsim_push_render_frame(REMOTE, *size, 0) == 1
            assert wait_for(lambda: size in told, 5)
        assert forked.wait(5)
        os.close(writing)
        status = children.only()
        done(status=status, told=read_all(reading).splitlines())
    """ % (forking_notice, first_while_forking)), timeout=60)
    assert (r["status"], r["told"]) == (0, ["notices [(200, 100), (300, 150), (400, 200)]"]), r.stderr[-3000:]


def test_a_child_forked_while_its_parents_exit_waits_gets_its_own_events(host):
    # pins: a forked child starts with no exit under way: the parent's exit hook, which waits for
    # a running callable at the fork, is not the child's, whose own registration and start-up keep
    # their callables and whose events reach them
    r = host(forking("""
        import atexit
        entered, exiting, reaped = threading.Event(), threading.Event(), threading.Event()
        children = Children(bound=10)

        def slow(uid, reason):
            entered.set()
            reaped.wait(2.5)  # within the exit's bound, which waits for it meanwhile

        def forker():
            exiting.wait()
            time.sleep(0.3)  # the exit hook waits for the slow callable by now
            reading, writing = os.pipe()
            if children.fork() == 0:
                def child():
                    os.close(reading)
                    got = []
                    callshim.shutdown(0)
                    callshim.register_callback([["onUserJoined", lambda uid, elapsed: got.append(uid)]])
                    assert callshim.init("app", 0) == 1
                    assert fire("onUserJoined", 7, 0) == 0
                    os.write(writing, ("got %r" % got).encode())
                    return 0
                in_child(child)
            os.close(writing)
            status = children.only()
            done(status=status, told=read_all(reading))
            reaped.set()

        init_call(0, [["onUserOffline", slow]])
        atexit.register(exiting.set)  # runs just before the exit hook
        threading.Thread(target=forker, daemon=True).start()
        threading.Thread(target=fire, args=("onUserOffline", 1, 0), daemon=True).start()
        assert entered.wait(5)
    """), timeout=60)
    assert (r["status"], r["told"]) == (0, "got [7]")
