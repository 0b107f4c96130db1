// The small Python programs the module runs in the host's interpreter: a CPU benchmark, a
// free-port search, a DNS lookup and the calls of the network-monitor package. Each program's
// source is fixed; its inputs are bound as Python objects in its namespace and never pasted
// into the source, so no input can change what a program does. Its result is one variable,
// read back only when it has the expected kind.
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "functions.h"
#include "py_lifecycle.h"

using namespace stagehand;

namespace {

constexpr const char* kDefaultAddress = "127.0.0.1";
constexpr const char* kDefaultMonitorLibrary = "./monitor/moxival.dll";
constexpr const char* kDefaultMonitorFolder = "./monitor/";

// The free-port search: the first port of the range where a connect fails. A name that does
// not resolve is no free port: the failed lookup ends the search with no result.
constexpr const char* kPickPortProgram =
    "import socket\n"
    "port = -1\n"
    "for p in range(port_min, port_max):\n"
    "    attempt = socket.socket(socket.AF_INET, socket.SOCK_STREAM)\n"
    "    try:\n"
    "        attempt.connect((ip, p))\n"
    "    except socket.gaierror:\n"
    "        break\n"
    "    except socket.error:\n"
    "        port = p\n"
    "        break\n"
    "    finally:\n"
    "        attempt.close()\n";

// The addresses in the resolver's order, joined by commas; any exception leaves the text empty.
constexpr const char* kDnsProgram =
    "import socket\n"
    "sip = ''\n"
    "try:\n"
    "    for address in socket.gethostbyname_ex(domain)[2]:\n"
    "        sip += address + ','\n"
    "    if sip:\n"
    "        sip = sip[:-1]\n"
    "except Exception:\n"
    "    sip = ''\n";

// The monitor folder goes on the search path once: a host polls the monitor for hours, and every
// entry more slows down each later import.
#define MONITOR_FOLDER_ON_PATH(folder)                                 \
    "if os.path.abspath(" folder ") not in sys.path:\n"                \
    "    sys.path.append(os.path.abspath(" folder "))\n"

constexpr const char* kMonitorStartupProgram =
    "import ctypes, os, sys\n"
    "ctypes.cdll.LoadLibrary(os.path.abspath(monitor_library))\n"
    MONITOR_FOLDER_ON_PATH("monitor_folder")
    "import monitor_py\n"
    "startup_ret = monitor_py.startup(monitor_folder, 5000, pid)\n";

// Every other call of the monitor package, after putting its folder on the search path. The
// folder's name is one a host does not use: monitor_shutdown binds it in __main__ itself.
#define MONITOR_FOLDER_NAME "__stagehand35_monitor_folder__"
#define MONITOR_PROGRAM(call)                          \
    "import os, sys\n"                                 \
    MONITOR_FOLDER_ON_PATH(MONITOR_FOLDER_NAME)        \
    "import monitor_py\n" call

// The monitor paths: the package's native library and its folder, both absent until
// monitor_startup gives them; each start-up replaces both.
std::optional<std::string> moxivalDllStr;
std::optional<std::string> monitorDirStr;

// Replaces a monitor path by a copy of `text`; false when no memory is left for the copy.
bool keep_path(std::optional<std::string>* path, const char* text) {
    try {
        *path = text;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The dictionary of __main__, a new reference: every program's global namespace. Looked up at
// each run, never kept: a host that finalises its interpreter and starts another has a new one.
PyObject* py_global_dict() {
    PyObject* main_module = PyImport_AddModule("__main__");
    if (!main_module) PyErr_Clear();
    PyObject* dict = main_module ? PyModule_GetDict(main_module) : nullptr;
    Py_XINCREF(dict);
    return dict;
}

// Prints a pending exception as the interpreter's standard report does, and clears it. Unlike
// PyErr_Print this never ends the process, SystemExit included.
void report_error() {
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    if (type) {
        PyErr_NormalizeException(&type, &value, &traceback);
        if (value && traceback) PyException_SetTraceback(value, traceback);
        PyErr_Display(type, value, traceback);
    }
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    PyErr_Clear();
}

// One run of a program: the namespace that receives its inputs and top-level names (a new
// dictionary, or __main__'s own), the run, and the reading of its result. Every error raised
// on the way is cleared, at the latest when the run is dropped. The module is reached only from
// Python, so a program never starts an interpreter: once the host's interpreter finalises (a
// __del__ at exit), no program runs and each call gives its default.
class Program {
public:
    enum class Names { fresh, in_main };

    explicit Program(Names names = Names::fresh) {
        if (!interpreter_running()) return;
        globals_.reset(py_global_dict());
        if (names == Names::fresh) {
            own_.reset(PyDict_New());
            names_ = own_.get();
        } else {
            names_ = globals_.get();
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    // Without the GIL only when the interpreter ends this thread during a run: the error then
    // belongs to no one.
    ~Program() {
        if (holds_interpreter()) PyErr_Clear();
    }

    // A text input, decoded from UTF-8; false when it is not valid UTF-8.
    bool bind_text(const char* name, const char* utf8) {
        return bind(name, PyUnicode_DecodeUTF8(utf8, static_cast<Py_ssize_t>(std::strlen(utf8)),
                                               "strict"));
    }
    bool bind_int(const char* name, int value) { return bind(name, PyLong_FromLong(value)); }
    // Takes an input out of the namespace again; nothing when it is not there.
    void unbind(const char* name) {
        if (names_ && PyDict_DelItemString(names_, name) != 0) PyErr_Clear();
    }

    // Runs the source as file input; false when it raised or could not be compiled. With
    // `report`, the exception is first printed by the interpreter's standard report. The code
    // is compiled and evaluated directly: newer interpreters' PyRun_String marks a
    // KeyboardInterrupt it saw as unhandled, and the host would then end by SIGINT at exit.
    bool run(const char* source, bool report = false) {
        if (!globals_ || !names_) return false;
        PyRef code(Py_CompileString(source, "<string>", Py_file_input));
        PyRef result(code.get() ? PyEval_EvalCode(code.get(), globals_.get(), names_) : nullptr);
        if (result.get()) return true;
        if (report) report_error();
        PyErr_Clear();
        return false;
    }

    // An int result: an int in the signed 32-bit range, else the fallback.
    PyObject* int_variable(const char* name, int fallback) const {
        PyObject* value = variable(name);
        if (!value || !PyLong_Check(value)) return int_result(fallback);
        int overflow = 0;
        long number = PyLong_AsLongAndOverflow(value, &overflow);
        if (overflow != 0 || number < INT_MIN || number > INT_MAX) return int_result(fallback);
        return int_result(static_cast<int>(number));
    }

    // A text result as a new str, or null when the variable is not a str.
    PyObject* text_variable(const char* name) const {
        PyObject* value = variable(name);
        if (!value || !PyUnicode_Check(value)) return nullptr;
        PyObject* text = PyUnicode_FromObject(value);
        if (!text) PyErr_Clear();
        return text;
    }

    PyObject* text_or_none(const char* name) const {
        PyObject* text = text_variable(name);
        return text ? text : none();
    }

private:
    bool bind(const char* name, PyObject* value) {
        PyRef owned(value);
        if (!value || !names_ || PyDict_SetItemString(names_, name, value) != 0) {
            PyErr_Clear();
            return false;
        }
        return true;
    }

    // Borrowed; null when absent or None.
    PyObject* variable(const char* name) const {
        PyObject* value = names_ ? PyDict_GetItemString(names_, name) : nullptr;
        return value == Py_None ? nullptr : value;
    }

    PyRef globals_;
    PyRef own_;
    PyObject* names_ = nullptr;
};

// Every monitor call but the start-up needs the folder that monitor_startup gave.
bool monitor_known(const char* function) {
    if (monitorDirStr) return true;
    say("%s: monitor directory unknown\n", function);
    return false;
}

// Runs one program of MONITOR_PROGRAM with the monitor folder bound.
bool run_monitor(Program& program, const char* source, bool report = false) {
    return program.bind_text(MONITOR_FOLDER_NAME, monitorDirStr->c_str()) && program.run(source, report);
}

// The target host and the three integers of the two ping calls, passed on in order.
bool bind_ping(PyObject* args, const char* function, Program& program) {
    PyObject* host = nullptr;
    int first = 0;
    int second = 0;
    int third = 0;
    if (!parse(args, function, "Oiii", &host, &first, &second, &third)) return false;
    Text target;
    if (!target.convert(host)) {
        say("%s: parse target host error\n", function);
        return false;
    }
    return program.bind_text("target_host", target.get()) && program.bind_int("first", first) &&
           program.bind_int("second", second) && program.bind_int("third", third);
}

// A task number argument, bound as `task_no`.
bool bind_task(PyObject* args, const char* function, Program& program) {
    int task = 0;
    return parse(args, function, "i", &task) && program.bind_int("task_no", task);
}

// Room for "%lf,%lf" of any two doubles: sign, DBL_MAX_10_EXP + 1 digits, point and six
// decimals each, the comma and the end.
constexpr size_t kMeasureTextSize = 2 * (1 + DBL_MAX_10_EXP + 1 + 1 + 6) + 2;

// A float read from the benchmark's result; -1.0 when the item is no number.
double benchmark_value(PyObject* item) {
    double value = PyFloat_AsDouble(item);
    if (value == -1.0 && PyErr_Occurred()) PyErr_Clear();
    return value;
}

// The interpreter's pystone benchmark at 50000 loops; both values stay -1.0 when it cannot run.
void run_pystone(double* benchtime, double* stones) {
    PyRef module(PyImport_ImportModule("test.pystone"));
    if (!module.get()) return;
    PyRef pystones(PyObject_GetAttrString(module.get(), "pystones"));
    if (!pystones.get() || !PyCallable_Check(pystones.get())) return;
    PyRef result(PyObject_CallFunction(pystones.get(), "i", 50000));
    if (!result.get() || !PyTuple_Check(result.get()) || PyTuple_GET_SIZE(result.get()) != 2) return;
    *benchtime = benchmark_value(PyTuple_GET_ITEM(result.get(), 0));
    *stones = benchmark_value(PyTuple_GET_ITEM(result.get(), 1));
}

}  // namespace

PyObject* Py_measure_cpu_performance(PyObject*, PyObject*) {
    double benchtime = -1.0;
    double stones = -1.0;
    if (interpreter_running()) run_pystone(&benchtime, &stones);
    PyErr_Clear();
    engine()->obs_brivo_cpu_measure_callback(static_cast<float>(benchtime), static_cast<float>(stones));
    char text[kMeasureTextSize];
    std::snprintf(text, sizeof text, "%lf,%lf", benchtime, stones);
    return PyUnicode_FromString(text);
}

PyObject* Py_pick_available_port(PyObject*, PyObject* args) {
    PyObject* address = nullptr;
    int port_min = 1024;
    int port_max = 65536;
    if (!parse(args, __func__, "|Oii", &address, &port_min, &port_max)) return int_result(-1);
    Text ip;
    const char* host = kDefaultAddress;
    if (ip.convert(address)) {
        host = ip.get();
    } else {
        std::printf("%s: parse ip error, use '%s' by default\n", __func__, kDefaultAddress);
    }
    Program program;
    if (!program.bind_text("ip", host) || !program.bind_int("port_min", port_min) ||
        !program.bind_int("port_max", port_max) || !program.run(kPickPortProgram))
        return int_result(-1);
    return program.int_variable("port", -1);
}

PyObject* Py_py_query_dns_ip_of_domain(PyObject*, PyObject* args) {
    Text domain;
    if (!text_argument(args, __func__, &domain)) return text_result("");
    Program program;
    if (!program.bind_text("domain", domain.get()) || !program.run(kDnsProgram)) return text_result("");
    PyObject* addresses = program.text_variable("sip");
    return addresses ? addresses : text_result("");
}

PyObject* Py_monitor_startup(PyObject*, PyObject* args) {
    int pid = -1;
    PyObject* library_object = nullptr;
    PyObject* folder_object = nullptr;
    if (!parse(args, __func__, "|iOO", &pid, &library_object, &folder_object)) return int_result(-1);
    Text library_text;
    const char* library = kDefaultMonitorLibrary;
    if (library_text.convert(library_object))
        library = library_text.get();
    else
        std::printf("%s: use the default moxival.dll path [%s]\n", __func__, kDefaultMonitorLibrary);
    Text folder_text;
    const char* folder = kDefaultMonitorFolder;
    if (folder_text.convert(folder_object))
        folder = folder_text.get();
    else
        std::printf("%s: use the default monitor module path [%s]\n", __func__, kDefaultMonitorFolder);
    if (!keep_path(&moxivalDllStr, library) || !keep_path(&monitorDirStr, folder)) return int_result(-1);
    Program program;
    if (!program.bind_int("pid", pid) || !program.bind_text("monitor_library", moxivalDllStr->c_str()) ||
        !program.bind_text("monitor_folder", monitorDirStr->c_str()) || !program.run(kMonitorStartupProgram))
        return int_result(-1);
    return program.int_variable("startup_ret", -1);
}

PyObject* Py_monitor_ping(PyObject*, PyObject* args) {
    if (!monitor_known(__func__)) return none();
    Program program;
    if (!bind_ping(args, __func__, program) ||
        !run_monitor(program, MONITOR_PROGRAM("ping_ret = monitor_py.ping(target_host, first, second, third)\n")))
        return none();
    return program.text_or_none("ping_ret");
}

PyObject* Py_monitor_ping_async(PyObject*, PyObject* args) {
    if (!monitor_known(__func__)) return int_result(-1);
    Program program;
    if (!bind_ping(args, __func__, program) ||
        !run_monitor(program, MONITOR_PROGRAM("task_no = monitor_py.ping_async(target_host, first, second, third)\n")))
        return int_result(-1);
    return program.int_variable("task_no", -1);
}

PyObject* Py_monitor_ping_async_result(PyObject*, PyObject* args) {
    if (!monitor_known(__func__)) return none();
    Program program;
    if (!bind_task(args, __func__, program) ||
        !run_monitor(program, MONITOR_PROGRAM("ping_ret = monitor_py.ping_async_result(task_no)\n")))
        return none();
    return program.text_or_none("ping_ret");
}

PyObject* Py_monitor_ping_async_cancel(PyObject*, PyObject* args) {
    if (!monitor_known(__func__)) return none();
    Program program;
    if (bind_task(args, __func__, program))
        run_monitor(program, MONITOR_PROGRAM("monitor_py.ping_async_cancel(task_no)\n"));
    return none();
}

PyObject* Py_monitor_speedtest_async(PyObject*, PyObject*) {
    if (!monitor_known(__func__)) return int_result(-1);
    Program program;
    if (!run_monitor(program, MONITOR_PROGRAM("task_no = monitor_py.speedtest_async()\n"))) return int_result(-1);
    return program.int_variable("task_no", -1);
}

PyObject* Py_monitor_speedtest_async_result(PyObject*, PyObject* args) {
    if (!monitor_known(__func__)) return none();
    Program program;
    if (!bind_task(args, __func__, program) ||
        !run_monitor(program, MONITOR_PROGRAM("speedtest_ret = monitor_py.speedtest_async_result(task_no)\n")))
        return none();
    return program.text_or_none("speedtest_ret");
}

// Runs in __main__ itself, so the names it imports stay there; its input is taken out again
// afterwards. An exception it raises is printed and cleared, and never ends the host process.
PyObject* Py_monitor_shutdown(PyObject*, PyObject*) {
    if (!monitor_known(__func__)) return none();
    Program program(Program::Names::in_main);
    run_monitor(program, MONITOR_PROGRAM("monitor_py.shutdown()\n"), true);
    program.unbind(MONITOR_FOLDER_NAME);
    return none();
}
