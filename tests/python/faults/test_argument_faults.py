"""Every function of both modules called with arguments of the wrong kinds and in the wrong
numbers: no crash, no exception but the interpreter's refusal of keyword arguments, no Python
error left pending (which the interpreter would turn into a SystemError), and a result of one
of the modules' result kinds. The modules are loaded over the real libcalldeck and the capture
engine stand-in, and the RTC engine is not started, so no frame is pushed anywhere."""
import pytest

CHILD = r'''
import sys
import callshim
import stagehand35

assert callshim.load(0) == 1
assert stagehand35.load() == 0


class Unconvertible:
    """Looks like a number and a text to the parsers and refuses to be either."""
    def __index__(self):
        raise RuntimeError("no index")
    def __int__(self):
        raise RuntimeError("no int")
    def __float__(self):
        raise RuntimeError("no float")
    def __len__(self):
        raise RuntimeError("no len")


# Values that are of no function's kind; texts as bytes or str and small ints are left out,
# since they are what many functions take.
KINDS = [None, 1.5, "\udc80", 2 ** 70, -2 ** 70, [], {}, (), object(), bytearray(b"x"),
         Unconvertible(), [["onUserJoined"]], [("onUserJoined", print)], [[None, print]],
         [["\udc80", print]], [[1, print]]]
COUNTS = [1, 2, 3, 4, 5, 9, 26, 27]


def argument_tuples():
    yield ()
    for count in COUNTS:
        for kind in KINDS:
            yield (kind,) * count
        yield tuple(KINDS[i % len(KINDS)] for i in range(count))
        yield tuple(KINDS[-1 - i % len(KINDS)] for i in range(count))


module = {"callshim": callshim, "stagehand35": stagehand35}[sys.argv[1]]
allowed = {"callshim": (int, str, type(None)), "stagehand35": (int, float, str, type(None))}[sys.argv[1]]
functions = [name for name in dir(module) if callable(getattr(module, name))]
faults = []
calls = 0
for name in functions:
    function = getattr(module, name)
    for args in argument_tuples():
        sys.stderr.write("%s%r\n" % (name, args))
        calls += 1
        try:
            result = function(*args)
        except BaseException as error:
            faults.append("%s%r raised %r" % (name, args, error))
            continue
        if not isinstance(result, allowed):
            faults.append("%s%r gave %r" % (name, args, result))
    try:
        function(value=1)
        faults.append("%s accepted a keyword argument" % name)
    except TypeError:
        pass
    except BaseException as error:
        faults.append("%s(value=1) raised %r" % (name, error))
    if sys.exc_info() != (None, None, None):
        faults.append("%s left an exception behind" % name)
sys.stderr.write("finished\n")
done(functions=len(functions), calls=calls, faults=faults)
'''


@pytest.mark.parametrize("module, functions", [("callshim", 132), ("stagehand35", 162)])
def test_wrong_kinds_and_counts_of_arguments(host, tmp_path, module, functions):
    script = tmp_path / "calls.py"
    script.write_text("from host_harness import done\n" + CHILD)
    r = host("""
        import runpy
        sys.argv = ["calls.py", %r]
        runpy.run_path(%r, run_name="__main__")
    """ % (module, str(script)), timeout=600)
    assert r.stderr.endswith("finished\n"), r.stderr[-2000:]
    assert r["functions"] >= functions
    assert r["faults"] == []
