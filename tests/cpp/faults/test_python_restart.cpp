// A host that embeds the interpreter, finalises it and starts another, in a process of its own:
// nothing of the first interpreter is used in the second. A callable registered in the first is
// not called by the second's events, nor reported, and stagehand35's small program runs in the
// second interpreter's own namespace.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <gtest/gtest.h>

#include <string>

#include "ifce.h"
#include "log_capture.h"
#include "rtcsim.h"

namespace {

// Each interpreter imports stagehand35 from the build's lib folder, asks it for localhost's
// address and defines a callable.
constexpr const char* kHostCode = R"(
import sys
sys.path.insert(0, LIB_DIR)
import stagehand35
address = stagehand35.py_query_dns_ip_of_domain("localhost")
calls = []
def joined(*args):
    calls.append(args)
)";

// The first interpreter's callable: a C function, so that a call of it from the second shows
// here, whatever state its dead interpreter left it in.
int firstCalls = 0;
PyObject* CountFirstCall(PyObject*, PyObject*) {
    ++firstCalls;
    Py_RETURN_NONE;
}
PyMethodDef firstCallable = {"first_callable", CountFirstCall, METH_VARARGS, nullptr};

// Runs the host code in a fresh interpreter's __main__ and gives its namespace (borrowed).
PyObject* StartInterpreter() {
    Py_Initialize();
#if PY_VERSION_HEX < 0x03070000
    PyEval_InitThreads();  // an embedding host's part before other threads take the GIL
#endif
    PyObject* globals = PyModule_GetDict(PyImport_AddModule("__main__"));
    PyObject* folder = PyUnicode_FromString(CALLDECK_LIB_DIR);
    PyDict_SetItemString(globals, "LIB_DIR", folder);
    Py_DECREF(folder);
    PyObject* ran = PyRun_String(kHostCode, Py_file_input, globals, globals);
    if (!ran) PyErr_Print();
    Py_XDECREF(ran);
    return globals;
}

// Registers a callable, with the reference push_callback keeps for good, the GIL let go as
// callshim lets it go.
void Register(const char* event, PyObject* callable) {
    Py_INCREF(callable);
    PyThreadState* state = PyEval_SaveThread();
    push_callback(event, callable);
    PyEval_RestoreThread(state);
}

std::string Text(PyObject* object) {
    PyObject* repr = PyObject_Repr(object);
    std::string text = repr ? PyUnicode_AsUTF8(repr) : "<no repr>";
    Py_XDECREF(repr);
    return text;
}

// Engine events in Python mode, fired while the calling thread has let the GIL go.
void FireInPythonMode() {
    PyThreadState* state = PyEval_SaveThread();
    EXPECT_TRUE(agora_init("python-restart", 0));
    EXPECT_EQ(rtcsim_fire("onUserJoined", "[7, 8]"), 0);
    EXPECT_EQ(rtcsim_fire("onUserOffline", "[7, 0]"), 0);
    agora_shutdown(true);
    PyEval_RestoreThread(state);
}

// Whether the first interpreter chose Python mode and took events itself.
class PythonRestart : public testing::TestWithParam<bool> {};

TEST_P(PythonRestart, NothingOfAFinalisedInterpreterIsUsedInTheNextOne) {
    const bool firstTookEvents = GetParam();
    LogCapture::Get();
    rtcsim_set_auto(0);
    firstCalls = 0;

    // The first interpreter registers its callable under two names and runs a small program.
    PyObject* globals = StartInterpreter();
    EXPECT_EQ(Text(PyDict_GetItemString(globals, "address")), "'127.0.0.1'");
    PyObject* first = PyCFunction_New(&firstCallable, nullptr);
    Register("onUserJoined", first);
    Register("onUserOffline", first);
    Py_DECREF(first);
    if (firstTookEvents) {
        FireInPythonMode();
        EXPECT_EQ(firstCalls, 2);
    }
    ASSERT_EQ(Py_FinalizeEx(), 0);

    // The second registers again under one of the names, chooses Python mode and takes events.
    globals = StartInterpreter();
    EXPECT_EQ(Text(PyDict_GetItemString(globals, "address")), "'127.0.0.1'");
    Register("onUserJoined", PyDict_GetItemString(globals, "joined"));
    LogCapture::Get().Take();
    FireInPythonMode();
    for (const LogLine& line : LogCapture::Get().Take()) {
        EXPECT_EQ(line.text.find("Error Occur"), std::string::npos) << line.text;
    }

    // Only the second interpreter's callable was called there.
    EXPECT_EQ(firstCalls, firstTookEvents ? 2 : 0);
    EXPECT_EQ(Text(PyDict_GetItemString(globals, "calls")), "[(7, 8)]");
    EXPECT_EQ(Py_FinalizeEx(), 0);
}

INSTANTIATE_TEST_SUITE_P(FirstInterpreter, PythonRestart, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "TookEvents" : "NeverChosePythonMode";
                         });

}  // namespace
