"""A first host: one call with the local user's camera in a capture source and the events as
calls of Python callables. README.md shows this file whole; examples/demo_host.py is the fuller
host (both event modes, remote users, checks)."""
import queue
import sys

import callshim
import stagehand35

UID = 1000  # the local user: the camera's frames go to the source mapped to this id
EVENTS = ("onJoinChannelSuccess", "onCustomVideoSizeChanged", "onLeaveChannel")
# One queue per event: the callables run on the engine's threads, the host takes from here.
events = {name: queue.Queue() for name in EVENTS}


def deliver(name):
    return lambda *args: events[name].put(args)


def wait_for(name, timeout=10):
    """The arguments of the next event of that name."""
    try:
        return events[name].get(timeout=timeout)
    except queue.Empty:
        sys.exit("no {} within {} s".format(name, timeout))


def check(what, result, wanted):
    if result != wanted:
        sys.exit("{} gave {!r}, not {!r}".format(what, result, wanted))


# The capture engine and the source that shows the local user.
check("stagehand35.load", stagehand35.load(), 0)
check("stagehand35.startup", stagehand35.startup(), 0)
stagehand35.create_scene_source(stagehand35.PY2C_SOURCE_TYPE_RTC, "rtc-1000", 0, 0, 0)
source = stagehand35.get_uid_source("rtc-1000")  # 0 when no source has that name
if not source:
    sys.exit("no capture source rtc-1000")

# The RTC side: the library, the callables, the start, the frames' way, the join.
check("callshim.load", callshim.load(0), 1)
callshim.register_callback([[name, deliver(name)] for name in events])
check("callshim.init", callshim.init("my-app-id", 0), 1)  # port 0: events to the callables
callshim.set_output_frame_func(stagehand35.get_output_frame_func())
callshim.add_uid_source(UID, source)
check("callshim.enable_video", callshim.enable_video(1), 0)
check("callshim.join_channel", callshim.join_channel("", "my-channel", "", UID), 0)
channel, uid, elapsed = wait_for("onJoinChannelSuccess")
print("joined", channel, "as", uid)
uid, width, height = wait_for("onCustomVideoSizeChanged")
print("user", uid, "sends", width, "x", height)

# Leave, and shut down once the leave has ended.
check("callshim.leave_channel", callshim.leave_channel(), 0)
wait_for("onLeaveChannel")
callshim.shutdown(1)
stagehand35.shutdown()
