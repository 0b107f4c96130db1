// Python mode from a host that embeds the interpreter itself, in a process of its own: the first
// Python-mode start-up starts the interpreter where none has run and delivers events to it; once
// the host has finalised that interpreter, a later one starts none.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <gtest/gtest.h>

#include "ifce.h"
#include "rtcsim.h"

namespace {

constexpr const char* kCallable = R"(
calls = []
def joined(*args):
    calls.append(args)
)";

TEST(PythonStart, AnInterpreterStartsOnlyWhereNoneHasRun) {
    ASSERT_FALSE(Py_IsInitialized());
    rtcsim_set_auto(0);
    ASSERT_TRUE(agora_init("python-start", 0));
    ASSERT_TRUE(Py_IsInitialized());

    // The start-up left the interpreter without its lock, for the engine's threads.
    PyGILState_STATE gil = PyGILState_Ensure();
    PyObject* globals = PyModule_GetDict(PyImport_AddModule("__main__"));
    PyObject* ran = PyRun_String(kCallable, Py_file_input, globals, globals);
    ASSERT_NE(ran, nullptr);
    Py_DECREF(ran);
    PyObject* joined = PyDict_GetItemString(globals, "joined");
    Py_INCREF(joined);  // push_callback keeps it for good
    PyGILState_Release(gil);
    push_callback("onUserJoined", joined);
    ASSERT_EQ(rtcsim_fire("onUserJoined", "[7, 8]"), 0);

    gil = PyGILState_Ensure();
    PyObject* calls = PyDict_GetItemString(globals, "calls");
    ASSERT_EQ(PyList_Size(calls), 1);
    PyObject* args = PyList_GetItem(calls, 0);
    EXPECT_EQ(PyLong_AsLong(PyTuple_GetItem(args, 0)), 7);
    EXPECT_EQ(PyLong_AsLong(PyTuple_GetItem(args, 1)), 8);
    agora_shutdown(true);
    EXPECT_EQ(Py_FinalizeEx(), 0);

    // The interpreter is gone: the start-up goes on without one, and events stay out of Python.
    EXPECT_TRUE(agora_init("python-start", 0));
    EXPECT_FALSE(Py_IsInitialized());
    EXPECT_EQ(rtcsim_fire("onUserJoined", "[7, 9]"), 0);
    agora_shutdown(true);
}

}  // namespace
