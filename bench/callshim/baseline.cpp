// The cheapest Python functions there are, as yardsticks for what callshim adds to a call without
// arguments: METH_VARARGS, no arguments looked at, None returned.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace {

PyObject* noop(PyObject*, PyObject*) { Py_RETURN_NONE; }

// The same with the interpreter lock released and taken back around nothing: the part of a call
// that any binding pays which lets other threads run during its native call.
PyObject* noop_nogil(PyObject*, PyObject*) {
    Py_BEGIN_ALLOW_THREADS
    Py_END_ALLOW_THREADS
    Py_RETURN_NONE;
}

PyMethodDef methods[] = {
    {"noop", noop, METH_VARARGS, "Does nothing"},
    {"noop_nogil", noop_nogil, METH_VARARGS, "Does nothing without the interpreter lock"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef module = {PyModuleDef_HEAD_INIT, "callshim_baseline", nullptr, -1, methods,
                      nullptr, nullptr, nullptr, nullptr};

}  // namespace

PyMODINIT_FUNC PyInit_callshim_baseline(void) { return PyModule_Create(&module); }
