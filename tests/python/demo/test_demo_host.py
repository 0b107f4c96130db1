"""The demo host run whole, as the README's first command runs it, in both event modes: every
source gets frames of the right size, every size is announced, the pixels arrive intact, and in
socket mode each size is announced before a frame of it shows and the quit message arrives."""
import os
import subprocess
import sys

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
DEMO = os.path.join(ROOT, "examples", "demo_host.py")
CHANNEL = 'room "7" ü'  # quotes and a non-ASCII letter cross both event paths

# source, uid, final frame size, the sizes announced in order
SOURCES = [
    ("rtc-1000", "1000", "640x360", "640x360"),
    ("rtc-1001", "1001", "1280x720", "640x480,1280x720"),
    ("rtc-1002", "1002", "320x180", "320x180"),
]


def run_demo(tmp_path, lib_dir, *args, lib_path=None):
    home = tmp_path / "home"
    home.mkdir(exist_ok=True)
    env = dict(os.environ, HOME=str(home), PYTHONPATH=lib_dir,
               LD_LIBRARY_PATH=lib_dir if lib_path is None else lib_path)
    return subprocess.run([sys.executable, DEMO] + list(args), env=env, capture_output=True,
                          text=True, timeout=60)


def summary(stdout):
    """The rows of the summary table, by source name."""
    lines = stdout.splitlines()
    start = next(i for i, line in enumerate(lines) if line.startswith("Summary ("))
    header = lines[start + 1].split()
    rows = {}
    for line in lines[start + 2:]:
        if not line.startswith("  "):
            break
        cells = line.split()
        rows[cells[0]] = dict(zip(header[:-2] + ["told first"], cells))
    return rows


def event_lines(stdout, name):
    return [line.split(None, 3)[-1] for line in stdout.splitlines() if " event " in line
            and line.split()[2] == name]


@pytest.mark.parametrize("mode", ["socket", "python"])
def test_a_whole_call(tmp_path, lib_dir, mode):
    r = run_demo(tmp_path, lib_dir, "--mode", mode, "--channel", CHANNEL, "--duration", "1.5")
    assert r.returncode == 0, r.stdout + r.stderr
    assert r.stdout.rstrip().endswith("demo OK") and r.stderr == ""

    rows = summary(r.stdout)
    assert sorted(rows) == [s[0] for s in SOURCES]
    for source, uid, size, announced in SOURCES:
        row = rows[source]
        assert (row["uid"], row["size"], row["announced"], row["pixels"]) == (uid, size, announced, "match")
        assert int(row["received"]) > 0 and row["received"] == row["sent"]
        assert row["told first"] == ("yes" if mode == "socket" else "-")

    joined = event_lines(r.stdout, "onJoinChannelSuccess")
    assert len(joined) == 1 and 'channel="room \\"7\\" \\u00fc" uid=1000' in joined[0]
    assert [e.split()[-2] for e in event_lines(r.stdout, "onUserJoined")] == ["uid=1001", "uid=1002"]
    assert [e.split()[-2] for e in event_lines(r.stdout, "onUserOffline")] == ["uid=1002"]
    assert len(event_lines(r.stdout, "onLeaveChannel")) == 1
    if mode == "socket":
        assert len(event_lines(r.stdout, "onQuit")) == 1
        assert 'quit message "onQuit": received' in r.stdout
    else:
        assert event_lines(r.stdout, "onQuit") == []


@pytest.mark.parametrize("args, lib_path, code, message", [
    (["--help"], None, 0, "--mode {socket,python}"),
    (["--duration", "0.1"], None, 2, "the duration must lie between 0.5 and 30 seconds"),
    (["--mode", "pipe"], None, 2, "invalid choice: 'pipe'"),
    ([], "", 1, "demo failed: stagehand35 could not open the capture engine library libobs-brivo.so.0"),
])
def test_options_and_failures(tmp_path, lib_dir, args, lib_path, code, message):
    r = run_demo(tmp_path, lib_dir, *args, lib_path=lib_path)
    assert r.returncode == code
    assert message in (r.stdout if code == 0 else r.stderr)
    if args == ["--help"]:
        assert "--channel" in r.stdout and "--duration" in r.stdout
