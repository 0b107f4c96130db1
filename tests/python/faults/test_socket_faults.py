"""Faults of the host's listener in socket mode: the host closing its socket mid-stream, the host
not reading for a while, no listener at start-up. The engine keeps delivering events and frames
throughout; the process must not crash or hang, and what the host reads must be whole event
messages in the order they were sent."""
import re

import pytest
from calldeck_log import parse_log


def warnings(stdout):
    return [m for level, m in parse_log(stdout.splitlines()) if level == "WARN"]


@pytest.mark.parametrize("engine_waiting", [False, True], ids=["while reading", "while the engine waits in its send"])
def test_host_closing_its_socket_mid_stream(host, engine_waiting):
    r = host("""
        listener = HostListener(receive_buffer=4096)
        start_call(listener.port)
        flood = Flood()
        assert wait_for(lambda: len(listener.data()) > 20000)
        listener.pause()
        if %r:
            assert flood.wait_stalled()
        read = listener.data()
        listener.close()
        fired = sum(flood.fired)
        assert wait_for(lambda: sum(flood.fired) > fired + 500)
        flood.stop()
        callshim.shutdown(1)
        messages, rest = split_messages(read)
        done(messages=len(messages), frames=obs.capsim_frame_count(stagehand35.get_uid_source("rtc-9")))
    """ % engine_waiting, timeout=120)
    assert r["messages"] > 100
    assert r["frames"] > 0
    lines = warnings(r.stdout)
    assert any(re.fullmatch(r"Fail to send (header size hint|data), code:\d+\n", m) for m in lines)
    assert any(m.startswith("Size not match, sent(") for m in lines)


def test_host_that_stops_reading_then_reads_again_gets_every_message_whole(host):
    r = host("""
        import time
        listener = HostListener(receive_buffer=4096)
        start_call(listener.port)
        listener.pause()
        flood = Flood(threads=1)
        waited = flood.wait_stalled()
        listener.resume()
        time.sleep(0.5)
        total = flood.stop()
        callshim.shutdown(1)
        def quit_read():
            messages = split_messages(listener.data())[0]
            return messages and messages[-1]["fn"] == "onQuit"
        assert wait_for(quit_read)
        messages, rest = split_messages(listener.data())
        joined = [m["data"]["elapsed"] for m in messages
                  if m["fn"] == "onUserJoined" and m["data"]["uid"] == 100]
        done(stalled=waited, fired=total, joined=joined, rest=len(rest),
             notices=sum(m["fn"] == "onCustomVideoSizeChanged" for m in messages),
             last=messages[-1]["fn"])
    """, timeout=120)
    assert r["stalled"]
    assert r["joined"] == list(range(r["fired"]))
    assert r["notices"] > 0
    assert (r["rest"], r["last"]) == (0, "onQuit")


def test_listener_absent_at_start_up_and_present_at_the_next(host):
    r = host("""
        import socket
        probe = socket.socket()
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
        probe.close()  # nobody listens there now
        start_call(port)
        flood = Flood()
        assert wait_for(lambda: sum(flood.fired) > 300)
        flood.stop()
        callshim.shutdown(1)
        listener = HostListener()
        assert callshim.init("app", listener.port) == 1
        fire("onUserJoined", 5, 6)
        def joined():
            return [m["data"] for m in split_messages(listener.data())[0] if m["fn"] == "onUserJoined"]
        delivered = wait_for(joined)
        callshim.shutdown(1)
        done(joined=joined() if delivered else [])
    """, timeout=120)
    lines = warnings(r.stdout)
    assert any(re.fullmatch(r"Fail connect local rtc-server, code:\d+\n", m) for m in lines)
    assert "RTC Open local client socket error, RTC-plugin cannot work correctly!!" in lines
    assert any(re.fullmatch(r"Fail to send header size hint, code:\d+\n", m) for m in lines)
    assert r["joined"] == [{"uid": 5, "elapsed": 6}]
