"""Tables of calls for the function families: each case runs in one fresh interpreter with the
stand-in reset before it, and gives back what the call returned, the engine calls the stand-in
journaled and what the module printed during the call.

Test side: `Case`, `Raised`, `Refused`, `check_cases`, `check_refused`, `ANY`. Child side: `child_run`."""
import collections
import ctypes
import os
import tempfile

# call: Python expression on `sh`; program: stand-in set-up code run before it; calls: the engine
# calls expected, [name, [args]] each; result: what the call gives; unbound: what it gives before
# `load`; out: what it prints; unbound_out: what it prints before `load`.
Case = collections.namedtuple("Case", "call program calls result unbound out unbound_out",
                              defaults=("", ""))

# A result that is the interpreter's error of that type name.
Raised = collections.namedtuple("Raised", "error")

# A call whose arguments are refused: its default, the one message, and no engine call.
Refused = collections.namedtuple("Refused", "call default message")


class _Any:
    def __eq__(self, other):
        return True

    def __repr__(self):
        return "ANY"


ANY = _Any()  # an argument whose value the test does not fix (a buffer's address)


def run_cases(stagehand, cases, loaded=True, whole_run=False):
    """Runs [(call, program)] in one child; gives [{"result", "calls", "out"}] in order (with
    `whole_run`, the child's run, whose value that list is)."""
    pairs = [[call, program] for call, program in cases]
    run = stagehand(f"""
        from family_cases import child_run
        {"sh.load()" if loaded else "lib()"}
        report(child_run(sh, {pairs!r}))
    """)
    return run if whole_run else run.value


def _outcome(result):
    return ["raised", result.error] if isinstance(result, Raised) else ["ok", result]


def check_cases(stagehand, cases):
    """Asserts every case's result, engine calls and printed text, loaded and before `load`."""
    loaded = run_cases(stagehand, [(c.call, c.program) for c in cases])
    for case, seen in zip(cases, loaded):
        assert seen == {"result": _outcome(case.result), "calls": case.calls, "out": case.out}, case.call
    unbound = run_cases(stagehand, [(c.call, "") for c in cases], loaded=False)
    for case, seen in zip(cases, unbound):
        assert seen == {"result": ["ok", case.unbound], "calls": [], "out": case.unbound_out}, case.call


def check_refused(stagehand, refused):
    seen = run_cases(stagehand, [(r.call, "") for r in refused])
    for case, got in zip(refused, seen):
        assert got == {"result": ["ok", case.default], "calls": [], "out": case.message}, case.call


def child_run(sh, pairs):
    """In the child: each call with the stand-in reset and programmed, its standard output caught."""
    import capsim_ctl
    libc = ctypes.CDLL(None)
    namespace = dict(vars(capsim_ctl))
    namespace["sh"] = sh
    results = []
    for call, program in pairs:
        capsim_ctl.reset()
        exec(program, namespace)
        with tempfile.TemporaryFile() as caught:
            libc.fflush(None)
            saved = os.dup(1)
            os.dup2(caught.fileno(), 1)
            try:
                result = capsim_ctl.outcome(lambda: eval(call, namespace))
            finally:
                libc.fflush(None)
                os.dup2(saved, 1)
                os.close(saved)
            caught.seek(0)
            out = caught.read().decode("utf-8", "replace")
        results.append({"result": result, "calls": capsim_ctl.journal(), "out": out})
    return results
