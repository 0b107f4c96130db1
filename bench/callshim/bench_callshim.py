"""One call through callshim against the same C function called through the bindings a host author
could pick instead (ctypes, cffi in API mode, pybind11), measured in one run. The library is a
libcalldeck whose functions do nothing, so the numbers are the cost of the way into C. Run:
cmake --build build --target bench_callshim (scripts/bench runs it with --json, which prints its
rows of the benchmark table instead)."""
import ctypes
import importlib
import json
import sys
import timeit

import callshim
import callshim_baseline

CALLS = 200_000  # calls per batch
ROUNDS = 30  # batches of every statement; the best batch of each counts

# join's arguments by the kind of text a binding takes: char* is bytes in ctypes and cffi, a
# std::string in pybind11 and a text in callshim are str.
ARGUMENTS = {"str": "'token', 'room1', 'info', 7", "bytes": "b'token', b'room1', b'info', 7"}


def ctypes_functions(lib):
    leave = lib.agora_leave_channel
    leave.argtypes = []
    leave.restype = ctypes.c_int
    join = lib.agora_join_channel
    join.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_uint]
    join.restype = ctypes.c_int
    return leave, join


# The bindings callshim is set against: (name, module built beside this benchmark, or None for
# ctypes, which binds the library itself; the Debian package the module needs; its (leave, join)
# functions, taken from the module or the library; the texts join takes).
PEERS = [
    ("ctypes", None, None, ctypes_functions, "bytes"),
    ("cffi", "callshim_peer_cffi", "python3-cffi",
     lambda m: (m.lib.agora_leave_channel, m.lib.agora_join_channel), "bytes"),
    ("pybind11", "callshim_peer_pybind11", "pybind11-dev",
     lambda m: (m.leave_channel, m.join_channel), "str"),
]


def per_call(statements, names):
    """Best-of nanoseconds per call of each statement, less the loop's own cost. The statements
    take turns batch by batch, so that a change in the machine's load reaches all of them alike."""
    timers = {key: timeit.Timer(stmt, globals=names) for key, stmt in statements.items()}
    loop = timeit.Timer("pass")
    best = dict.fromkeys(statements, float("inf"))
    best_loop = float("inf")
    for _ in range(ROUNDS):
        best_loop = min(best_loop, loop.timeit(CALLS))
        for key, timer in timers.items():
            best[key] = min(best[key], timer.timeit(CALLS))
    return {key: (seconds - best_loop) / CALLS * 1e9 for key, seconds in best.items()}


def direct(lib, which):
    """Best-of nanoseconds per call of the C function called from C."""
    return min(lib.nulldeck_time_direct(which, CALLS) for _ in range(ROUNDS)) / CALLS


def row(name, system, alternative_name, alternative, goal=None, limit=None, below=False):
    """A row of bench/run.py's table. The goal is met when system / alternative is at most limit,
    or below it when below is set; a row without a limit has no goal."""
    ratio = system / alternative
    met = None if limit is None else (ratio < limit if below else ratio <= limit)
    return {"name": name, "system": system, "unit": "ns", "alternative_name": alternative_name,
            "alternative": alternative, "ratio": ratio, "goal": goal, "met": met}


def main():
    assert callshim.load(0) == 1, "libcalldeck (the bench's do-nothing one) was not found"
    lib = ctypes.CDLL("libcalldeck.so")
    lib.nulldeck_time_direct.argtypes = [ctypes.c_int, ctypes.c_longlong]
    lib.nulldeck_time_direct.restype = ctypes.c_longlong
    c_leave = direct(lib, 0)
    c_join = direct(lib, 1)

    names = {"callshim_leave": callshim.leave_channel, "callshim_join": callshim.join_channel,
             "noop": callshim_baseline.noop, "noop_nogil": callshim_baseline.noop_nogil}
    # (binding, call) -> (label, statement, time of the same C function called from C)
    calls = {
        ("bare", "leave"): ("bare METH_VARARGS noop()", "noop()", 0.0),
        ("floor", "leave"): ("bare noop(), GIL released and retaken", "noop_nogil()", 0.0),
        ("callshim", "leave"): ("callshim leave_channel()", "callshim_leave()", c_leave),
        ("callshim", "join"): ("callshim join_channel(str x3, int)",
                               "callshim_join(%s)" % ARGUMENTS["str"], c_join),
        ("callshim", "join bytes"): ("callshim join_channel(bytes x3, int)",
                                     "callshim_join(%s)" % ARGUMENTS["bytes"], c_join),
    }
    peers, missing = [], []
    for peer, module, package, functions, texts in PEERS:
        try:
            leave, join = functions(lib if module is None else importlib.import_module(module))
        except ImportError:
            missing.append("%s (%s)" % (peer, package))
            continue
        names[peer + "_leave"], names[peer + "_join"] = leave, join
        calls[peer, "leave"] = ("%s agora_leave_channel()" % peer, peer + "_leave()", c_leave)
        calls[peer, "join"] = ("%s agora_join_channel(%s x3, int)" % (peer, texts),
                               "%s_join(%s)" % (peer, ARGUMENTS[texts]), c_join)
        peers.append((peer, texts))
    times = per_call({key: statement for key, (_, statement, _) in calls.items()}, names)
    own = {key: times[key] - c_ns for key, (_, _, c_ns) in calls.items()}

    four, none = own["callshim", "join"], own["callshim", "leave"]
    rows = []
    for peer, texts in peers:
        alternative = "%s, same C function (%s texts)" % (peer, texts)
        if peer == "ctypes":
            rows.append(row("callshim call, 4 arguments, own cost", four, alternative,
                            own[peer, "join"], "ratio < 1, ratio <= 1/3", 1 / 3))
        else:
            rows.append(row("callshim call, 4 arguments, own cost", four, alternative,
                            own[peer, "join"], "ratio < 1", 1, below=True))
    for peer, _ in peers:
        rows.append(row("callshim call, no arguments, own cost", none, peer + ", same C function",
                        own[peer, "leave"], "ratio < 1", 1, below=True))
    # Releasing and retaking the lock is what every binding that releases it pays; the bare
    # function that does only that is the floor of a call without arguments.
    rows.append(row("callshim call, no arguments, own cost", none,
                    "bare function releasing and retaking the GIL", own["floor", "leave"],
                    "ratio <= 1.3", 1.3))
    rows.append(row("bare call with the GIL released and retaken (no callshim)", own["floor", "leave"],
                    "bare METH_VARARGS call", own["bare", "leave"]))
    skipped = "not built here, rows skipped: " + ", ".join(missing) if missing else None

    if "--json" in sys.argv:
        for r in rows:
            print(json.dumps(r))
        if skipped:
            print(json.dumps({"note": "callshim call: " + skipped}))
        return
    print("%-46s %10s %10s %12s" % ("call", "ns/call", "C call", "own cost"))
    for key, (label, _, c_ns) in calls.items():
        print("%-46s %10.1f %10.1f %12.1f" % (label, times[key], c_ns, own[key]))
    print()
    for r in rows:
        met = "" if r["met"] is None else ("  %s: %s" % (r["goal"], "met" if r["met"] else "NOT met"))
        print("%s / %s: %.3f%s" % (r["name"], r["alternative_name"], r["ratio"], met))
    print("callshim join_channel with bytes texts / with str texts: %.3f" % (
        own["callshim", "join bytes"] / four))
    if skipped:
        print(skipped)


if __name__ == "__main__":
    main()
