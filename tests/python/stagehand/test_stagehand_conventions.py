"""The argument conventions all functions share: string arguments, the optional encoding, the
window handle, unsigned values, and the one-line messages with the C function's name."""
import pytest


def engine_args(stagehand, setup, calls_code, fn):
    """Runs the calls; reports each result and the arguments the engine got (None: no call)."""
    run = stagehand(f"""
        sh.load()
        {setup}
        results = []
        for call in [{calls_code}]:
            seen = len(journal())
            result = call()
            results.append([result, [args for name, args in journal()[seen:] if name == {fn!r}]])
        report(results)
    """)
    return run.value, run.stdout.split("\n", 1)[1]


# argument of startup_chg_blogs, text the engine gets (None: refused)
TEXTS = [
    ("'abc'", "abc"),
    ("'grüße'", "grüße"),
    ("b''", ""),
    ("b'ab\\x00cd'", "ab"),
    ("'ab\\x00cd'", "ab"),
    ("type('S', (str,), {})('sub')", "sub"),
    ("type('B', (bytes,), {})(b'bsub')", "bsub"),
    ("None", None),
    ("'\\udc80'", None),
    ("5", None),
    ("bytearray(b'x')", None),
]


def test_string_arguments(stagehand):
    setup = "set_result('obs_brivo_startup', 9)"
    code = ", ".join(f"lambda: sh.startup_chg_blogs({a})" for a, _ in TEXTS)
    results, out = engine_args(stagehand, setup, code, "obs_brivo_startup")
    expected = [[9, [[text]]] if text is not None else [-1, []] for _, text in TEXTS]
    assert results == expected
    refused = sum(text is None for _, text in TEXTS)
    assert out == "Py_startup_chg_blogs: parse value error\n" * refused


# arguments of create_image_source, path the engine gets (None: refused)
ENCODINGS = [
    ("'bücher'", "bücher"),
    ("'bücher', 'punycode'", "bcher-kva"),
    ("'bücher', b'punycode'", "bcher-kva"),
    ("'bücher', None", "bücher"),
    ("'bücher', 5", "bücher"),
    ("'bücher', '\\udc80'", "bücher"),
    ("b'bytes stay', 'punycode'", "bytes stay"),
    ("'x', 'no-such-codec'", None),
    ("'bücher', 'ascii'", None),
    ("'x', 'rot13'", None),  # a text-to-text codec gives no bytes
]


def test_optional_encoding_argument(stagehand):
    code = ", ".join(f"lambda: sh.create_image_source({a})" for a, _ in ENCODINGS)
    results, out = engine_args(stagehand, "", code, "obs_brivo_create_image_source")
    assert results == [[0, [[p]]] if p is not None else [-1, []] for _, p in ENCODINGS]
    assert out == "Py_create_image_source: parse filepath error\n" * 3


# window handle argument of create_display, handle the engine gets (None: refused)
HANDLES = [
    ("1", 1),
    ("True", 1),
    ("type('H', (int,), {})(77)", 77),
    ("2**63 - 1", 2**63 - 1),
    ("-5", 2**64 - 5),  # a pointer-sized value; the journal writes addresses unsigned
    ("-2**63", 2**63),
    ("0", None),
    ("None", None),
    ("False", None),
    ("1.5", None),
    ("'5'", None),
    ("2**63", None),
    ("2**64", None),
]


def test_window_handle_argument(stagehand):
    code = ", ".join(f"lambda: sh.create_display({a})" for a, _ in HANDLES)
    results, out = engine_args(stagehand, "", code, "obs_brivo_create_display")
    assert results == [[0, [[h]]] if h is not None else [-1, []] for _, h in HANDLES]
    assert out == "Py_create_display: parse hwnd error\n" * 7


@pytest.mark.parametrize("call, default, message", [
    ("sh.startup_chg_blogs()", -1, "Py_startup_chg_blogs: parse args error\n"),
    ("sh.startup_chg_blogs('a', 'b')", -1, "Py_startup_chg_blogs: parse args error\n"),
    ("sh.log_fwriteln()", 0, "Py_log_fwrite: parse args error\n"),
    ("sh.create_image_source()", -1, "Py_create_image_source: parse args error\n"),
    ("sh.create_display()", -1, "Py_create_display: parse args error\n"),
    ("sh.start_mon_perf('x')", None, "Py_start_mon_perf: parse args error\n"),
    ("sh.list_audio_devices(2**31)", None, "Py_list_audio_devices: parse args error\n"),
    ("sh.get_uid_source(1, 2)", 0, "Py_get_uid_source: parse args error\n"),
])
def test_refused_tuple_prints_the_c_name_and_gives_the_default(stagehand, call, default, message):
    run = stagehand(f"""
        sh.load()
        report([{call}, journal()])
    """)
    assert run.value == [default, []]
    assert run.stdout.split("\n", 1)[1] == message


def test_functions_without_arguments_ignore_extra_ones(stagehand):
    run = stagehand("""
        sh.load()
        set_result("obs_brivo_startup", 3)
        report([sh.startup(1, "x", None), sh.query_cpu_load_rate(2), sh.get_output_frame_func("x") != 0])
    """)
    assert run.value == [3, 0, True]


def test_unsigned_argument_is_taken_modulo_2_to_the_32(stagehand):
    run = stagehand("""
        sh.load()
        for value in (5, -1, 2**32 + 7):
            sh.start_mon_perf(value)
        report([args[0] for args in calls("obs_brivo_start_mon_perf")])
    """)
    assert run.value == [5, 2**32 - 1, 7]
