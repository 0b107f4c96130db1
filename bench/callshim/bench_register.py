"""A host's start-up registration: one callshim.register_callback of 100 callables under 100
distinct event names, timed while another Python thread runs a pure Python loop, in units of the
interpreter's switch interval (sys.getswitchinterval()). The real libcalldeck over the simulated
engine, loaded with callshim.load(0); the callables are registered before init, as a host starts
(the engine is not started). A name keeps its first callable, and a process's first registration
is the one a host's start-up makes, so every round is a fresh child interpreter; the median of
the rounds counts. Run: cmake --build build --target bench_register (scripts/bench runs it with
--json, which prints its rows of the benchmark table instead)."""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROUNDS = 7  # fresh child interpreters per setting; the median counts
CALLABLES = 100
GOAL = 20  # switch intervals, with a Python thread spinning


def child(spin):
    """One round in this fresh interpreter: prints the registration's seconds and the switch
    interval as one JSON object."""
    import callshim

    assert callshim.load(0) == 1, "libcalldeck was not found (LD_LIBRARY_PATH, PYTHONPATH)"
    entries = [["onBenchEvent%03d" % i, (lambda *args: None)] for i in range(CALLABLES)]
    running = threading.Event()
    done = False

    def spinner():
        running.set()
        n = 0
        while not done:
            n += 1

    thread = threading.Thread(target=spinner)
    if spin:
        thread.start()
        running.wait()
    start = time.perf_counter()
    callshim.register_callback(entries)
    seconds = time.perf_counter() - start
    done = True
    if spin:
        thread.join()
    print(json.dumps({"seconds": seconds, "switch": sys.getswitchinterval()}))


def rounds(spin, home):
    """The seconds of each round and the switch interval, each round its own interpreter."""
    env = dict(os.environ, HOME=home)  # the load's log files go there
    seconds, switches = [], set()
    for _ in range(ROUNDS):
        proc = subprocess.run([sys.executable, os.path.abspath(__file__), "--child",
                               "spin" if spin else "quiet"],
                              env=env, capture_output=True, text=True, timeout=120)
        if proc.returncode != 0:
            raise SystemExit("a round failed (%d):\n%s%s" % (proc.returncode, proc.stdout, proc.stderr))
        result = json.loads(proc.stdout.splitlines()[-1])
        seconds.append(result["seconds"])
        switches.add(result["switch"])
    assert len(switches) == 1, "the rounds ran with different switch intervals: %s" % switches
    return seconds, switches.pop()


def row(name, seconds, switch, goal=None, limit=None):
    """A row of bench/run.py's table in milliseconds against the switch interval; the goal is met
    when the median is at most limit switch intervals, a row without a limit has no goal."""
    ratio = statistics.median(seconds) / switch
    return {"name": name, "system": statistics.median(seconds) * 1e3, "unit": "ms",
            "alternative_name": "the interpreter's switch interval", "alternative": switch * 1e3,
            "ratio": ratio, "goal": goal, "met": None if limit is None else ratio <= limit}


def main():
    if "--child" in sys.argv:
        child(sys.argv[sys.argv.index("--child") + 1] == "spin")
        return
    with tempfile.TemporaryDirectory(prefix="bench_register-") as home:
        spinning, switch = rounds(True, home)
        quiet, quiet_switch = rounds(False, home)
    assert quiet_switch == switch
    rows = [
        row("register_callback of 100 callables before init, a Python thread spinning, median",
            spinning, switch, "ratio <= %d" % GOAL, GOAL),
        row("register_callback of 100 callables before init, no other thread, median",
            quiet, switch),
    ]
    if "--json" in sys.argv:
        for r in rows:
            print(json.dumps(r))
        return
    print("switch interval %g ms; %d rounds of %d callables, each a fresh interpreter" % (
        switch * 1e3, ROUNDS, CALLABLES))
    for label, seconds in (("a Python thread spinning", spinning), ("no other thread", quiet)):
        print("%-26s %s ms" % (label, " ".join("%.1f" % (s * 1e3) for s in seconds)))
    print()
    for r in rows:
        met = "" if r["met"] is None else ("  %s: %s" % (r["goal"], "met" if r["met"] else "NOT met"))
        print("%s: %.1f ms, %.3g switch intervals%s" % (r["name"], r["system"], r["ratio"], met))


if __name__ == "__main__":
    main()
