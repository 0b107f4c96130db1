// The cheapest Python function there is: METH_VARARGS, no arguments looked at, None returned.
// The yardstick for what callshim adds to a call without arguments.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace {

PyObject* noop(PyObject*, PyObject*) { Py_RETURN_NONE; }

PyMethodDef methods[] = {
    {"noop", noop, METH_VARARGS, "Does nothing"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef module = {PyModuleDef_HEAD_INIT, "callshim_baseline", nullptr, -1, methods,
                      nullptr, nullptr, nullptr, nullptr};

}  // namespace

PyMODINIT_FUNC PyInit_callshim_baseline(void) { return PyModule_Create(&module); }
