"""The control side of the two stand-ins on this machine: the simulated RTC engine (its remote
users, its camera, what it sent) and the capture engine stand-in (what each of its RTC sources
received). A real host has neither; the demo uses them to play the remote participants and to
check that every frame arrived intact."""
import ctypes
import struct

C = ctypes
_u, _i, _p = C.c_uint, C.c_int, C.c_void_p

# Function, result type, argument types: one line per control function the demo calls.
_RTCSIM = [
    ("rtcsim_add_remote_user", _i, (_u, _i, _i, _i)),
    ("rtcsim_set_remote_size", _i, (_u, _i, _i)),
    ("rtcsim_remove_remote_user", _i, (_u,)),
    ("rtcsim_set_camera", _i, (_i, _i, _i)),
    ("rtcsim_frame_count", _u, (_u,)),
    ("rtcsim_last_frame_checksum", _u, (_u,)),
]
_CAPSIM = [
    ("capsim_frame_count", C.c_longlong, (_p,)),
    ("capsim_last_record", _i, (_p, _p)),
    ("capsim_last_frame_checksum", _u, (_p,)),
]

RECORD_SIZE = 232  # the capture engine's frame record
_RECORD_WIDTH = 96  # offsets of its width and height, two unsigned 32-bit values


def _bind(file_name, table):
    lib = C.CDLL(file_name)
    for name, result, args in table:
        fn = getattr(lib, name)
        fn.restype = result
        fn.argtypes = list(args)
    return lib


class RtcEngineSim:
    """The simulated RTC engine that libcalldeck drives (already loaded with libcalldeck)."""

    def __init__(self):
        self._lib = _bind("librtcsim.so", _RTCSIM)

    def add_remote_user(self, uid, size, fps):
        return self._lib.rtcsim_add_remote_user(uid, size[0], size[1], fps)

    def set_remote_size(self, uid, size):
        return self._lib.rtcsim_set_remote_size(uid, size[0], size[1])

    def remove_remote_user(self, uid):
        return self._lib.rtcsim_remove_remote_user(uid)

    def set_camera(self, size, fps):
        return self._lib.rtcsim_set_camera(size[0], size[1], fps)

    def frames_sent(self, uid):
        """Frames the engine delivered for uid (0 for the local camera)."""
        return self._lib.rtcsim_frame_count(uid)

    def last_checksum(self, uid):
        """Checksum of the last frame it delivered for uid (0 for the local camera), 0 if none."""
        return self._lib.rtcsim_last_frame_checksum(uid)


class CaptureSim:
    """The capture engine stand-in behind stagehand35."""

    def __init__(self):
        self._lib = _bind("libobs-brivo.so.0", _CAPSIM)

    def frames(self, source):
        return self._lib.capsim_frame_count(source)

    def last_size(self, source):
        """Width and height of the last frame the source received, or None."""
        record = C.create_string_buffer(RECORD_SIZE)
        if self._lib.capsim_last_record(source, record) != 0:
            return None
        return struct.unpack_from("<II", record.raw, _RECORD_WIDTH)

    def last_checksum(self, source):
        """Checksum of the source's own copy of the last frame's pixels, 0 if none."""
        return self._lib.capsim_last_frame_checksum(source)
