/*
 * Turns a format string and a matching va_list into a Python tuple in two passes. The first counts
 * the value units, which fixes the tuple's size; the second reads one argument per unit, converts
 * it and fills the next slot. Both passes must know the same units, or slots and values would no
 * longer match. A failed conversion or an unknown unit ends the build with null.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "event_args.h"

#include <cstring>

#include "py_guards.h"

namespace {

constexpr const char kValueUnits[] = "iIHkds";

PyObject* TextValue(const char* text, Py_ssize_t length) {
    if (!text) {
        Py_RETURN_NONE;
    }
    return PyUnicode_DecodeUTF8(text, length, "replace");
}

}  // namespace

PyObject* BuildEventArgs(const char* format, va_list values) {
    Py_ssize_t count = 0;
    for (const char* unit = format; *unit; ++unit) {
        if (std::strchr(kValueUnits, *unit)) {
            ++count;
        }
    }
    PyRef args(PyTuple_New(count));
    if (!args) {
        return nullptr;
    }
    Py_ssize_t filled = 0;
    for (const char* unit = format; *unit; ++unit) {
        PyObject* value = nullptr;
        switch (*unit) {
            case '(':
            case ')':
                continue;
            case 'i': value = PyLong_FromLong(va_arg(values, int)); break;
            case 'I': value = PyLong_FromUnsignedLong(va_arg(values, unsigned int)); break;
            // A short is promoted to int in a variadic call, so an int is read and then narrowed.
            case 'H': value = PyLong_FromLong(static_cast<unsigned short>(va_arg(values, int))); break;
            case 'k': value = PyLong_FromUnsignedLong(va_arg(values, unsigned long)); break;
            case 'd': value = PyFloat_FromDouble(va_arg(values, double)); break;
            case 's': {
                const char* text = va_arg(values, const char*);
                Py_ssize_t length = 0;
                if (unit[1] == '#') {
                    ++unit;
                    length = va_arg(values, Py_ssize_t);
                } else if (text) {
                    length = static_cast<Py_ssize_t>(std::strlen(text));
                }
                value = TextValue(text, length);
                break;
            }
            default:
                PyErr_Format(PyExc_SystemError, "bad event format unit '%c'", *unit);
                return nullptr;
        }
        if (!value) {
            return nullptr;
        }
        // The macro steals the reference, so value needs no release.
        PyTuple_SET_ITEM(args.get(), filled++, value);
    }
    // The caller gets a reference of its own, besides the one args holds.
    Py_INCREF(args.get());
    return args.get();
}
