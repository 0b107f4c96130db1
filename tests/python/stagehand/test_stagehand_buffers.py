"""Texts that come back from the engine: the growing buffers the binding holds (sizes tried,
text returned, failures) and the fixed buffers that functions hand the engine."""
import pytest

LIST_SIZES = [1024, 2048, 4096, 8192]
WINDOW_SIZES = [8196, 16392, 32784, 65568]

# call, engine function, programmed text or result, sizes the engine must have seen, result, line
GROWING = [
    ("sh.list_video_devices()", "obs_brivo_list_video_devices", 1023, LIST_SIZES[:1], "text", ""),
    ("sh.list_video_devices()", "obs_brivo_list_video_devices", 3000, LIST_SIZES[:3], "text", ""),
    ("sh.list_video_devices()", "obs_brivo_list_video_devices", 8191, LIST_SIZES, "text", ""),
    ("sh.list_video_devices()", "obs_brivo_list_video_devices", 8192, LIST_SIZES, None,
     "list video devices error\n"),
    ("sh.list_video_resolutions()", "obs_brivo_list_video_resolutions", 1024, LIST_SIZES[:2], "text", ""),
    ("sh.list_video_resolutions()", "obs_brivo_list_video_resolutions", {"result": -2}, LIST_SIZES[:1], None,
     "list video resolutions error\n"),
    ("sh.list_audio_devices(1)", "obs_brivo_list_audio_devices", 5000, LIST_SIZES, "text", ""),
    ("sh.list_traceable_window()", "obs_brivo_list_traceable_window", 20000, WINDOW_SIZES[:3], "text", ""),
    ("sh.list_traceable_window()", "obs_brivo_list_traceable_window", 65567, WINDOW_SIZES, "text", ""),
    ("sh.list_traceable_window()", "obs_brivo_list_traceable_window", 65568, WINDOW_SIZES, None,
     "list traceable window error\n"),
    ("sh.get_blog_path()", "obs_brivo_get_blog_path", 511, [512], "text", ""),
    ("sh.get_blog_path()", "obs_brivo_get_blog_path", {"result": -1}, [512], None, "get blog path error\n"),
    ("sh.get_blog_path()", "obs_brivo_get_blog_path", {"result": 1}, [512], None, "get blog path error\n"),
]


@pytest.mark.parametrize("call, fn, program, sizes, result, line", GROWING)
def test_growing_buffer(stagehand, call, fn, program, sizes, result, line):
    text = None
    if isinstance(program, dict):
        setup = f"set_result({fn!r}, {program['result']})"
    else:
        text = "".join(chr(ord("a") + i % 26) for i in range(program - 2)) + "é"  # `program` bytes of UTF-8
        setup = f"set_text({fn!r}, {text!r})"
    run = stagehand(f"""
        sh.load()
        {setup}
        first = {call}
        second = {call}  # without a release in between
        report([first, second, [args[-1] for args in calls({fn!r})]])
    """)
    expected = text if result == "text" else None
    assert run.value == [expected, expected, sizes * 2]
    assert run.stdout.split("\n", 1)[1] == line * 2


def test_stand_in_can_answer_0_without_writing_a_terminator(stagehand):
    run = stagehand("""
        import ctypes
        fn = lib().obs_brivo_get_blog_path
        fn.argtypes = [ctypes.c_char_p, ctypes.c_int]
        buffer = ctypes.create_string_buffer(b"-" * 24)
        set_unterminated("obs_brivo_get_blog_path", ord("x"))
        filled = [fn(buffer, 16), buffer.raw.decode()]
        reset()
        buffer = ctypes.create_string_buffer(b"-" * 24)
        report([filled, [fn(buffer, 16), buffer.raw.decode()]])
    """)
    filled, after_reset = run.value
    assert filled == [0, "x" * 16 + "-" * 8 + "\0"]
    assert after_reset == [0, "\0" + "-" * 23 + "\0"]


@pytest.mark.parametrize("call, fn, size", [
    ("sh.list_video_devices()", "obs_brivo_list_video_devices", LIST_SIZES[0]),
    ("sh.list_video_resolutions()", "obs_brivo_list_video_resolutions", LIST_SIZES[0]),
    ("sh.list_audio_devices(0)", "obs_brivo_list_audio_devices", LIST_SIZES[0]),
    ("sh.list_traceable_window()", "obs_brivo_list_traceable_window", WINDOW_SIZES[0]),
    ("sh.get_blog_path()", "obs_brivo_get_blog_path", 512),
])
def test_unterminated_engine_text_ends_inside_the_buffer(stagehand, call, fn, size):
    run = stagehand(f"""
        sh.load()
        set_unterminated({fn!r}, ord("x"))
        report([{call}, [args[-1] for args in calls({fn!r})]])
    """)
    assert run.value == ["x" * (size - 1), [size]]


def test_list_flag_reaches_the_engine_as_a_boolean(stagehand):
    run = stagehand("""
        sh.load()
        for value in (1, True, 2, 0, -1):
            sh.list_audio_devices(value)
        report([args[0] for args in calls("obs_brivo_list_audio_devices")])
    """)
    assert run.value == [True, True, False, False, False]


@pytest.mark.parametrize("call, fn", [
    ("sh.list_video_devices()", "obs_brivo_list_video_devices"),
    ("sh.get_blog_path()", "obs_brivo_get_blog_path"),
])
def test_list_text_that_is_not_utf8_raises_the_decoding_error(stagehand, call, fn):
    run = stagehand(f"""
        sh.load()
        set_text({fn!r}, b"bad \\xff text")
        failed = outcome(lambda: {call})
        set_text({fn!r}, "good")
        report([failed, outcome(lambda: {call})])
    """)
    assert run.value == [["raised", "UnicodeDecodeError"], ["ok", "good"]]


# call, engine function, size of the function's own buffer
FIXED = [
    ("sh.query_upload_rate()", "obs_brivo_query_upload_bytes_rate", 16),
    ("sh.query_dns_ip_of_domain('example.org')", "obs_brivo_query_dns_of_domain", 4096),
]


@pytest.mark.parametrize("call, fn, size", FIXED)
def test_fixed_buffer_is_read_with_a_bound(stagehand, call, fn, size):
    full = "x" * size  # the engine fills the whole buffer, no terminator
    run = stagehand(f"""
        sh.load()
        results = []
        for data in [b"", b"12.5 KB/s", {full.encode()!r}, {(full + "yz").encode()!r}, b"ab\\x00cd"]:
            set_bytes({fn!r}, data)
            results.append({call})
        set_bytes({fn!r}, b"\\xfe\\xff")
        results.append(outcome(lambda: {call}))
        report([results, [args[-1] for args in calls({fn!r})]])
    """)
    texts, sizes = run.value
    assert texts == ["", "12.5 KB/s", full, full, "ab", ["raised", "UnicodeDecodeError"]]
    assert sizes == [size] * 6
