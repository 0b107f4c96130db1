// RAII holders for a Python reference and for the interpreter lock, shared by libcalldeck and
// both modules. Include after <Python.h>.
//
// A thread that the interpreter ends while it asks for the GIL during finalisation is unwound
// (platform::current_exception_is_foreign): the holders on its stack then run without the GIL,
// so each one that would call the C API first checks holds_interpreter(), and otherwise leaves
// the interpreter alone (the process is ending).
#pragma once

#include "platform.h"

// Whether this thread may call the C API: it holds the GIL of a running interpreter. Late in
// finalisation PyGILState_Check answers true on every thread (the interpreter has dropped the
// thread-state key it reads), so a thread unwound then would take it for the GIL; once
// finalisation has begun no thread but the finalising one holds the GIL, and the holders have
// nothing left to do on that one either.
inline bool holds_interpreter() { return Py_IsInitialized() && PyGILState_Check(); }

// Owns one strong reference (possibly null).
class PyRef {
public:
    PyRef() = default;
    explicit PyRef(PyObject* object) : object_(object) {}
    ~PyRef() {
        if (object_ && holds_interpreter()) Py_DECREF(object_);
    }
    PyRef(const PyRef&) = delete;
    PyRef& operator=(const PyRef&) = delete;
    void reset(PyObject* object) {
        Py_XDECREF(object_);
        object_ = object;
    }
    PyObject* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    PyObject* object_ = nullptr;
};

// Holds the GIL from construction to destruction, from any thread.
class GilGuard {
public:
    GilGuard() : state_(PyGILState_Ensure()) {}
    ~GilGuard() {
        if (holds_interpreter()) PyGILState_Release(state_);
    }
    GilGuard(const GilGuard&) = delete;
    GilGuard& operator=(const GilGuard&) = delete;

private:
    PyGILState_STATE state_;
};

// Lets other threads take the GIL from construction to destruction; the thread holds it before.
// Taking the GIL back is where the interpreter may end the thread, so the destructor lets that
// unwind out.
class GilRelease {
public:
    GilRelease() : state_(PyEval_SaveThread()) {}
    ~GilRelease() noexcept(false) { PyEval_RestoreThread(state_); }
    GilRelease(const GilRelease&) = delete;
    GilRelease& operator=(const GilRelease&) = delete;

private:
    PyThreadState* state_;
};
