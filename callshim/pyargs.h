// The pieces every Python function of the module is made of (besides the reference and
// interpreter-lock holders of py_guards.h): the text conversion, and how each native parameter
// type is taken from the argument tuple.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <array>
#include <climits>
#include <cstdint>
#include <utility>

#include "bridge.h"
#include "py_guards.h"

// The text of a Python text argument: the UTF-8 form of a str (strict: a str that does not encode,
// such as one holding a lone surrogate, is refused), or the buffer of a bytes object; the text
// ends at its first zero byte. Nothing is copied: the text lives as long as the object, so the
// caller holds the object (an argument tuple holds its items) until the native call has returned.
// size receives the buffer's length. Null, with no Python error set, for a missing object, None,
// any other type, or a str that does not encode.
const char* po2str(PyObject* object, Py_ssize_t& size);

// A string argument as taken from the tuple ("O") and converted.
struct TextArg {
    PyObject* object = nullptr;  // borrowed from the argument tuple
    const char* text = nullptr;
    Py_ssize_t size = 0;
};

// How one native parameter type comes from the argument tuple: take() accepts exactly what the
// interpreter's tuple parser accepts for the unit, with the same value, by calling the conversion
// the parser calls (so a refusal leaves the same Python error set), and native() makes the value
// passed on. unit is the parser's letter for it, so the build can check each function's format.
template <class T>
struct Arg;

// "i": an int (or an object with __index__) in the signed 32-bit range; floats refused.
inline bool take_int(PyObject* item, int& out) {
    if (!PyLong_CheckExact(item) && PyFloat_Check(item)) return false;
    const long value = PyLong_AsLong(item);
    if (value == -1 && PyErr_Occurred()) return false;
    if (value < INT_MIN || value > INT_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

template <>
struct Arg<int> {
    using Store = int;
    static constexpr char unit = 'i';
    static bool take(PyObject* item, Store& out) { return take_int(item, out); }
    static int native(const Store& value) { return value; }
};

// A flag: true only when the value equals 1.
template <>
struct Arg<bool> {
    using Store = int;
    static constexpr char unit = 'i';
    static bool take(PyObject* item, Store& out) { return take_int(item, out); }
    static bool native(const Store& value) { return value == 1; }
};

// "I": any int taken modulo 2 to the 32nd power; floats refused.
template <>
struct Arg<unsigned int> {
    using Store = unsigned int;
    static constexpr char unit = 'I';
    static bool take(PyObject* item, Store& out) {
        if (!PyLong_CheckExact(item) && PyFloat_Check(item)) return false;
        const unsigned long value = PyLong_AsUnsignedLongMask(item);
        if (value == static_cast<unsigned long>(-1) && PyErr_Occurred()) return false;
        out = static_cast<unsigned int>(value);
        return true;
    }
    static unsigned int native(const Store& value) { return value; }
};

// "L": an int in the signed 64-bit range; floats refused.
template <>
struct Arg<long long> {
    using Store = long long;
    static constexpr char unit = 'L';
    static bool take(PyObject* item, Store& out) {
        if (!PyLong_CheckExact(item) && PyFloat_Check(item)) return false;
        const long long value = PyLong_AsLongLong(item);
        if (value == -1 && PyErr_Occurred()) return false;
        out = value;
        return true;
    }
    static long long native(const Store& value) { return value; }
};

// "d": a float, or anything the interpreter turns into one.
template <>
struct Arg<double> {
    using Store = double;
    static constexpr char unit = 'd';
    static bool take(PyObject* item, Store& out) {
        const double value = PyFloat_AsDouble(item);
        if (value == -1.0 && PyErr_Occurred()) return false;
        out = value;
        return true;
    }
    static double native(const Store& value) { return value; }
};

// "O": any object, borrowed from the tuple; the text is converted after the whole tuple fits.
template <>
struct Arg<const char*> {
    using Store = TextArg;
    static constexpr char unit = 'O';
    static bool take(PyObject* item, Store& out) {
        out.object = item;
        return true;
    }
    static const char* native(const Store& value) { return value.text; }
};

// "O" taken as it is: a borrowed object.
template <>
struct Arg<PyObject*> {
    using Store = PyObject*;
    static constexpr char unit = 'O';
    static bool take(PyObject* item, Store& out) {
        out = item;
        return true;
    }
};

// "K": an int (not merely one with __index__) taken modulo 2 to the 64th power. Address integers
// are neither checked nor dereferenced here.
template <class Pointer>
struct AddressArg {
    using Store = unsigned long long;
    static constexpr char unit = 'K';
    static bool take(PyObject* item, Store& out) {
        if (!PyLong_Check(item)) return false;
        out = PyLong_AsUnsignedLongLongMask(item);
        return true;
    }
    static Pointer native(const Store& value) { return reinterpret_cast<Pointer>(static_cast<uintptr_t>(value)); }
};
template <>
struct Arg<output_frame_func_t> : AddressArg<output_frame_func_t> {};
template <>
struct Arg<obs_source_t*> : AddressArg<obs_source_t*> {};

// Fills one store per native parameter type from the argument tuple, item by item from the
// first, as the tuple parser does: false, with the Python error of the first refusal set (none
// for a wrong number of items), when the tuple does not fit.
template <class... Params, size_t... I>
bool unpack_items(PyObject* args, std::index_sequence<I...>, typename Arg<Params>::Store&... stores) {
    if (PyTuple_GET_SIZE(args) != static_cast<Py_ssize_t>(sizeof...(Params))) return false;
    return (Arg<Params>::take(PyTuple_GET_ITEM(args, I), stores) && ...);
}
template <class... Params>
bool unpack(PyObject* args, typename Arg<Params>::Store&... stores) {
    return unpack_items<Params...>(args, std::index_sequence_for<Params...>{}, stores...);
}

// The tuple parser's format for a list of native parameter types.
template <class... Params>
constexpr std::array<char, sizeof...(Params) + 1> format_of() {
    return {Arg<Params>::unit..., '\0'};
}

constexpr bool same_text(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}
