#!/usr/bin/env python3
"""The demo host: plays the host application's part in a whole call on this machine, with the
modules callshim and stagehand35 over the simulated RTC engine and the capture engine stand-in.

It starts the capture engine and makes an RTC source per participant, hands the engine's output
function and those sources to callshim, joins a channel and lets two simulated remote users
join and send video (one changes its frame size, one leaves) while the local camera's frames go
to the local user's source. Every event is printed on one line as it arrives; at the end a table
per source tells what arrived and whether the pixels are those the engine sent. Exit status 0
when everything checked out, 1 with a message otherwise.

Events come as messages on the local event socket (the default) or as calls of registered Python
callables (--mode python). Runs on the host's CPython 3.5 as well as later versions; needs
libcalldeck.so and the stand-ins on the loader's path and the modules on PYTHONPATH (build/lib).
"""
import argparse
import glob
import os
import select
import socket
import sys
import threading
import time

import demo_events
import demo_standins

APP_ID = "calldeck-demo-app"
LOCAL_UID = 1000
FPS = 15
CAMERA = (640, 360)
CHANGED_UID, CHANGED_FROM, CHANGED_TO = 1001, (640, 480), (1280, 720)
LEAVING_UID, LEAVING_SIZE = 1002, (320, 180)
EVENT_TIMEOUT = 10.0  # seconds to wait for an event or a state the engines should reach


class DemoError(Exception):
    """A step of the call that did not give what the host expects."""


class Participant:
    """One user of the call and the capture source that shows them."""

    def __init__(self, uid, engine_uid, sizes):
        self.uid = uid
        self.engine_uid = engine_uid  # the simulated engine keeps the local camera under 0
        self.sizes = sizes  # the frame sizes this user sends, in order
        self.source_name = "rtc-{}".format(uid)
        self.source = 0


PARTICIPANTS = [
    Participant(LOCAL_UID, 0, [CAMERA]),
    Participant(CHANGED_UID, CHANGED_UID, [CHANGED_FROM, CHANGED_TO]),
    Participant(LEAVING_UID, LEAVING_UID, [LEAVING_SIZE]),
]


def size_text(size):
    return "{}x{}".format(*size) if size else "-"


class SocketEvents:
    """The host's end of the local event socket: a listener on a free port of 127.0.0.1 and a
    thread that reads the event messages. Between reads it looks at the sources as a host's
    scene would each frame tick, and notes every frame size it saw in a source before the size
    had been announced to it."""

    TICK = 0.03

    def __init__(self, log, capture):
        self._log = log
        self._capture = capture
        self._server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self._server.bind(("127.0.0.1", 0))
        self._server.listen(1)
        self.port = self._server.getsockname()[1]
        self.connected = threading.Event()
        self.quit = threading.Event()
        self._stop = threading.Event()
        self.error = None
        self.unannounced = set()  # (uid, size) seen in a source before its announcement
        self._thread = threading.Thread(target=self._run, name="event-socket", daemon=True)
        self._thread.start()

    def stop(self, timeout):
        """Ends the reading once the quit message has come, or after timeout seconds."""
        self.quit.wait(timeout)
        self._stop.set()
        self._thread.join(timeout)

    def _run(self):
        try:
            self._serve()
        except Exception as error:  # reported by the host thread, which owns the outcome
            self.error = str(error)
        finally:
            self._server.close()

    def _serve(self):
        self._server.settimeout(EVENT_TIMEOUT)
        try:
            conn, _ = self._server.accept()
        except socket.timeout:
            raise DemoError("libcalldeck did not connect to the event port {}".format(self.port))
        self.connected.set()
        reader = demo_events.MessageReader()
        with conn:
            while not self._stop.is_set() and not self.quit.is_set():
                shown = self._look()
                deadline = time.monotonic() + self.TICK
                while not self.quit.is_set():
                    remaining = deadline - time.monotonic()
                    if remaining <= 0 or not select.select([conn], [], [], remaining)[0]:
                        break
                    chunk = conn.recv(65536)
                    if not chunk:
                        raise DemoError("the event socket closed before the quit message")
                    for message in reader.feed(chunk):
                        self._handle(message)
                self._judge(shown)

    def _look(self):
        shown = {}
        for p in PARTICIPANTS:
            size = self._capture.last_size(p.source)
            if size:
                shown[p.uid] = size
        return shown

    def _judge(self, shown):
        told = self._log.announcements()
        for uid, size in shown.items():
            if size not in told.get(uid, []):
                self.unannounced.add((uid, size))

    def _handle(self, message):
        data = message.get("data")
        self._log.add(message["fn"], data if isinstance(data, dict) else {}, message.get("priority"))
        if message["fn"] == demo_events.QUIT:
            self.quit.set()


def register_callables(callshim, log):
    """Python mode: one callable per known event name, each printing the event it receives."""
    def make(name):
        return lambda *args: log.add_call(name, args)
    callshim.register_callback([[name, make(name)] for name, _ in demo_events.EVENTS])


def settle(engine, capture):
    """After leaving, waits until no frame is on its way: counts stable and, normally, equal."""
    end = time.monotonic() + EVENT_TIMEOUT
    last = None
    while time.monotonic() < end:
        counts = [(engine.frames_sent(p.engine_uid), capture.frames(p.source)) for p in PARTICIPANTS]
        if counts == last and all(sent == received for sent, received in counts):
            return
        last = counts
        time.sleep(0.1)


class Call:
    """The host's side of the call, step by step; close() stops what was started."""

    def __init__(self, args, console):
        self.args = args
        self.say = console
        self.log = demo_events.EventLog(console)
        self.socket_events = None
        self.engine = None
        self.capture = None
        self.rtc_started = False
        self.capture_started = False
        self.summary = []
        self.quit_received = None
        self.callshim = self.stagehand35 = None
        self.output = 0

    def step(self, text, result=None):
        self.say.line("host", text if result is None else "{} = {!r}".format(text, result))
        return result

    def expect(self, text, result, wanted):
        """Prints one step of the host and its result; a result other than wanted ends the call."""
        self.step(text, result)
        if result != wanted:
            raise DemoError("{} gave {!r}, expected {!r}".format(text, result, wanted))

    def check_events(self):
        if self.socket_events is not None and self.socket_events.error:
            raise DemoError(self.socket_events.error)

    def hold(self, seconds, done, what):
        """Lets the call run for seconds and then until done() holds."""
        end = time.monotonic() + seconds
        while time.monotonic() < end or not done():
            self.check_events()
            if time.monotonic() > end + EVENT_TIMEOUT:
                raise DemoError("timed out waiting for " + what)
            time.sleep(0.02)

    def wait_event(self, name, **match):
        end = time.monotonic() + EVENT_TIMEOUT
        while not self.log.wait_for(name, 0.1, **match):
            self.check_events()
            if time.monotonic() > end:
                raise DemoError("no {} event{} within {:.0f} s".format(
                    name, "".join(" {}={}".format(k, v) for k, v in sorted(match.items())), EVENT_TIMEOUT))

    def run(self):
        try:
            import callshim
            import stagehand35
        except ImportError as error:
            raise DemoError("{} (is build/lib on PYTHONPATH?)".format(error))
        self.callshim, self.stagehand35 = callshim, stagehand35
        self.start_capture(stagehand35)
        self.start_rtc(callshim)
        self.hold_call(callshim)
        self.summary = self.summarize()
        for p in PARTICIPANTS:
            callshim.remove_uid_source(p.uid)
        self.close()

    def start_capture(self, stagehand35):
        """Starts the capture engine and makes an RTC source for each participant."""
        if self.step("capture engine: stagehand35.load()", stagehand35.load()) != 0:
            raise DemoError("stagehand35 could not open the capture engine library libobs-brivo.so.0"
                            " (is build/lib on LD_LIBRARY_PATH?)")
        result = self.step("stagehand35.startup()", stagehand35.startup())
        if result < 0:
            raise DemoError("the capture engine did not start: {}".format(result))
        self.capture_started = True
        self.capture = demo_standins.CaptureSim()
        for p in PARTICIPANTS:
            self.expect("stagehand35.create_scene_source(PY2C_SOURCE_TYPE_RTC, {!r}, 0, 0, 0)".format(p.source_name),
                        stagehand35.create_scene_source(stagehand35.PY2C_SOURCE_TYPE_RTC, p.source_name, 0, 0, 0), 1)
            p.source = stagehand35.get_uid_source(p.source_name)
            if not p.source:
                raise DemoError("the capture engine has no RTC source {!r}".format(p.source_name))
            self.step("stagehand35.get_uid_source({!r}) = {:#x}".format(p.source_name, p.source))
        self.output = stagehand35.get_output_frame_func()
        if not self.output:
            raise DemoError("the capture engine gave no output function")
        self.step("stagehand35.get_output_frame_func() = {:#x}".format(self.output))

    def start_rtc(self, callshim):
        """Starts the RTC engine in the chosen event mode and routes each participant's frames."""
        self.expect("RTC side: callshim.load(0)", callshim.load(0), 1)
        self.engine = demo_standins.RtcEngineSim()
        if self.args.mode == "socket":
            self.socket_events = SocketEvents(self.log, self.capture)
            port = self.socket_events.port
            self.step("listening for events on 127.0.0.1:{}".format(port))
        else:
            register_callables(callshim, self.log)
            port = 0
            self.step("callshim.register_callback: a callable for each of {} events".format(len(demo_events.EVENTS)))
        self.expect("callshim.init({!r}, {})".format(APP_ID, port), callshim.init(APP_ID, port), 1)
        self.rtc_started = True
        if self.socket_events and not self.socket_events.connected.wait(EVENT_TIMEOUT):
            raise DemoError(self.socket_events.error or "libcalldeck did not connect to the event port")
        callshim.set_output_frame_func(self.output)
        for p in PARTICIPANTS:
            callshim.add_uid_source(p.uid, p.source)
        self.step("callshim.set_output_frame_func, callshim.add_uid_source for uids {}".format(
            ", ".join(str(p.uid) for p in PARTICIPANTS)))

    def hold_call(self, callshim):
        """The call itself: join, two remote users come, one resizes, one leaves; then leave."""
        if self.engine.set_camera(CAMERA, FPS) != 0:
            raise DemoError("the simulated engine refused the camera settings")
        self.expect("callshim.enable_video(1)", callshim.enable_video(1), 0)
        self.expect("callshim.join_channel('', {!r}, '', {})".format(self.args.channel, LOCAL_UID),
                    callshim.join_channel("", self.args.channel, "", LOCAL_UID), 0)
        self.wait_event("onJoinChannelSuccess", uid=LOCAL_UID)

        phase = self.args.duration / 3
        for uid, size in ((CHANGED_UID, CHANGED_FROM), (LEAVING_UID, LEAVING_SIZE)):
            self.expect("remote user {} joins, sends {} at {} fps".format(uid, size_text(size), FPS),
                        self.engine.add_remote_user(uid, size, FPS), 0)
        self.hold(phase, lambda: all(self.capture.last_size(p.source) == p.sizes[0] for p in PARTICIPANTS),
                  "the first frames of every participant")
        self.expect("remote user {} now sends {}".format(CHANGED_UID, size_text(CHANGED_TO)),
                    self.engine.set_remote_size(CHANGED_UID, CHANGED_TO), 0)
        self.hold(phase, lambda: self.capture.last_size(PARTICIPANTS[1].source) == CHANGED_TO,
                  "the frames of the new size")
        self.expect("remote user {} leaves".format(LEAVING_UID), self.engine.remove_remote_user(LEAVING_UID), 0)
        self.wait_event("onUserOffline", uid=LEAVING_UID)
        self.hold(phase, lambda: True, "the rest of the call")

        self.expect("callshim.leave_channel()", callshim.leave_channel(), 0)
        self.wait_event("onLeaveChannel")
        settle(self.engine, self.capture)

    def summarize(self):
        told = self.log.announcements()
        rows = []
        for p in PARTICIPANTS:
            sent = self.engine.frames_sent(p.engine_uid)
            sent_sum = self.engine.last_checksum(p.engine_uid)
            kept_sum = self.capture.last_checksum(p.source)
            rows.append({
                "participant": p,
                "sent": sent,
                "received": self.capture.frames(p.source),
                "size": self.capture.last_size(p.source),
                "announced": told.get(p.uid, []),
                "pixels": "none" if not sent_sum else "match" if sent_sum == kept_sum else "differ",
                "told first": ("-" if self.socket_events is None else
                               "no" if any(uid == p.uid for uid, _ in self.socket_events.unannounced) else "yes"),
            })
        return rows

    def close(self):
        """Shuts down what was started; the quit message ends the event socket's reading."""
        if self.rtc_started:
            self.rtc_started = False
            self.step("callshim.shutdown(1)")
            self.callshim.shutdown(1)
        if self.socket_events:
            self.socket_events.stop(EVENT_TIMEOUT if self.summary else 0)
            self.quit_received = self.socket_events.quit.is_set()
        if self.capture_started:
            self.capture_started = False
            self.step("stagehand35.shutdown()")
            self.stagehand35.shutdown()

    def problems(self):
        found = []
        for row in self.summary:
            p = row["participant"]
            name = "source {} (uid {})".format(p.source_name, p.uid)
            if not row["received"]:
                found.append("{} received no frames".format(name))
            elif row["received"] != row["sent"]:
                found.append("{} received {} of the {} frames sent".format(name, row["received"], row["sent"]))
            if row["size"] != p.sizes[-1]:
                found.append("{} ends at {}, expected {}".format(name, size_text(row["size"]), size_text(p.sizes[-1])))
            if row["announced"] != p.sizes:
                found.append("{} had the sizes {} announced, expected {}".format(
                    name, ", ".join(map(size_text, row["announced"])) or "none", ", ".join(map(size_text, p.sizes))))
            if row["pixels"] == "differ":
                found.append("{}: the capture engine's copy of the last frame differs from what the RTC engine sent"
                             .format(name))
            if row["told first"] == "no":
                sizes = sorted(s for uid, s in self.socket_events.unannounced if uid == p.uid)
                found.append("{} showed {} before the size was announced".format(name, ", ".join(map(size_text, sizes))))
        if self.socket_events is not None:
            if self.socket_events.error:
                found.append(self.socket_events.error)
            if not self.quit_received:
                found.append('the quit message "onQuit" did not arrive')
        return found

    def print_summary(self):
        header = ["source", "uid", "sent", "received", "size", "announced", "pixels", "told first"]
        lines = [header] + [[
            row["participant"].source_name, str(row["participant"].uid), str(row["sent"]), str(row["received"]),
            size_text(row["size"]), ",".join(map(size_text, row["announced"])) or "-", row["pixels"],
            row["told first"]] for row in self.summary]
        widths = [max(len(line[i]) for line in lines) for i in range(len(header))]
        self.say.text()
        self.say.text("Summary ({} mode, channel {!r}):".format(self.args.mode, self.args.channel))
        for line in lines:
            self.say.text("  " + "  ".join(cell.ljust(w) for cell, w in zip(line, widths)).rstrip())
        if self.socket_events is not None:
            self.say.text('quit message "onQuit": {}'.format("received" if self.quit_received else "MISSING"))
        else:
            self.say.text('quit message "onQuit": - (Python mode delivers none)')
        logs = sorted(glob.glob(os.path.join(os.path.expanduser("~"), "Library", "Application Support",
                                             "sorbel", "rtclogs", "*.log")))
        if logs:
            self.say.text("RTC log: {}".format(logs[-1]))


def separate_native_console(show):
    """The libraries print their own console lines on the process's standard output. Unless they
    are to be shown, that descriptor goes to the null device and the demo writes to a copy."""
    if show:
        return sys.stdout
    sys.stdout.flush()
    own = os.fdopen(os.dup(1), "w", buffering=1, encoding="utf-8")
    null = os.open(os.devnull, os.O_WRONLY)
    os.dup2(null, 1)
    os.close(null)
    sys.stdout = own
    return own


def duration(text):
    value = float(text)
    if not 0.5 <= value <= 30:
        raise argparse.ArgumentTypeError("the duration must lie between 0.5 and 30 seconds")
    return value


def parse_args(argv):
    parser = argparse.ArgumentParser(
        description="A whole call from Python: callshim and stagehand35 over the simulated RTC engine "
                    "and the capture engine stand-in.")
    parser.add_argument("--mode", choices=("socket", "python"), default="socket",
                        help="how events reach the host: messages on the local event socket (default) "
                             "or calls of registered Python callables")
    parser.add_argument("--channel", default="calldeck-demo", help="the channel name to join (default: %(default)s)")
    parser.add_argument("--duration", type=duration, default=3.0, metavar="SECONDS",
                        help="how long the call runs with the remote users, 0.5 to 30 (default: %(default)s)")
    parser.add_argument("--show-native-log", action="store_true",
                        help="let the libraries' own console lines through (the RTC log file keeps them anyway)")
    return parser.parse_args(argv)


def main(argv):
    args = parse_args(argv)
    console = demo_events.Console(separate_native_console(args.show_native_log))
    console.text("calldeck demo: {} mode, channel {!r}, {:g} s".format(args.mode, args.channel, args.duration))
    call = Call(args, console)
    try:
        call.run()
    except DemoError as error:
        call.close()
        print("demo failed: {}".format(error), file=sys.stderr)
        return 1
    except BaseException:
        call.close()
        raise
    call.print_summary()
    found = call.problems()
    for problem in found:
        print("demo failed: {}".format(problem), file=sys.stderr)
    if found:
        return 1
    console.text("demo OK")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
