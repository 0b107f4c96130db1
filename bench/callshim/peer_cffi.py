"""Writes the C text of callshim_peer_cffi, a cffi module in API mode over the same two C functions
the callshim benchmark calls. Usage: peer_cffi.py <output.c>. The build compiles the text itself,
since cffi's own compile() needs setuptools."""
import sys

import cffi

# The two functions as libcalldeck exports them; the module's C text declares them the same way.
DECLARATIONS = """
int agora_leave_channel(void);
int agora_join_channel(const char* token, const char* channelId, const char* info, unsigned int uid);
"""

ffi = cffi.FFI()
ffi.cdef(DECLARATIONS)
ffi.set_source("callshim_peer_cffi", DECLARATIONS)
ffi.emit_c_code(sys.argv[1])
