"""Imported at start-up by every interpreter of the Python suites' sanitizer run (PYTHONUSERBASE
points at the copy in build-asan/pyuser): the leak check runs as the interpreter begins to exit,
before it ends its threads and tears down its modules. What the interpreter keeps at that point
(modules, interned texts, the frames of daemon threads) is still reachable, so every leak reported
is memory that nothing refers to any more."""
import atexit
import ctypes

atexit.register(ctypes.CDLL(None).__lsan_do_leak_check)
