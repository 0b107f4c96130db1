"""Every Python function reaches its own native function with its arguments converted, and
answers its fixed default when nothing is loaded."""
import json

from callshim_cases import CALLS, DEFAULTS
from callshim_support import results

CALL_ALL = r'''
CALLS = json.loads(%r)
out = []
for k, (expr, line, kind) in enumerate(CALLS):
    if deck is not None and kind == "int":
        deck.fakedeck_set_result(line.split("(")[0].encode(), 1000 + k)
    result = eval("callshim." + expr)
    out.append([expr, journal() if deck is not None else [], result])
    if deck is not None:
        deck.fakedeck_reset()
report(out)
'''


def expected_result(k, kind):
    # The stand-in answers what the test programmed for int functions and true for bool ones.
    return {"int": 1000 + k, "0/1": 1, "None": None, "str": ""}[kind]


def test_each_call_reaches_its_native_function_once_with_converted_arguments(fake):
    [out] = results(fake("load_deck()\n" + CALL_ALL % json.dumps(CALLS)))
    assert len(out) == len(CALLS)
    mismatches = [(expr, lines, result, [line], expected_result(k, kind))
                  for k, ((expr, lines, result), (_, line, kind)) in enumerate(zip(out, CALLS))
                  if lines != [line] or result != expected_result(k, kind)]
    assert mismatches == []


def test_each_call_answers_its_default_before_any_load(fake):
    code = CALL_ALL % json.dumps(CALLS) + r'''
report(ctypes.CDLL("libcalldeck.so").fakedeck_journal(None, 0))
'''
    out, journal_size = results(fake(code))
    assert [result for _, _, result in out] == [DEFAULTS[kind] for _, _, kind in CALLS]
    assert journal_size == 0


def test_each_call_answers_its_default_after_a_failed_load(nolib):
    proc = nolib("report(callshim.load(1))\n" + CALL_ALL % json.dumps(CALLS))
    loaded, out = results(proc)
    assert loaded == 0
    assert [result for _, _, result in out] == [DEFAULTS[kind] for _, _, kind in CALLS]
