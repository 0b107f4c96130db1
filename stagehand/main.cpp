// The module definition of stagehand35: its method table and its integer constants.
#include "functions.h"
#include "py_export.h"

namespace {

// Each row of the method table becomes one entry, its Python name turned into a string by the #
// operator. METH_VARARGS makes the interpreter pass the arguments as one tuple, which parse()
// expects. The all-null entry ends the table; without it Python would read on past the array. The
// array must outlive the module, since the definition only points to it.
PyMethodDef StagehandMethods[] = {
#define STAGEHAND_ENTRY(python_name, c_function, doc) {#python_name, c_function, METH_VARARGS, doc},
    STAGEHAND_METHODS(STAGEHAND_ENTRY)
#undef STAGEHAND_ENTRY
    {nullptr, nullptr, 0, nullptr},
};

// One integer attribute of the module. The value is written out because position says nothing
// about it: KEY_USING_CAM_PRESET stands fifth with 38, and KEY_AUDIO_BIT_RATE follows it with 4. A
// new row therefore needs a value of its own, not the next one by position.
struct Constant {
    const char* name;
    int value;
};

// In the order the module adds them, which is not the order of their values.
constexpr Constant kConstants[] = {
    {"KEY_FRAME_RATE", 0},
    {"KEY_VIDEO_BASE_SIZE", 1},
    {"KEY_VIDEO_OUTPUT_SIZE", 2},
    {"KEY_CAPTURE_CURSOR", 3},
    {"KEY_USING_CAM_PRESET", 38},
    {"KEY_AUDIO_BIT_RATE", 4},
    {"KEY_SAMPLE_RATE", 5},
    {"KEY_CHANNEL", 6},
    {"KEY_ALLOW_HE_AAC", 36},
    {"KEY_ENABLE_VOICE_ECHO_BACK", 37},
    {"KEY_RECORD_OUT_PATH", 7},
    {"KEY_RECORD_RES", 8},
    {"KEY_RECORD_VIDEO_BITRATE", 9},
    {"KEY_RECORD_KEYFRAME_INTERVAL", 10},
    {"KEY_RECORD_CBR", 12},
    {"KEY_RECORD_PRESET", 13},
    {"KEY_RECORD_PROFILE", 14},
    {"KEY_RECORD_BUFFER_THRESHOLD", 11},
    {"KEY_STREAM_SERVER", 15},
    {"KEY_STREAM_KEY", 16},
    {"KEY_STREAM_CONNECT_TIMEOUT", 17},
    {"KEY_STREAM_USE_AUTH", 18},
    {"KEY_STREAM_USERNAME", 19},
    {"KEY_STREAM_PASSWORD", 20},
    {"KEY_STREAM_RES", 29},
    {"KEY_STREAM_VIDEO_BITRATE", 30},
    {"KEY_STREAM_KEYFRAME_INTERVAL", 31},
    {"KEY_STREAM_CBR", 33},
    {"KEY_STREAM_PRESET", 34},
    {"KEY_STREAM_PROFILE", 35},
    {"KEY_STREAM_USE_PROXY", 21},
    {"KEY_STREAM_PROXY_CLIENT_IP", 22},
    {"KEY_STREAM_PROXY_CLIENT_PORT", 23},
    {"KEY_STREAM_PROXY_CLIENT_INTERVAL", 25},
    {"KEY_STREAM_PROXY_CLIENT_OPTIONS", 24},
    {"KEY_STREAM_PROXY_SERVER_IP", 26},
    {"KEY_STREAM_PROXY_SERVER_PORT", 27},
    {"KEY_STREAM_PROXY_SERVER_PWD", 28},
    {"KEY_STREAM_BUFFER_THRESHOLD", 32},
    {"KEY_WATERMARK_PREVIEW_SCALE", 39},
    {"PY2C_SOURCE_TYPE_VIDEO_INPUT", 40},
    {"PY2C_SOURCE_TYPE_DISPLAY", 41},
    {"PY2C_SOURCE_TYPE_MEDIA", 42},
    {"PY2C_SOURCE_TYPE_WIN_TRACE", 43},
    {"PY2C_SOURCE_TYPE_IMAGE", 44},
    {"PY2C_SOURCE_TYPE_RTC", 45},
    {"KEY_CANVAS_SIZE", 46},
};

// The C API version of CPython 3.5, which the host runs.
constexpr int kApiVersion = 1013;

// Starts with every field null or zero and then sets four by name, so the slots and the traverse,
// clear and free hooks stay unused.
PyModuleDef make_definition() {
    PyModuleDef definition = {PyModuleDef_HEAD_INIT, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr};
    definition.m_name = "stagehand35";
    definition.m_doc = "obs C extension module";
    definition.m_size = -1;  // process-wide state: no per-interpreter copies
    definition.m_methods = StagehandMethods;
    return definition;
}

}  // namespace

// The interpreter finds this function by name on import: it must be PyInit_ followed by the
// module's name, so it changes together with m_name.
CALLDECK_MODULE_INIT PyInit_stagehand35(void) {
    // Static because the module object keeps a pointer to its definition after this function
    // returns. It is filled once, on the first call.
    static PyModuleDef definition = make_definition();
    // PyModule_Create2 takes the API version explicitly, where the usual PyModule_Create macro
    // would use the one from the Python headers. The interpreter compares it with its own and
    // warns when they differ.
    PyObject* module = PyModule_Create2(&definition, kApiVersion);
    // The exception is already set at this point, so returning null makes the import raise it.
    if (!module) return nullptr;
    for (const Constant& constant : kConstants) PyModule_AddIntConstant(module, constant.name, constant.value);
    return module;
}
