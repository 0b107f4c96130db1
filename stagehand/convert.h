// The conventions every Python function of the module shares: parsing the argument tuple,
// string arguments with their encoding, window handles, flags, the one-line messages, and
// building results. Each converter that refuses its input leaves no Python error pending.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "obs-brivo-wrapper.h"
#include "py_guards.h"

namespace stagehand {

// The binding, taken at the moment of each call.
inline OBSBrivoWrapper* engine() { return OBSBrivoWrapper::GetInstance(); }

// One message on the process's standard output; `format` takes the C function's name
// ("%s: parse args error\n"). The text is never the format.
void say(const char* format, const char* function);
// A fixed line followed by a line end.
void say_line(const char* line);

// Parses the tuple; on failure prints "%s: parse args error\n" with the function's name.
bool parse(PyObject* args, const char* function, const char* format, ...);

// A flag argument is true only when it equals 1.
inline bool flag(int value) { return value == 1; }

// A string argument: str (encoded with the given encoding, strictly) or bytes, cut at the first
// zero byte; None, a missing object and every other type are refused. The text lives as long
// as this object and the argument tuple.
class Text {
public:
    bool convert(PyObject* object, const char* encoding = "utf-8");
    const char* get() const { return text_; }

private:
    PyRef encoded_;
    const char* text_ = nullptr;
};

// The optional encoding argument: left out (null) or of an unusable kind gives "utf-8", None
// the interpreter's default encoding, a str its UTF-8 form, bytes their content.
const char* encoding_name(PyObject* object);

// A window handle argument: a non-zero int (bool included) in the signed 64-bit range.
bool window_handle(PyObject* object, void** handle);

// Converts the one string argument of a function with the format "O"; on failure prints the
// matching message with the function's name and gives false.
bool text_argument(PyObject* args, const char* function, Text* text);

// Converts one parsed string argument; a refused one prints `message` ("%s: parse url error\n")
// with the function's name and gives false.
bool convert_text(PyObject* object, const char* function, const char* message, Text* text,
                  const char* encoding = "utf-8");

// Results. A text result that is not valid UTF-8 raises the interpreter's decoding error,
// the one error the module lets through.
PyObject* none();
inline PyObject* int_result(int value) { return PyLong_FromLong(value); }
inline PyObject* bool_result(bool value) { return PyLong_FromLong(value ? 1 : 0); }
inline PyObject* int64_result(long long value) { return PyLong_FromLongLong(value); }
inline PyObject* uint64_result(unsigned long long value) { return PyLong_FromUnsignedLongLong(value); }
inline PyObject* address_result(const void* address) {
    return PyLong_FromUnsignedLongLong(reinterpret_cast<uintptr_t>(address));
}
inline PyObject* float_result(float value) { return PyFloat_FromDouble(value); }
PyObject* text_result(const char* text);  // None for a null text

// A zero-filled buffer of its own that a function hands the engine; its text is the content
// up to the first zero byte and never more than the buffer, terminated or not.
template <size_t N>
struct EngineBuffer {
    static constexpr size_t size = N;
    char data[N] = {};
    void clear() {
        for (char& c : data) c = '\0';
    }
    PyObject* text() const;
};

PyObject* bounded_text(const char* buffer, size_t size);

template <size_t N>
PyObject* EngineBuffer<N>::text() const {
    return bounded_text(data, N);
}

// The Python value of a method's result, by its type: int, 0/1, int64 or float.
inline PyObject* result_value(int value) { return int_result(value); }
inline PyObject* result_value(bool value) { return bool_result(value); }
inline PyObject* result_value(long long value) { return int64_result(value); }
inline PyObject* result_value(float value) { return float_result(value); }

// Makes the engine call and gives its result as a Python value; None for a call without one.
template <typename Call>
PyObject* forward(Call call) {
    if constexpr (std::is_void_v<decltype(call())>) {
        call();
        return none();
    } else {
        return result_value(call());
    }
}

// A text of unknown length held by the binding: the str built from it, after which the
// binding's buffer is released; without a text, the error line and None.
PyObject* engine_list_text(char* text, void (OBSBrivoWrapper::*release)(), const char* error_line);

}  // namespace stagehand

// The body of a function without arguments that forwards to one method of the same shape; the
// tuple is not looked at.
#define STAGEHAND_FORWARD(c_function, method) \
    PyObject* c_function(PyObject*, PyObject*) { return stagehand::forward([] { return stagehand::engine()->method(); }); }
