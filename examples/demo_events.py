"""The host's side of event delivery: the event names the demo knows with the names of their
values, the reading of length-prefixed event messages, and one printed line per event.
Written for the host's CPython 3.5 as well as later versions."""
import json
import os
import struct
import threading
import time

# Event name and the names of its values, in the order a registered callable receives them (and
# the order of the data keys of its event message). One line per event.
EVENTS = [
    ("onWarning", ("warn", "msg")),
    ("onError", ("warn", "msg")),
    ("onJoinChannelSuccess", ("channel", "uid", "elapsed")),
    ("onRejoinChannelSuccess", ("channel", "uid", "elapsed")),
    ("onLeaveChannel", ("duration", "txBytes", "rxBytes", "txAudioBytes", "txVideoBytes",
                        "rxAudioBytes", "rxVideoBytes", "txKBitRate", "rxKBitRate",
                        "rxAudioKBitRate", "txAudioKBitRate", "rxVideoKBitRate",
                        "txVideoKBitRate", "lastmileDelay", "txPacketLossRate",
                        "rxPacketLossRate", "userCount", "cpuAppUsage", "cpuTotalUsage")),
    ("onClientRoleChanged", ("oldRole", "newRole")),
    ("onUserJoined", ("uid", "elapsed")),
    ("onUserOffline", ("uid", "reason")),
    ("onConnectionInterrupted", ()),
    ("onConnectionLost", ()),
    ("onConnectionStateChanged", ("state", "reason")),
    ("onVideoStopped", ()),
    ("onFirstLocalVideoFrame", ("width", "height", "elapsed")),
    ("onFirstRemoteVideoDecoded", ("uid", "width", "height", "elapsed")),
    ("onFirstRemoteVideoFrame", ("uid", "width", "height", "elapsed")),
    ("onUserMuteVideo", ("uid", "muted")),
    ("onUserEnableVideo", ("uid", "enabled")),
    ("onCameraReady", ()),
    ("onLocalVideoStateChanged", ("localVideoState", "error")),
    ("onVideoSizeChanged", ("uid", "width", "height", "rotation")),
    ("onRemoteVideoStateChanged", ("uid", "state", "reason", "elapsed")),
    ("onCustomVideoSizeChanged", ("uid", "nw", "nh")),
]

# Events whose line shows only some of their values.
SHOWN = {"onLeaveChannel": ("duration", "txBytes", "rxBytes", "userCount")}

SIZE_CHANGED = "onCustomVideoSizeChanged"
QUIT = "onQuit"


class MessageReader:
    """Splits the bytes of the local event socket into event messages: a 4-byte little-endian
    length, then that many bytes of JSON text."""

    def __init__(self):
        self._pending = bytearray()

    def feed(self, chunk):
        """Takes in received bytes; gives the decoded messages now complete, in order."""
        self._pending += chunk
        messages = []
        while len(self._pending) >= 4:
            (length,) = struct.unpack_from("<I", self._pending)
            if len(self._pending) < 4 + length:
                break
            text = bytes(self._pending[4:4 + length])
            del self._pending[:4 + length]
            try:
                message = json.loads(text.decode("utf-8"))
            except ValueError:
                raise ValueError("an event message is not JSON: {!r}".format(text[:200]))
            if not isinstance(message, dict) or not isinstance(message.get("fn"), str):
                raise ValueError("an event message has no event name: {!r}".format(text[:200]))
            messages.append(message)
        return messages

    def partial(self):
        """True while a message has begun to arrive but is not complete."""
        return bool(self._pending)


class Console:
    """One line per step or event, stamped with the seconds since the demo started; lines from
    the engine's threads and the host's own never mix. A reader that went away (the output
    piped into head) silences it without stopping the call."""

    def __init__(self, out):
        self._out = out
        self._lock = threading.Lock()
        self.started = time.monotonic()

    def line(self, kind, text):
        self.text("{:7.3f}s  {:5} {}".format(time.monotonic() - self.started, kind, text))

    def text(self, text=""):
        with self._lock:
            if self._out is None:
                return
            try:
                self._out.write(text + "\n")
                self._out.flush()
            except BrokenPipeError:
                # What is still buffered goes nowhere, so that the exit does not fail on it.
                null = os.open(os.devnull, os.O_WRONLY)
                os.dup2(null, self._out.fileno())
                os.close(null)
                self._out = None


class EventLog:
    """Every event the host received, printed on one line as it arrives; waiters can block
    until an event they expect has come."""

    def __init__(self, console):
        self._console = console
        self._cond = threading.Condition()
        self.events = []  # (name, {value name: value}) in the order they arrived

    def add(self, name, values, priority=None):
        shown = SHOWN.get(name, list(values))
        fields = " ".join("{}={}".format(key, _text(values[key])) for key in shown if key in values)
        tag = "" if priority is None else " [p{}]".format(priority)
        with self._cond:
            self.events.append((name, values))
            self._console.line("event", "{}{}  {}".format(name, tag, fields).rstrip())
            self._cond.notify_all()

    def add_call(self, name, args):
        """An event delivered to a registered callable with its positional values."""
        names = dict(EVENTS).get(name, ())
        values = dict(zip(names, args))
        for extra, value in enumerate(args[len(names):]):
            values["arg{}".format(len(names) + extra)] = value
        self.add(name, values)

    def wait_for(self, name, timeout, **match):
        """Blocks until an event of that name whose values include match has arrived."""
        def found():
            return any(n == name and all(v.get(k) == x for k, x in match.items())
                       for n, v in self.events)
        with self._cond:
            return self._cond.wait_for(found, timeout)

    def count(self, name):
        with self._cond:
            return sum(1 for n, _ in self.events if n == name)

    def announcements(self):
        """The frame sizes announced per user id, in the order they arrived."""
        with self._cond:
            sizes = {}
            for name, values in self.events:
                if name == SIZE_CHANGED:
                    sizes.setdefault(values.get("uid"), []).append((values.get("nw"), values.get("nh")))
            return sizes


def _text(value):
    if isinstance(value, float):
        return "{:.2f}".format(value)
    if isinstance(value, str):
        return json.dumps(value)
    return str(value)
