// Where the host's interpreter is in its life, for libcalldeck and stagehand35: a call that
// finds no running interpreter must not start one over the one being torn down. Include after
// <Python.h>.
#pragma once

// True once the interpreter has begun to finalise, and still after it is gone; false while it
// runs and in a process where none has run yet. Finalisation sets this mark before it clears
// the initialised flag, so a caller that reads Py_IsInitialized() first and this second never
// takes an interpreter being torn down for one that never ran.
inline bool interpreter_finalising() {
#if PY_VERSION_HEX >= 0x030D0000
    return Py_IsFinalizing() != 0;
#elif PY_VERSION_HEX >= 0x03070000
    return _Py_IsFinalizing() != 0;
#else
    return _Py_Finalizing != nullptr;
#endif
}

// True while the interpreter runs: initialised and not finalising.
inline bool interpreter_running() { return Py_IsInitialized() && !interpreter_finalising(); }
