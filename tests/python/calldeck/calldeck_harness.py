"""Drives libcalldeck through ctypes inside a child interpreter, with the simulated RTC engine
(librtcsim), the capture engine stand-in (libobs-brivo), a TCP listener on 127.0.0.1 and the
log files under $HOME. The child reports its findings with done(...); the parent test reads them.
"""
import contextlib
import ctypes
import glob
import json
import os
import socket
import struct
import threading
import time

from calldeck_log import parse_log

C = ctypes

cd = C.CDLL("libcalldeck.so")
sim = C.CDLL("librtcsim.so")
obs = C.CDLL("libobs-brivo.so.0")
libc = C.CDLL(None)


def _sig(lib, name, restype, *argtypes):
    fn = getattr(lib, name)
    fn.restype = restype
    fn.argtypes = list(argtypes)


u, i, b, p, d, s = C.c_uint, C.c_int, C.c_bool, C.c_void_p, C.c_double, C.c_char_p

for _name, _res, _args in [
    ("say_hi", None, ()),
    ("agora_init", b, (s, i)),
    ("agora_shutdown", None, (b,)),
    ("force_log", None, (b,)),
    ("push_callback", None, (s, C.py_object)),
    ("agora_set_output_func", None, (p,)),
    ("agora_add_uid_map_obs_source", None, (u, p)),
    ("agora_remove_uid_map_obs_source", None, (u,)),
]:
    _sig(cd, _name, _res, *_args)

# The channel exports.
CHANNEL = [
    ("agora_set_channel_profile", i, (i,)),
    ("agora_set_client_role", i, (i,)),
    ("agora_join_channel", i, (s, s, s, u)),
    ("agora_leave_channel", i, ()),
    ("agora_renew_token", i, (s,)),
    ("agora_enable_web_sdk_interoperability", i, (b,)),
    ("agora_run_echo_test", i, (b,)),
    ("agora_run_lastmile_test", i, (b,)),
    ("agora_set_encryption_secret", i, (s,)),
    ("agora_set_encryption_mode", i, (s,)),
    ("agora_create_data_stream", i, (C.POINTER(C.c_int), b, b)),
    ("agora_send_stream_message", i, (i, s, u)),
    ("agora_switch_channel", i, (s, s)),
    ("agora_get_connection_state", i, ()),
    ("agora_register_local_user_account", i, (s, s)),
    ("agora_join_channel_with_user_account", i, (s, s, s)),
    ("agora_get_user_info_by_user_account", i, (s,)),
    ("agora_get_user_info_by_uid", i, (u,)),
    ("agora_stop_channel_media_relay", i, ()),
    ("agora_set_local_publish_fallback_option", i, (i,)),
    ("agora_set_remote_subscribe_fallback_option", i, (i,)),
    ("agora_set_remote_user_priority", i, (u, i)),
    ("agora_start_lastmile_probe_test", i, (b, b, u, u)),
    ("agora_stop_lastmile_probe_test", i, ()),
]
for _name, _res, _args in CHANNEL:
    _sig(cd, _name, _res, *_args)

for _name, _res, _args in [
    ("rtcsim_reset", None, ()),
    ("rtcsim_set_auto", None, (i,)),
    ("rtcsim_set_result", None, (s, i)),
    ("rtcsim_set_out", None, (s, s)),
    ("rtcsim_journal", i, (s, i)),
    ("rtcsim_fire", i, (s, s)),
    ("rtcsim_fire_in_initialize", i, (s, s)),
    ("rtcsim_push_capture_frame", i, (i, i, i)),
    ("rtcsim_push_render_frame", i, (u, i, i, i)),
    ("rtcsim_last_frame_checksum", u, (u,)),
    ("rtcsim_add_remote_user", i, (u, i, i, i)),
    ("rtcsim_set_remote_size", i, (u, i, i)),
    ("rtcsim_remove_remote_user", i, (u,)),
    ("rtcsim_wait_idle", i, (i,)),
    ("rtcsim_thread_kind", i, ()),
    ("rtcsim_hold_call", None, (s,)),
    ("rtcsim_park", None, ()),
    ("rtcsim_wait_parked", i, (i, i)),
    ("rtcsim_release_parked", i, (i,)),
]:
    _sig(sim, _name, _res, *_args)

for _name, _res, _args in [
    ("obs_brivo_get_output_frame_func", p, ()),
    ("capsim_add_rtc_source", p, (s,)),
    ("capsim_frame_count", C.c_longlong, (p,)),
    ("capsim_last_frame_checksum", u, (p,)),
]:
    _sig(obs, _name, _res, *_args)

_sig(libc, "getenv", s, s)

_keep = []  # callables handed to push_callback stay alive, as the registrant's reference


def text(value):
    return value.encode() if isinstance(value, str) else value


def register(name, fn):
    _keep.append(fn)
    cd.push_callback(text(name), fn)


def getenv(name):
    value = libc.getenv(text(name))
    return value.decode() if value is not None else None


def journal():
    """The engine calls since the last reset as [name, [args...]] pairs."""
    size = sim.rtcsim_journal(None, 0)
    buf = C.create_string_buffer(size + 1)
    sim.rtcsim_journal(buf, size + 1)
    calls = []
    for line in buf.value.decode().splitlines():
        name, _, rest = line.partition("(")
        calls.append([name, json.loads("[" + rest[:-1] + "]")])
    return calls


def fire(event, *args):
    return sim.rtcsim_fire(text(event), json.dumps(list(args)).encode())


def log_dir():
    return os.path.join(os.environ["HOME"], "Library", "Application Support", "sorbel", "rtclogs")


def log_files():
    return sorted(glob.glob(os.path.join(log_dir(), "*.log")))


def log():
    """The lines of the (only) RTC log file as [level, message]."""
    files = log_files()
    assert len(files) == 1, files
    with open(files[0], encoding="utf-8", errors="replace") as f:
        return parse_log(f.read().splitlines())


def wait_for(predicate, timeout=10.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if predicate():
            return True
        time.sleep(0.005)
    return predicate()


@contextlib.contextmanager
def no_thread_starts():
    """Within it no pthread_create succeeds, not even on a stack an ended thread left: new
    threads get a default stack larger than the address space (as root, RLIMIT_NPROC would not
    stop them)."""
    normal, huge = C.create_string_buffer(256), C.create_string_buffer(256)
    assert libc.pthread_getattr_default_np(normal) == 0
    assert libc.pthread_getattr_default_np(huge) == 0
    assert libc.pthread_attr_setstacksize(huge, C.c_size_t(1 << 47)) == 0
    assert libc.pthread_setattr_default_np(huge) == 0
    try:
        yield
    finally:
        assert libc.pthread_setattr_default_np(normal) == 0


class Listener:
    """The host's side of the local event socket: accepts every connection and keeps the bytes
    each one delivered."""

    def __init__(self):
        self.server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.server.bind(("127.0.0.1", 0))
        self.server.listen(8)
        self.port = self.server.getsockname()[1]
        self.streams = []
        self.ended = set()  # the connections the library closed
        self.lock = threading.Lock()
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            conn, _ = self.server.accept()
            with self.lock:
                self.streams.append(bytearray())
                index = len(self.streams) - 1
            threading.Thread(target=self._read, args=(conn, index), daemon=True).start()

    def _read(self, conn, index):
        while True:
            chunk = conn.recv(65536)
            if not chunk:
                conn.close()
                with self.lock:
                    self.ended.add(index)
                return
            with self.lock:
                self.streams[index] += chunk

    def raw(self, conn=-1):
        with self.lock:
            return bytes(self.streams[conn]) if self.streams else b""

    def connections(self):
        with self.lock:
            return len(self.streams)

    def open_connections(self):
        """The connections the library has not closed, by their index in accept order."""
        with self.lock:
            return [n for n in range(len(self.streams)) if n not in self.ended]

    def texts(self, conn=-1):
        """The message texts of one connection, each checked against its 4-byte length."""
        data, out = self.raw(conn), []
        while len(data) >= 4:
            (length,) = struct.unpack("<I", data[:4])
            if len(data) < 4 + length:
                break
            out.append(data[4:4 + length].decode())
            data = data[4 + length:]
        return out

    def messages(self, conn=-1):
        return [json.loads(t) for t in self.texts(conn)]

    def wait(self, count, conn=-1, timeout=10.0):
        wait_for(lambda: self.connections() and len(self.texts(conn)) >= count, timeout)
        return self.messages(conn)


def done(**values):
    """Hands the child's findings to the parent test."""
    with open(os.environ["CALLDECK_RESULT"], "w") as f:
        json.dump(values, f)
