// Who holds the interpreter lock and in which interpreter, and RAII holders for a Python
// reference and for the lock, shared by libcalldeck and both modules. Include after <Python.h>.
//
// A thread that the interpreter ends while it asks for the GIL during finalisation is unwound
// (platform::current_exception_is_foreign): the holders on its stack then run without the GIL,
// so each one that would call the C API first checks holds_interpreter(), and otherwise leaves
// the interpreter alone (the process is ending).
#pragma once

#include <pythread.h>

#include "platform.h"

// The thread state that holds the GIL as this thread sees it: up to 3.11 the process's GIL
// holder, whichever thread that is; from 3.12 this thread's own while it holds the GIL.
inline PyThreadState* running_thread_state() {
#if PY_VERSION_HEX >= 0x030D0000
    return PyThreadState_GetUnchecked();
#elif PY_VERSION_HEX >= 0x03050200
    return _PyThreadState_UncheckedGet();
#else
    return reinterpret_cast<PyThreadState*>(_Py_atomic_load_relaxed(&_PyThreadState_Current));
#endif
}

// Whether this thread holds the GIL, in whichever interpreter. PyGILState_Check cannot tell:
// once any sub-interpreter has been created it answers true on every thread.
inline bool holds_gil() {
    PyThreadState* running = running_thread_state();
    if (running == nullptr) return false;
#if PY_VERSION_HEX >= 0x030C0000
    return true;
#else
    return running == PyGILState_GetThisThreadState() ||
           static_cast<unsigned long>(running->thread_id) ==
               static_cast<unsigned long>(PyThread_get_thread_ident());
#endif
}

// Whether this thread may call the C API: it holds the GIL of a running interpreter. Late in
// finalisation no thread but the finalising one holds the GIL, and once the interpreter is gone
// none does, so a thread that the interpreter unwinds then finds it does not.
inline bool holds_interpreter() { return Py_IsInitialized() && holds_gil(); }

// The main interpreter, the only one that PyGILState_Ensure enters. Before 3.8 it is the
// oldest, last in the interpreters' list. With the GIL held.
inline PyInterpreterState* main_interpreter() {
#if PY_VERSION_HEX >= 0x03080000
    return PyInterpreterState_Main();
#else
    PyInterpreterState* interp = PyInterpreterState_Head();
    while (interp != nullptr && PyInterpreterState_Next(interp) != nullptr) {
        interp = PyInterpreterState_Next(interp);
    }
    return interp;
#endif
}

// With the GIL held: whether this thread runs in the main interpreter, not a sub-interpreter.
inline bool in_main_interpreter() {
#if PY_VERSION_HEX >= 0x03090000
    return PyThreadState_GetInterpreter(PyThreadState_Get()) == main_interpreter();
#else
    return PyThreadState_Get()->interp == main_interpreter();
#endif
}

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
