"""The host's side of a fault run, inside a child interpreter: the real modules (callshim over
the real libcalldeck with the simulated RTC engine, stagehand35 over the capture engine
stand-in) set up as the host application uses them, and the checks of what reached the host.
The stand-in controls, the listener and done() come from the libcalldeck suite's harness."""
import atexit
import ctypes
import json
import os
import socket
import struct
import sys
import threading
import time
import types

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "calldeck"))

from calldeck_harness import Listener, cd, done, fire, journal, no_thread_starts, obs, sim, wait_for  # noqa: E402,F401

import callshim  # noqa: E402
import stagehand35  # noqa: E402

REMOTE = 9


# Its calls keep the GIL, as a host's C code may call libcalldeck holding it.
_holding_gil = ctypes.PyDLL(cd._name)
_holding_gil.push_callback.argtypes = [ctypes.c_char_p, ctypes.py_object]
_holding_gil.push_callback.restype = None
_pushed = []  # callables handed to push_callback stay alive, as the registrant's reference


def push_callback_holding_gil(event, callable):
    """libcalldeck's push_callback for event (bytes), called with the GIL held."""
    _pushed.append(callable)
    _holding_gil.push_callback(event, callable)


def init_call(port, callbacks=()):
    """Loads both modules, registers the callbacks ([event name, callable] pairs), hands the
    output function and a source for the remote user to the RTC side and starts the engine on
    port (0: Python mode), with no event yet. Gives the source's address."""
    assert callshim.load(0) == 1
    assert stagehand35.load() == 0
    callshim.register_callback([list(pair) for pair in callbacks])
    obs.capsim_add_rtc_source(b"rtc-9")
    source = stagehand35.get_uid_source("rtc-9")
    callshim.set_output_frame_func(stagehand35.get_output_frame_func())
    callshim.add_uid_source(REMOTE, source)
    assert callshim.init("app", port) == 1
    return source


def join_call(fps=120, width=64, height=36):
    """Joins a channel and lets the remote user's frames flow on the engine's video thread."""
    assert callshim.join_channel("", "room", "", 1) == 0
    assert sim.rtcsim_add_remote_user(REMOTE, width, height, fps) == 0


def start_call(port, callbacks=(), fps=120, width=64, height=36):
    """init_call, then join_call. Gives the source's address."""
    source = init_call(port, callbacks)
    join_call(fps, width, height)
    return source


class Flood:
    """Engine events fired without pause from `threads` threads (each one's onUserJoined carries
    its thread number as uid and a running count as elapsed), while the remote user's frame
    size keeps changing, until stop()."""

    def __init__(self, threads=2, resize=True):
        self.stopping = threading.Event()
        self.fired = [0] * threads
        self.workers = [threading.Thread(target=self._fire, args=(n,), daemon=True) for n in range(threads)]
        if resize:
            self.workers.append(threading.Thread(target=self._resize, daemon=True))
        for t in self.workers:
            t.start()

    def _fire(self, n):
        while not self.stopping.is_set():
            fire("onUserJoined", 100 + n, self.fired[n])
            self.fired[n] += 1

    def _resize(self):
        size = 0
        while not self.stopping.is_set():
            size += 1
            sim.rtcsim_set_remote_size(REMOTE, 64 + 16 * (size % 4), 36)
            self.stopping.wait(0.002)

    def wait_stalled(self, timeout=60):
        """Waits until no event got through for a while (the engine's threads wait in their
        sends); False when they kept going."""
        def stalled():
            before = sum(self.fired)
            time.sleep(0.3)
            return sum(self.fired) == before
        return wait_for(stalled, timeout)

    def stop(self):
        self.stopping.set()
        for t in self.workers:
            t.join(30)
        return sum(self.fired)


class WhenFinalising:
    """Runs once the interpreter has begun to finalise: it lets the threads parked in a
    stand-in go on with release(timeout_ms), the stand-in's own native function, and waits
    until their threads have ended. A thread that did not end makes the process exit with
    status 3. It is kept by a module of its own, which only finalisation drops (unlike
    __main__'s globals, which a running thread's frame may keep)."""

    def __init__(self, release):
        self.release = release
        self.exit = os._exit  # the os module may be cleared by then
        holder = types.ModuleType("when_finalising")
        holder.keep = self
        sys.modules[holder.__name__] = holder

    def __del__(self):
        if self.release(20000) != 0:
            self.exit(3)


def release_when(when, release, release_at_exit):
    """Lets the threads parked in a stand-in go on once finalisation has begun ("finalising":
    WhenFinalising with the stand-in's release), or from the interpreter's last exit handlers
    ("torn down": Py_AtExit with the address of its release_parked_at_exit), which run once
    finalisation has torn the interpreter down and it no longer tells its threads apart."""
    if when == "finalising":
        WhenFinalising(release)
        return
    register = ctypes.pythonapi.Py_AtExit
    register.argtypes = [ctypes.c_void_p]
    assert register(release_at_exit) == 0


def rtcsim_release_parked_at_exit():
    return ctypes.cast(sim.rtcsim_release_parked_at_exit, ctypes.c_void_p).value


class ExitHookTimer:
    """Times libcalldeck's exit hook between two exit handlers: the one registered here, before
    the interpreter's first registration or Python-mode init (which registers the hook), runs
    just after the hook; the one that start() registers after it runs just before it. The later
    one hands done() the values given to start() and the time between the two as exit_wait."""

    def __init__(self):
        self.values = {}
        self.before = None
        self.now = time.monotonic
        atexit.register(self._after)

    def start(self, **values):
        self.values = values
        atexit.register(self._before)

    def _before(self):
        self.before = self.now()

    def _after(self):
        done(exit_wait=self.now() - self.before, **self.values)


class HostListener:
    """The host's listener on 127.0.0.1 for one connection, with the faults a host can have: it
    stops reading and reads again, or closes its connection in the middle of the stream."""

    def __init__(self, receive_buffer=None):
        self.server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        if receive_buffer:
            self.server.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
        self.server.bind(("127.0.0.1", 0))
        self.server.listen(1)
        self.port = self.server.getsockname()[1]
        self.received = bytearray()
        self.lock = threading.Lock()
        self.reading = threading.Event()
        self.reading.set()
        self.closing = False
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        self.conn, _ = self.server.accept()
        while True:
            self.reading.wait()
            if self.closing:
                return
            chunk = self.conn.recv(4096)
            if not chunk:
                return
            with self.lock:
                self.received += chunk

    def data(self):
        with self.lock:
            return bytes(self.received)

    def pause(self):
        """Stops reading after the chunk being read."""
        self.reading.clear()

    def resume(self):
        self.reading.set()

    def close(self):
        """Stops reading and closes the connection, leaving unread bytes behind."""
        self.closing = True
        self.reading.clear()
        self.conn.shutdown(socket.SHUT_RDWR)
        self.conn.close()


def split_messages(data):
    """The framed messages at the start of data, each checked to be one event message; gives
    them and the bytes left after the last whole one."""
    messages = []
    while len(data) >= 4:
        (length,) = struct.unpack("<I", data[:4])
        if len(data) < 4 + length:
            break
        message = json.loads(data[4:4 + length].decode("utf-8"))
        assert list(message) == ["fn", "priority", "data", "timestamp"], message
        assert isinstance(message["data"], dict), message
        messages.append(message)
        data = data[4 + length:]
    return messages, data
