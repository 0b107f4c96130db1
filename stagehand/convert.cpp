/*
 * Turns Python arguments into C values for the engine calls, and the engine's C strings into
 * Python objects. Text::convert does the string work, and text_argument and convert_text wrap it
 * to add a printed message, so a caller can stop at a false result and answer with a default.
 * Refusals clear the pending Python error first. The way back, through text_result and
 * bounded_text, is different: a strict UTF-8 decode that fails gives null with its exception still
 * set.
 */
#include "convert.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace stagehand {

void say(const char* format, const char* function) { std::printf(format, function); }

void say_line(const char* line) { std::printf("%s\n", line); }

// Hands the caller's output pointers on to PyArg_VaParse, so the format and the pointed-to types
// must agree exactly. Objects taken with "O" are borrowed from the tuple and need no release. On
// failure, outputs ahead of the bad argument may already be written, so they mean something only
// after true.
bool parse(PyObject* args, const char* function, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int parsed = PyArg_VaParse(args, format, arguments);
    va_end(arguments);
    if (parsed) return true;
    // The callers go on to return an ordinary value; with the exception still pending the
    // interpreter would report a SystemError for that.
    PyErr_Clear();
    say("%s: parse args error\n", function);
    return false;
}

bool Text::convert(PyObject* object, const char* encoding) {
    // Cleared first, so that a refused object never leaves get() returning the text of an earlier
    // conversion.
    text_ = nullptr;
    if (!object || object == Py_None) return false;
    PyObject* bytes = object;
    if (PyUnicode_Check(object)) {
        // The encoded bytes are a new object which encoded_ owns, because text_ will point into
        // it. An unknown encoding name or a character it can't hold gives null here.
        encoded_.reset(PyUnicode_AsEncodedString(object, encoding, "strict"));
        if (!encoded_.get()) {
            PyErr_Clear();
            return false;
        }
        bytes = encoded_.get();
    }
    // Checks both routes: the bytes just encoded, or an argument that was no str to begin with. An
    // int or a list ends here.
    if (!PyBytes_Check(bytes)) return false;
    text_ = PyBytes_AS_STRING(bytes);
    return true;
}

// The returned name may point into `object` itself, so the caller must keep that object alive
// while using it.
const char* encoding_name(PyObject* object) {
    if (!object) return "utf-8";
    if (object == Py_None) return PyUnicode_GetDefaultEncoding();
    if (PyUnicode_Check(object)) {
        // The UTF-8 form is cached inside the str and not freed by the caller. It fails for a str
        // with a lone surrogate, which falls back to "utf-8".
        const char* name = PyUnicode_AsUTF8(object);
        if (name) return name;
        PyErr_Clear();
        return "utf-8";
    }
    if (PyBytes_Check(object)) return PyBytes_AS_STRING(object);
    return "utf-8";
}

bool window_handle(PyObject* object, void** handle) {
    if (!object || object == Py_None || !PyLong_Check(object)) return false;
    int overflow = 0;
    long long value = PyLong_AsLongLongAndOverflow(object, &overflow);
    // Too large a number gives -1 with overflow set and no exception: 2**63 sets it to 1. A plain
    // -1 is also a legal value, so that result counts as failure only when an exception is
    // pending.
    if (overflow != 0 || (value == -1 && PyErr_Occurred())) {
        PyErr_Clear();
        return false;
    }
    // Zero is refused before *handle is written, so on every false return the caller's handle
    // keeps its old value.
    if (value == 0) return false;
    *handle = reinterpret_cast<void*>(static_cast<intptr_t>(value));
    return true;
}

// A bad tuple and a bad value print different messages, and only one of them appears per call.
bool text_argument(PyObject* args, const char* function, Text* text) {
    PyObject* object = nullptr;
    if (!parse(args, function, "O", &object)) return false;
    if (text->convert(object)) return true;
    say("%s: parse value error\n", function);
    return false;
}

bool convert_text(PyObject* object, const char* function, const char* message, Text* text, const char* encoding) {
    if (text->convert(object, encoding)) return true;
    say(message, function);
    return false;
}

PyObject* none() { Py_RETURN_NONE; }

PyObject* text_result(const char* text) {
    if (!text) return none();
    return PyUnicode_DecodeUTF8(text, static_cast<Py_ssize_t>(std::strlen(text)), "strict");
}

// Looks for the zero only within `size`, so an unterminated buffer is not read past its end. With
// size 8, "ab" followed by a zero gives length 2; eight non-zero bytes give length 8.
PyObject* bounded_text(const char* buffer, size_t size) {
    const void* zero = std::memchr(buffer, '\0', size);
    size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - buffer) : size;
    return PyUnicode_DecodeUTF8(buffer, static_cast<Py_ssize_t>(length), "strict");
}

PyObject* engine_list_text(char* text, void (OBSBrivoWrapper::*release)(), const char* error_line) {
    if (!text) {
        say_line(error_line);
        return none();
    }
    // The str must be built before the release, since `text` is the binding's own memory. The
    // release also runs when decoding failed and result is null, so the buffer is given back
    // either way.
    PyObject* result = text_result(text);
    (engine()->*release)();
    return result;
}

}  // namespace stagehand
