// The declaration of an extension module's init function: C linkage and default visibility, so
// the interpreter finds it in a module compiled with hidden visibility. PyMODINIT_FUNC carries
// the visibility attribute only from CPython 3.9 on; the host's 3.5 headers leave it out.
#pragma once

#define CALLDECK_MODULE_INIT extern "C" __attribute__((visibility("default"))) PyObject*
