// The engine's audio-file player.
#include "functions.h"

using namespace stagehand;

// Functions without arguments: the method's result is the function's result.
#define MURMO_FORWARDED(X)                         \
    X(Py_murmo_load, obs_brivo_murmo_load)         \
    X(Py_murmo_unload, obs_brivo_murmo_unload)     \
    X(Py_murmo_close, obs_brivo_murmo_close)       \
    X(Py_murmo_pause, obs_brivo_murmo_pause)       \
    X(Py_murmo_resume, obs_brivo_murmo_resume)     \
    X(Py_murmo_time, obs_brivo_murmo_time)         \
    X(Py_murmo_duration, obs_brivo_murmo_duration) \
    X(Py_murmo_fix, obs_brivo_murmo_fix)
// Each row yields a Python function that hands back what the engine method returns. A method that
// takes arguments cannot join this list and needs a body like the ones below.
MURMO_FORWARDED(STAGEHAND_FORWARD)
#undef MURMO_FORWARDED

PyObject* Py_murmo_open(PyObject*, PyObject* args) {
    PyObject* path_object = nullptr;
    // The bar in "O|i" makes the second argument optional, and an omitted one leaves this variable
    // untouched, so it must start at 0, which means no looping.
    int loop = 0;
    if (!parse(args, __func__, "O|i", &path_object, &loop)) return int_result(-1);
    Text path;
    if (!convert_text(path_object, __func__, "%s: parse filepath error\n", &path)) return int_result(-1);
    // The text belongs to the local path object, so get() is read while that object is still in
    // scope.
    return int_result(engine()->obs_brivo_murmo_open(path.get(), flag(loop)));
}

PyObject* Py_murmo_seek(PyObject*, PyObject* args) {
    int seconds = 0;
    // A failed parse gives -1, the same number the engine method gives while its slot is unbound.
    if (!parse(args, __func__, "i", &seconds)) return int_result(-1);
    return int_result(engine()->obs_brivo_murmo_seek(seconds));
}

PyObject* Py_murmo_loop(PyObject*, PyObject* args) {
    int enable = 0;
    // Arguments that do not parse skip the engine call, and the caller still gets none().
    if (parse(args, __func__, "i", &enable)) engine()->obs_brivo_murmo_loop(flag(enable));
    return none();
}

PyObject* Py_murmo_as_playback(PyObject*, PyObject* args) {
    int enable = 0;
    if (parse(args, __func__, "i", &enable)) engine()->obs_brivo_murmo_as_playback(flag(enable));
    return none();
}
