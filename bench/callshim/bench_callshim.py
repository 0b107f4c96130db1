"""One call through callshim against the same C function called through ctypes, measured in one
run. The library is a libcalldeck whose functions do nothing, so the numbers are the cost of the
way into C. Run: cmake --build build --target bench_callshim (scripts/bench runs it with --json,
which prints its rows of the benchmark table instead)."""
import ctypes
import json
import sys
import timeit

import callshim
import callshim_baseline

CALLS = 200_000  # calls per batch
ROUNDS = 30  # batches of every statement; the best batch of each counts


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


def main():
    assert callshim.load(0) == 1, "libcalldeck (the bench's do-nothing one) was not found"
    lib = ctypes.CDLL("libcalldeck.so")
    lib.nulldeck_time_direct.argtypes = [ctypes.c_int, ctypes.c_longlong]
    lib.nulldeck_time_direct.restype = ctypes.c_longlong
    leave = lib.agora_leave_channel
    leave.argtypes = []
    leave.restype = ctypes.c_int
    join = lib.agora_join_channel
    join.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_uint]
    join.restype = ctypes.c_int
    names = {"shim_leave": callshim.leave_channel, "shim_join": callshim.join_channel,
             "ctypes_leave": leave, "ctypes_join": join, "noop": callshim_baseline.noop,
             "noop_nogil": callshim_baseline.noop_nogil}

    c_leave = direct(lib, 0)
    c_join = direct(lib, 1)
    # (row, statement, time of the same C function called from C)
    calls = [
        ("bare METH_VARARGS noop()", "noop()", 0.0),
        ("bare noop(), GIL released and retaken", "noop_nogil()", 0.0),
        ("callshim leave_channel()", "shim_leave()", c_leave),
        ("ctypes agora_leave_channel()", "ctypes_leave()", c_leave),
        ("callshim join_channel(str x3, int)", "shim_join('token', 'room1', 'info', 7)", c_join),
        ("callshim join_channel(bytes x3, int)", "shim_join(b'token', b'room1', b'info', 7)", c_join),
        ("ctypes agora_join_channel(bytes x3, int)", "ctypes_join(b'token', b'room1', b'info', 7)", c_join),
    ]
    times = per_call({name: stmt for name, stmt, _ in calls}, names)
    rows = [(name, times[name], c_ns) for name, _, c_ns in calls]
    own = {name: ns - c_ns for name, ns, c_ns in rows}
    four = (own["callshim join_channel(str x3, int)"], own["ctypes agora_join_channel(bytes x3, int)"])
    bare = own["bare METH_VARARGS noop()"]
    none = (own["callshim leave_channel()"], bare)
    floor = (own["bare noop(), GIL released and retaken"], bare)
    if "--json" in sys.argv:
        # The rows of bench/run.py's table; the last shows what releasing the lock alone costs.
        for name, (system, alternative), alternative_name, goal, limit in [
                ("callshim call, 4 arguments, own cost", four, "ctypes, same C function", "ratio <= 1/3", 1 / 3),
                ("callshim call, no arguments, own cost", none, "bare METH_VARARGS call", "ratio <= 3", 3),
                ("bare call with the GIL released and retaken (no callshim)", floor, "bare METH_VARARGS call",
                 None, None)]:
            print(json.dumps({"name": name, "system": system, "unit": "ns",
                              "alternative_name": alternative_name, "alternative": alternative,
                              "ratio": system / alternative, "goal": goal,
                              "met": None if limit is None else system <= limit * alternative}))
        return
    print("%-42s %10s %10s %12s" % ("call", "ns/call", "C call", "own cost"))
    for name, ns, c_ns in rows:
        print("%-42s %10.1f %10.1f %12.1f" % (name, ns, c_ns, ns - c_ns))
    print()
    print("ratio callshim/ctypes, no arguments (own cost):     %.2f" % (
        own["callshim leave_channel()"] / own["ctypes agora_leave_channel()"]))
    print("ratio callshim/ctypes, four arguments (own cost):   %.2f   (str texts; %.2f with bytes)" % (
        four[0] / four[1], own["callshim join_channel(bytes x3, int)"] / four[1]))
    print("ratio callshim/bare METH_VARARGS, no arguments:     %.2f" % (none[0] / none[1]))
    print("ratio bare with GIL released/bare, no arguments:    %.2f" % (floor[0] / floor[1]))


if __name__ == "__main__":
    main()
