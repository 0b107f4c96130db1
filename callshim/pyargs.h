// The pieces every Python function of the module is made of: an owned reference, the release of
// the interpreter lock around a native call, the text conversion, and how each native parameter
// type is taken from the argument tuple.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <array>
#include <cstdint>

#include "bridge.h"

// One owned reference, released when the holder goes.
class PyRef {
public:
    PyRef() = default;
    PyRef(const PyRef&) = delete;
    PyRef& operator=(const PyRef&) = delete;
    ~PyRef() { Py_XDECREF(object_); }

    void reset(PyObject* object) {
        Py_XDECREF(object_);
        object_ = object;
    }
    PyObject* get() const { return object_; }

private:
    PyObject* object_ = nullptr;
};

// Releases the interpreter lock for its scope. Nothing inside may touch a Python object.
class GilRelease {
public:
    GilRelease() : state_(PyEval_SaveThread()) {}
    GilRelease(const GilRelease&) = delete;
    GilRelease& operator=(const GilRelease&) = delete;
    ~GilRelease() { PyEval_RestoreThread(state_); }

private:
    PyThreadState* state_;
};

// The text of a Python text argument: the UTF-8 form of a str (strict: a str that does not encode,
// such as one holding a lone surrogate, is refused), or the buffer of a bytes object; the text
// ends at its first zero byte. Nothing is copied: keep holds the object whose buffer it is, and
// size receives the buffer's length. Null, with no Python error set, for a missing object, None,
// any other type, or a str that does not encode.
const char* po2str(PyObject* object, PyRef& keep, Py_ssize_t& size);

// A string argument as parsed ("O") and converted.
struct TextArg {
    PyObject* object = nullptr;  // borrowed from the argument tuple
    PyRef keep;
    const char* text = nullptr;
    Py_ssize_t size = 0;
};

// How one native parameter type comes from the tuple: the parser unit, what the parser fills in,
// and the native value made from it.
template <class T>
struct Arg;

template <>
struct Arg<int> {
    using Store = int;
    static constexpr char unit = 'i';
    static int native(const Store& value) { return value; }
};

// A flag: true only when the value equals 1.
template <>
struct Arg<bool> {
    using Store = int;
    static constexpr char unit = 'i';
    static bool native(const Store& value) { return value == 1; }
};

template <>
struct Arg<unsigned int> {
    using Store = unsigned int;
    static constexpr char unit = 'I';
    static unsigned int native(const Store& value) { return value; }
};

template <>
struct Arg<long long> {
    using Store = long long;
    static constexpr char unit = 'L';
    static long long native(const Store& value) { return value; }
};

template <>
struct Arg<double> {
    using Store = double;
    static constexpr char unit = 'd';
    static double native(const Store& value) { return value; }
};

template <>
struct Arg<const char*> {
    using Store = TextArg;
    static constexpr char unit = 'O';
    static const char* native(const Store& value) { return value.text; }
};

// Address integers: neither checked nor dereferenced here.
template <class Pointer>
struct AddressArg {
    using Store = unsigned long long;
    static constexpr char unit = 'K';
    static Pointer native(const Store& value) { return reinterpret_cast<Pointer>(static_cast<uintptr_t>(value)); }
};
template <>
struct Arg<output_frame_func_t> : AddressArg<output_frame_func_t> {};
template <>
struct Arg<obs_source_t*> : AddressArg<obs_source_t*> {};

// Where the tuple parser writes a unit.
template <class Store>
void* parse_target(Store& store) {
    return &store;
}
inline void* parse_target(TextArg& store) { return &store.object; }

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
