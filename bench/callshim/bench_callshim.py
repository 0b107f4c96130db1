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

CALLS = 1_000_000
REPEATS = 7


def per_call(stmt, names):
    """Best-of nanoseconds per call of stmt, without the loop's own cost."""
    timer = timeit.Timer(stmt, globals=names)
    loop = timeit.Timer("pass")
    best = min(timer.timeit(CALLS) for _ in range(REPEATS))
    empty = min(loop.timeit(CALLS) for _ in range(REPEATS))
    return (best - empty) / CALLS * 1e9


def direct(lib, which):
    return min(lib.nulldeck_time_direct(which, CALLS) for _ in range(REPEATS)) / CALLS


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
             "ctypes_leave": leave, "ctypes_join": join, "noop": callshim_baseline.noop}

    c_leave = direct(lib, 0)
    c_join = direct(lib, 1)
    rows = [
        ("bare METH_VARARGS noop()", per_call("noop()", names), 0.0),
        ("callshim leave_channel()", per_call("shim_leave()", names), c_leave),
        ("ctypes agora_leave_channel()", per_call("ctypes_leave()", names), c_leave),
        ("callshim join_channel(str x3, int)", per_call("shim_join('token', 'room1', 'info', 7)", names), c_join),
        ("callshim join_channel(bytes x3, int)", per_call("shim_join(b'token', b'room1', b'info', 7)", names), c_join),
        ("ctypes agora_join_channel(bytes x3, int)", per_call("ctypes_join(b'token', b'room1', b'info', 7)", names), c_join),
    ]
    own = {name: ns - c_ns for name, ns, c_ns in rows}
    four = (own["callshim join_channel(str x3, int)"], own["ctypes agora_join_channel(bytes x3, int)"])
    none = (own["callshim leave_channel()"], own["bare METH_VARARGS noop()"])
    if "--json" in sys.argv:
        # The rows of bench/run.py's table.
        for name, (system, alternative), alternative_name, goal, limit in [
                ("callshim call, 4 arguments, own cost", four, "ctypes, same C function", "ratio <= 1/3", 1 / 3),
                ("callshim call, no arguments, own cost", none, "bare METH_VARARGS call", "ratio <= 3", 3)]:
            print(json.dumps({"name": name, "system": system, "unit": "ns",
                              "alternative_name": alternative_name, "alternative": alternative,
                              "ratio": system / alternative, "goal": goal,
                              "met": system <= limit * alternative}))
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


if __name__ == "__main__":
    main()
