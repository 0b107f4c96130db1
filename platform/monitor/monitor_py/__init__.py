"""Stand-in for the network-monitor package: the calls that the host's module makes, each
passed on to the native library moxival.dll in the folder above this package. Tests steer it
with `program` and read what reached the native library with `journal`."""
import ctypes
import json
import os

_lib = ctypes.CDLL(os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "moxival.dll"))
_lib.moxival_startup.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_int]
_lib.moxival_ping.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                              ctypes.c_char_p, ctypes.c_int]
_lib.moxival_ping_async.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_int, ctypes.c_int]
_lib.moxival_task_result.argtypes = [ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
_lib.moxival_task_cancel.argtypes = [ctypes.c_int]
_lib.moxival_journal.argtypes = [ctypes.c_char_p, ctypes.c_int]
_lib.moxival_hold_call.argtypes = [ctypes.c_char_p]
_lib.moxival_wait_parked.argtypes = [ctypes.c_int, ctypes.c_int]
_lib.moxival_release_parked.argtypes = [ctypes.c_int]

# The native library's parked threads: the next native call of the name given to hold (its
# journal name, "moxival_ping") waits inside it; wait_parked(count, timeout_ms) waits until
# count calls wait; release_parked(timeout_ms) lets them go on and waits until their threads
# have ended. Both give 0, or -1 on timeout. release_parked is the native function itself, so it
# stays callable while the interpreter finalises.
hold = _lib.moxival_hold_call
wait_parked = _lib.moxival_wait_parked
release_parked = _lib.moxival_release_parked
# The same for the interpreter's last exit handlers (Py_AtExit), as a C function address; a
# thread that does not end within 20 s ends the process with status 3.
release_parked_at_exit = ctypes.cast(_lib.moxival_release_parked_at_exit, ctypes.c_void_p).value

_programmed = {}


def program(name, answer=None, raises=None):
    """Every later call of the function `name` still reaches the native library, then gives
    `answer` (any object) instead of its own result, or raises `raises`."""
    _programmed[name] = (answer, raises)


def reset():
    """Drops every programmed answer."""
    _programmed.clear()


def journal():
    """The native library's calls so far as [name, [args...]] pairs."""
    text = _text(_lib.moxival_journal)
    calls = []
    for line in text.splitlines():
        name, _, rest = line.partition("(")
        calls.append([name, json.loads("[" + rest[:-1] + "]")])
    return calls


def _text(fill, size=4096):
    """A text that the native library copies into a buffer, or None when it has none; a text
    that did not fit is fetched again into a buffer of its length."""
    buf = ctypes.create_string_buffer(size)
    length = fill(buf, size)
    if length < 0:
        return None
    if length >= size:
        return _text(fill, length + 1)
    return buf.value.decode("utf-8")


def _answer(name, result):
    if name not in _programmed:
        return result
    answer, raises = _programmed[name]
    if raises is not None:
        raise raises
    return answer


def startup(folder, port, pid):
    return _answer("startup", _lib.moxival_startup(folder.encode(), port, pid))


def ping(host, first, second, third):
    result = _text(lambda buf, size: _lib.moxival_ping(host.encode(), first, second, third, buf, size))
    return _answer("ping", result)


def ping_async(host, first, second, third):
    return _answer("ping_async", _lib.moxival_ping_async(host.encode(), first, second, third))


def ping_async_result(task):
    return _answer("ping_async_result", _text(lambda buf, size: _lib.moxival_task_result(task, buf, size)))


def ping_async_cancel(task):
    _lib.moxival_task_cancel(task)
    _answer("ping_async_cancel", None)


def speedtest_async():
    return _answer("speedtest_async", _lib.moxival_speedtest_async())


def speedtest_async_result(task):
    return _answer("speedtest_async_result", _text(lambda buf, size: _lib.moxival_task_result(task, buf, size)))


def shutdown():
    _lib.moxival_shutdown()
    _answer("shutdown", None)
