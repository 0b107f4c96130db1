"""Control of the capture engine stand-in from a child interpreter, and the report channel back
to the test. Imported by the snippets that tests run in their own process."""
import ctypes
import json
import os

_lib = None


def lib():
    """The stand-in library (the one stagehand35 opens, since both go by the same name)."""
    global _lib
    if _lib is None:
        _lib = ctypes.CDLL("libobs-brivo.so.0")
        _lib.capsim_set_result.argtypes = [ctypes.c_char_p, ctypes.c_longlong]
        _lib.capsim_set_real.argtypes = [ctypes.c_char_p, ctypes.c_double]
        _lib.capsim_set_text.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        _lib.capsim_set_bytes.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int]
        _lib.capsim_set_out.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        _lib.capsim_set_unterminated.argtypes = [ctypes.c_char_p, ctypes.c_int]
        _lib.capsim_journal.argtypes = [ctypes.c_char_p, ctypes.c_int]
        _lib.capsim_add_rtc_source.argtypes = [ctypes.c_char_p]
        _lib.capsim_add_rtc_source.restype = ctypes.c_void_p
        _lib.capsim_frame_count.argtypes = [ctypes.c_void_p]
        _lib.capsim_frame_count.restype = ctypes.c_longlong
        _lib.capsim_last_record.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        _lib.capsim_last_frame_checksum.argtypes = [ctypes.c_void_p]
        _lib.capsim_last_frame_checksum.restype = ctypes.c_uint
        _lib.capsim_stray_frames.restype = ctypes.c_longlong
    return _lib


def _b(text):
    return text.encode() if isinstance(text, str) else text


def reset():
    lib().capsim_reset()


def set_result(fn, value):
    lib().capsim_set_result(_b(fn), value)


def set_real(fn, value):
    lib().capsim_set_real(_b(fn), value)


def set_text(fn, text):
    """str, bytes (any but zero bytes) or None (a null text)."""
    lib().capsim_set_text(_b(fn), _b(text))


def set_bytes(fn, data):
    lib().capsim_set_bytes(_b(fn), data, len(data))


def set_out(fn, values):
    lib().capsim_set_out(_b(fn), json.dumps(values).encode())


def set_unterminated(fn, byte):
    """The list function fills its whole buffer with byte and answers 0, writing no zero."""
    lib().capsim_set_unterminated(_b(fn), byte)


def journal():
    """The calls since the last reset as [name, [args...]] pairs."""
    size = lib().capsim_journal(None, 0)
    buf = ctypes.create_string_buffer(size + 1)
    lib().capsim_journal(buf, size + 1)
    calls = []
    for line in buf.value.decode("utf-8").splitlines():
        name, _, rest = line.partition("(")
        calls.append([name, json.loads("[" + rest[:-1] + "]")])
    return calls


def calls(name):
    return [args for called, args in journal() if called == name]


def add_rtc_source(name):
    return lib().capsim_add_rtc_source(_b(name))


def frame_count(source):
    return lib().capsim_frame_count(source)


def last_record(source):
    out = ctypes.create_string_buffer(232)
    if lib().capsim_last_record(source, out) != 0:
        return None
    return out.raw


def last_checksum(source):
    return lib().capsim_last_frame_checksum(source)


def stray_frames():
    return lib().capsim_stray_frames()


def report(value):
    """Hands a JSON value back to the test (standard output belongs to the module's messages)."""
    with open(os.environ["STAGEHAND_REPORT"], "w") as out:
        json.dump(value, out)


def outcome(call):
    """What a call gave: ["ok", value] or ["raised", exception type name]."""
    try:
        return ["ok", call()]
    except Exception as error:  # noqa: BLE001 - the type is what the tests compare
        return ["raised", type(error).__name__]


class SourceFrame(ctypes.Structure):
    """The capture engine's frame record (232 bytes)."""
    _fields_ = [
        ("planes", ctypes.c_void_p * 8),
        ("line_sizes", ctypes.c_uint32 * 8),
        ("width", ctypes.c_uint32),
        ("height", ctypes.c_uint32),
        ("timestamp", ctypes.c_uint64),
        ("format", ctypes.c_int32),
        ("color_matrix", ctypes.c_float * 16),
        ("full_range", ctypes.c_bool),
        ("color_range_min", ctypes.c_float * 3),
        ("color_range_max", ctypes.c_float * 3),
        ("flip", ctypes.c_bool),
        ("reserved_value", ctypes.c_int64),
        ("reserved_flag", ctypes.c_bool),
    ]


OutputFrameFunc = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.POINTER(SourceFrame))


def i420_checksum(planes, strides, width, height):
    """32-bit FNV-1a over the visible bytes of the Y, U and V planes, padding left out."""
    value = 2166136261
    chroma = [((width + 1) // 2, (height + 1) // 2)] * 2
    for plane, stride, (row_bytes, rows) in zip(planes, strides, [(width, height)] + chroma):
        for r in range(rows):
            for byte in plane[r * stride:r * stride + row_bytes]:
                value = ((value ^ byte) * 16777619) & 0xFFFFFFFF
    return value
