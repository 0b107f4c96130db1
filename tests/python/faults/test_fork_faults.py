"""A host that forks without exec while the modules are busy: the child starts with none of its
parent's deliveries or size notices (their threads are not in it) and none of the modules'
locks held by a thread it lacks, so its own calls, notices, shut-downs and exit work as in a
process of its own.

Each child is given a bound far above its usual time; one that has not ended by then is
killed and counted as hung."""

import textwrap

# Runs in the host before its body: forks and reaps children with a bounded wait.
CHILDREN = """
import signal
import traceback
import warnings

# A fork of a process with threads is what these hosts do on purpose.
warnings.filterwarnings("ignore", message=".*fork.*", category=DeprecationWarning)


class Children:
    '''Children forked here, each with `bound` seconds from its fork to end: reap() kills the
    ones that have not ended by then.'''

    def __init__(self, bound=10):
        self.bound = bound
        self.deadlines = {}
        self.status = {}  # pid: exit status, or None for a child that was killed
        libc = ctypes.CDLL(None)
        self.libc_fflush, self.libc_prctl = libc.fflush, libc.prctl

    def fork(self):
        # Output still buffered at the fork would be written twice.
        sys.stdout.flush()
        sys.stderr.flush()
        self.libc_fflush(None)
        pid = os.fork()
        if pid == 0:
            # A host that dies (a failed check, its own timeout) takes its children along.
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
        return sum(status is None for status in self.status.values())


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
"""


def forking(body):
    return CHILDREN + textwrap.dedent(body)


def test_a_forked_child_gets_its_own_size_notices_and_shuts_down_past_its_parents(host):
    # The parent's notice sits in its callable at the fork. Automatic frames stay off, so no
    # engine thread holds the stand-in's locks at the fork: only libcalldeck's state is tried.
    r = host(forking("""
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
                assert sim.rtcsim_push_render_frame(REMOTE, 128, 72, 0) == 1
                wait_for(lambda: seen, 3)
                os.write(writing, ("notices %r\\n" % seen).encode())
                callshim.shutdown(1)
                os.write(writing, b"shut down\\n")
                return 0 if seen == [[REMOTE, 128, 72]] else 1
            in_child(child)
        os.close(writing)
        statuses = children.reap()
        told = read_all(reading).splitlines()
        done(status=list(statuses.values())[0], told=told, released=sim.rtcsim_release_parked(10000))
    """), timeout=60)
    assert (r["status"], r["told"]) == (0, ["notices [[9, 128, 72]]", "shut down"])
    assert r["released"] == 0


def test_a_forked_childs_exit_waits_for_its_own_callable(host, tmp_path):
    # The parent's first call of libcalldeck (its registration) has registered the exit hook
    # before the fork; the child's engine is one of its own, started in Python mode after it.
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

        assert callshim.load(0) == 1
        callshim.register_callback([["onUserJoined", lambda uid, elapsed: delivered.append(uid)],
                                    ["onJoinChannelSuccess", on_join]])
        assert callshim.init("app", 0) == 1
        assert fire("onUserJoined", 5, 0) == 0
        assert delivered == [5]

        children = Children(bound=10)
        if children.fork() == 0:
            callshim.shutdown(0)
            assert callshim.init("app", 0) == 1
            assert callshim.join_channel("", "room", "", 1) == 0
            assert started.wait(5)
            sys.exit(0)  # the exit handlers run while the callable sleeps
        statuses = children.reap()
        done(status=list(statuses.values())[0])
    """ % str(mark)), timeout=60)
    assert (r["status"], mark.exists() and mark.read_text()) == (0, "written")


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
        done(hung=children.hung(), failed=sorted(s for s in statuses.values() if s), fired=fired)
    """), timeout=120)
    assert (r["hung"], r["failed"]) == (0, [])
