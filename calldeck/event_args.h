// The argument tuple of a Python-mode event. Include after <Python.h>.
#pragma once

#include <cstdarg>

// Builds the tuple from a format of the units i, I, H, k, d, s and s# (Py_BuildValue's meanings;
// parentheses only group, so the result is always a tuple, "()" the empty one), taking the
// values from the list. A text is decoded from UTF-8 with each ill-formed subpart as U+FFFD, the
// text the event message carries, where Py_BuildValue would fail the whole event; "s#" takes
// exactly its counted bytes (a Py_ssize_t), zero bytes included, and a null text is None.
// Null, with the Python error set, only when a value cannot be made. Call with the GIL held.
PyObject* BuildEventArgs(const char* format, va_list values);
