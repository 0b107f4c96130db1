"""The argument conventions: flags, numbers, texts, refused arguments and the functions with
bodies of their own. No call raises or leaves an error pending (a function that returned a value
with an error set would raise SystemError here)."""
import pytest

from callshim_support import other_lines, results

# A call, then what reached libcalldeck and the result.
CASES = [
    # flags: true only when equal to 1
    ("enable_audio(1)", ["agora_enable_audio(true)"], 9),
    ("enable_audio(True)", ["agora_enable_audio(true)"], 9),
    ("enable_audio(2)", ["agora_enable_audio(false)"], 9),
    ("enable_audio(-1)", ["agora_enable_audio(false)"], 9),
    ("enable_local_audio(1)", ["agora_enable_local_audio(true)"], 103),
    # refused tuples: nothing is called
    ("enable_audio(1.5)", [], -1),
    ("enable_audio('1')", [], -1),
    ("enable_audio()", [], -1),
    ("enable_audio(1, 1)", [], -1),
    ("leave_channel(1, 'x')", ["agora_leave_channel()"], 6),
    ("set_channel_profile(2**31)", [], -1),
    ("set_channel_profile(-2**31)", ["agora_set_channel_profile(-2147483648)"], 3),
    ("set_live_transcoding(*range(25))", [], -1),
    ("is_audio_device_mute('x')", [], 0),
    ("shutdown()", [], None),
    ("set_output_frame_func('x')", [], None),
    # numbers
    ("set_local_voice_pitch(1)", ["agora_set_local_voice_pitch(1.0)"], 31),
    ("set_local_voice_pitch(0.25)", ["agora_set_local_voice_pitch(0.25)"], 31),
    ("join_channel('', 'room1', '', -1)", ['agora_join_channel(null,"room1",null,4294967295)'], 5),
    ("join_channel('', 'room1', '', 2**32 + 3)", ['agora_join_channel(null,"room1",null,3)'], 5),
    ("setup_local_video(-2**63, 1)", ["agora_setup_local_video(-9223372036854775808,1)"], 20),
    ("setup_local_video(2**63, 1)", [], -1),
    ("add_uid_source(1, -2)", ["agora_add_uid_map_obs_source(1,18446744073709551614)"], None),
    # texts: str as UTF-8, bytes up to their first zero byte, None and other types refused
    ("join_channel(b'tok', 'caf\u00e9', b'in\\x00fo', 1)", ['agora_join_channel("tok","caf\u00e9","in",1)'], 5),
    ("join_channel(None, 'room1', '', 1)", [], -1),
    ("join_channel('t', None, '', 1)", [], -1),
    ("join_channel('t', 'c', 5, 1)", [], -1),
    ("join_channel('\\ud800', 'c', 'i', 1)", [], -1),
    ("join_channel(bytearray(b't'), 'c', 'i', 1)", [], -1),
    ("join_channel(type('S', (str,), {})('t'), 'c', 'i', 1)", ['agora_join_channel("t","c","i",1)'], 5),
    ("join_channel(b'\\x00t', 'c', 'i', 1)", ['agora_join_channel(null,"c","i",1)'], 5),
    ("set_device('', 1)", ["agora_set_device(null,1)"], 1),
    ("set_device(5, 1)", [], 0),
    ("init(None, 0)", [], 0),
    # the newer functions pass an empty text on as it is
    ("join_channel_with_user_account('', '', '')", ['agora_join_channel_with_user_account("","","")'], 100),
    ("switch_channel(None, 'c')", [], -1),
    # enum_device: its own zeroed buffer, the text the library wrote
    ("enum_device('x')", [], ""),
    # create_data_stream: the first argument is the out-parameter's value on entry
    ("create_data_stream(-4, 2, 1)", ["agora_create_data_stream(-4,false,true)"], 71),
    # send_stream_message passes at most the size of its data
    ("send_stream_message(1, 'hello', 3)", ['agora_send_stream_message(1,"hello",3)'], 72),
    ("send_stream_message(1, 'hello', 99)", ['agora_send_stream_message(1,"hello",5)'], 72),
    ("send_stream_message(1, '\u00e9t\u00e9', 99)", ['agora_send_stream_message(1,"\u00e9t\u00e9",5)'], 72),
    ("send_stream_message(1, b'ab\\x00cd', 99)", ['agora_send_stream_message(1,"ab",5)'], 72),
    ("send_stream_message(1, '', 4)", ["agora_send_stream_message(1,null,0)"], 72),
    ("send_stream_message(1, None, 4)", [], -1),
]


def test_argument_conventions(fake):
    code = "load_deck()\nfor expr in %r:\n    report([eval('callshim.' + expr), take_journal()])\n" % (
        [expr for expr, _, _ in CASES],)
    got = results(fake(code))
    assert [(expr, lines, result) for (expr, _, _), (result, lines) in zip(CASES, got)] == CASES


# Each number unit takes exactly what the interpreter's own tuple parser takes for it, with the
# same value: every value below goes through callshim and through PyArg_ParseTuple with the unit.
UNIT_PARITY = r"""
import ctypes
parse = ctypes.pythonapi.PyArg_ParseTuple
parse.restype = ctypes.c_int
STORES = {"i": ctypes.c_int, "I": ctypes.c_uint, "L": ctypes.c_longlong, "K": ctypes.c_ulonglong,
          "d": ctypes.c_double}

def parsed(unit, value):
    store = STORES[unit]()
    try:
        parse(ctypes.py_object((value,)), unit.encode(), ctypes.byref(store))
    except Exception:
        return None
    return store.value

class Index:
    def __init__(self, n): self.n = n
    def __index__(self): return self.n
class IntOnly:
    def __int__(self): return 3
class FloatOnly:
    def __float__(self): return 2.5
class Raises:
    def __index__(self): raise ValueError("no")
    def __float__(self): raise ValueError("no")
class MyInt(int): pass
class MyFloat(float): pass

VALUES = [0, 1, -1, 7, 2**31 - 1, 2**31, -2**31, -2**31 - 1, 2**32 + 3, 2**63 - 1, 2**63, -2**63,
          -2**63 - 1, 2**64 + 5, -2**64 - 5, 2**1100, True, False, MyInt(9), Index(12), Index(-2**40),
          IntOnly(), FloatOnly(), Raises(), 1.5, 2.0, MyFloat(0.5), "1", b"1", None, [1], 3j]
load_deck()
mismatches = []
for unit, name in [("i", "set_channel_profile"), ("i", "enable_audio"), ("I", "remove_video"),
                   ("L", "start_video_device_test"), ("K", "set_output_frame_func"),
                   ("d", "set_local_voice_pitch")]:
    for value in VALUES:
        want = parsed(unit, value)
        if name == "enable_audio" and want is not None:
            want = want == 1
        getattr(callshim, name)(value)
        lines = take_journal()
        got = json.loads("[" + lines[0].split("(", 1)[1][:-1] + "]")[0] if lines else None
        if got != want or type(got) != type(want):
            mismatches.append([name, repr(value), want, got])
report(mismatches)
"""


def test_number_units_take_what_the_tuple_parser_takes(fake):
    assert results(fake(UNIT_PARITY)) == [[]]


def test_newer_functions_print_their_refusals_and_older_ones_print_nothing(fake):
    proc = fake(r'''
load_deck()
report([callshim.switch_channel("x"), callshim.join_channel_with_user_account("t", "\ud800", "u"),
        callshim.set_remote_voice_position(1, "a", 1.0), callshim.join_channel(None, "c", "i", 1),
        callshim.enable_audio(1.5), callshim.register_callback()])
''')
    assert results(proc) == [[-1, -1, -1, -1, -1, None]]
    assert other_lines(proc) == ["Py_switch_channel: parse args error",
                                 "Py_join_channel_with_user_account: parse args error",
                                 "Py_set_remote_voice_position: parse args error"]


def test_enum_device_gives_the_text_the_library_wrote(fake):
    proc = fake(r'''
load_deck()
deck.fakedeck_set_out(b"agora_enum_device", json.dumps("[{\"id\":\"cam-\u00e9\"}]").encode())
report(callshim.enum_device(0))
deck.fakedeck_set_out(b"agora_enum_device", json.dumps("x" * 8192).encode())
report(callshim.enum_device(0))
''')
    assert results(proc) == ['[{"id":"cam-\u00e9"}]', ""]


def test_enum_device_gives_the_empty_text_for_bytes_that_are_not_utf8(fake):
    proc = fake(r'''
load_deck()
for hex_text in ("e29c93", "ff41"):
    deck.fakedeck_set_out(b"agora_enum_device", json.dumps({"hex": hex_text}).encode())
    report(callshim.enum_device(2))
''')
    assert results(proc) == ["\u2713", ""]


def test_create_data_stream_gives_the_new_id_or_the_failure(fake):
    proc = fake(r'''
load_deck()
deck.fakedeck_set_out(b"agora_create_data_stream", b"7")
for native in (0, -2):
    deck.fakedeck_set_result(b"agora_create_data_stream", native)
    report(callshim.create_data_stream(1, 1, 0))
''')
    assert results(proc) == [7, -2]


REGISTER = r'''
load_deck()
a = lambda *args: None
b = lambda *args: None
before = [sys.getrefcount(a), sys.getrefcount(b)]
report(callshim.register_callback(%s))
report([sys.getrefcount(a) - before[0], sys.getrefcount(b) - before[1]])
report([line.split(",")[0] for line in take_journal()])
'''


@pytest.mark.parametrize("entries, gained, pushed", [
    ("[['onUserJoined', a], ['onUserJoined', b]]", [1, 1],
     ['push_callback("onUserJoined"', 'push_callback("onUserJoined"']),
    ("[['onUserJoined', a, 'more'], ['onLeaveChannel', b]]", [1, 1],
     ['push_callback("onUserJoined"', 'push_callback("onLeaveChannel"']),
    ("[('onUserJoined', a), ['onUserJoined'], ['onUserJoined', 5], [None, b]]", [0, 0], []),
    ("[[b'', a], [b'\\x00', b]]", [1, 1], ['push_callback(""', 'push_callback(""']),
    ("(['onUserJoined', a],)", [0, 0], []),
    ("[]", [0, 0], []),
    ("None", [0, 0], []),
])
def test_register_callback_passes_each_good_entry_with_a_new_reference(fake, entries, gained, pushed):
    assert results(fake(REGISTER % entries)) == [None, gained, pushed]


def test_register_callback_passes_the_callable_itself(fake):
    proc = fake(r'''
load_deck()
callable_ = lambda *args: None
callshim.register_callback([["onUserJoined", callable_]])
report([journal(), id(callable_)])
''')
    [[lines, address]] = results(proc)
    assert lines == ['push_callback("onUserJoined",%d)' % address]


def test_no_reference_or_memory_leak_on_any_path(fake):
    # Each call converts texts and then refuses or passes them; a bytes object kept by any path
    # would show as growing memory over the loop.
    proc = fake(r'''
import tracemalloc
load_deck()
token = b"token" * 20
calls = [
    lambda: callshim.join_channel("token" * 20, None, "info", 1),
    lambda: callshim.join_channel("token" * 20, "channel", 5, 1),
    lambda: callshim.join_channel(token, "channel" * 20, "info" * 20, 1),
    lambda: callshim.set_live_transcoding(*([1] * 17 + ["extra" * 20, None] + [1] * 7)),
    lambda: callshim.switch_channel("token" * 20, 5),
    lambda: callshim.send_stream_message(1, "data" * 20, 80),
    lambda: callshim.enum_device(0),
    lambda: callshim.enable_audio("x"),
]
def loop(n):
    for _ in range(n):
        for call in calls:
            call()
        deck.fakedeck_reset()
loop(100)
before_token = sys.getrefcount(token)
tracemalloc.start()
start = tracemalloc.get_traced_memory()[0]
loop(3000)
grown = tracemalloc.get_traced_memory()[0] - start
report([grown < 64 * 1024, grown, sys.getrefcount(token) - before_token])
''')
    [[bounded, grown, token_refs]] = results(proc)
    assert bounded, grown
    assert token_refs == 0
