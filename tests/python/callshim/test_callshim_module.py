"""What the interpreter sees when it imports callshim."""
import glob
import json
import os
import subprocess

from callshim_cases import CONSTANTS, FUNCTIONS, ODD_DOCSTRINGS
from callshim_support import results


def test_functions_and_constants_in_table_order_with_docstrings_and_values(child):
    proc = child(r'''
import callshim, json, types
names = [n for n in vars(callshim) if not n.startswith("__")]
functions = [n for n in names if isinstance(getattr(callshim, n), types.BuiltinFunctionType)]
constants = [[n, getattr(callshim, n)] for n in names if n not in functions]
print(json.dumps([callshim.__doc__, functions, {n: getattr(callshim, n).__doc__ for n in functions},
                  constants, [type(v).__name__ for _, v in constants]]))
''')
    assert proc.returncode == 0, proc.stderr
    doc, functions, docstrings, constants, types = json.loads(proc.stdout)
    assert doc is None
    assert functions == FUNCTIONS
    assert docstrings == {name: ODD_DOCSTRINGS.get(name, "Py_" + name) for name in FUNCTIONS}
    assert constants == [list(pair) for pair in CONSTANTS]
    assert set(types) == {"int"}


def test_keyword_arguments_are_refused_by_the_interpreter(child):
    proc = child(r'''
import callshim
for call in (lambda: callshim.join_channel(token="", channelId="c", info="", uid=1),
             lambda: callshim.leave_channel(now=1),
             lambda: callshim.load(verbose=1)):
    try:
        call()
        print("accepted")
    except TypeError:
        print("refused")
''')
    assert proc.stdout.split() == ["refused"] * 3, proc.stderr


def test_only_the_init_function_is_exported(lib_dir):
    [module] = glob.glob(os.path.join(lib_dir, "callshim*.so"))
    symbols = subprocess.run(["nm", "-D", "--defined-only", module], capture_output=True, text=True,
                             check=True).stdout.split("\n")
    assert [line.split()[-1] for line in symbols if line.strip()] == ["PyInit_callshim"]


def test_import_touches_no_library(nolib):
    # Nothing is opened before load: an import with no libcalldeck anywhere prints nothing.
    proc = nolib("report(callshim.say_hi())")
    assert results(proc) == [None]
    assert proc.stdout == ""
