// The engine's fixed sources, their scene items, and its displays.
#include "functions.h"

using namespace stagehand;

PyObject* Py_create_image_source(PyObject*, PyObject* args) {
    PyObject* path_object = nullptr;
    PyObject* encoding = nullptr;
    if (!parse(args, __func__, "O|O", &path_object, &encoding)) return int_result(-1);
    Text path;
    if (!path.convert(path_object, encoding_name(encoding))) {
        say("%s: parse filepath error\n", __func__);
        return int_result(-1);
    }
    return int_result(engine()->obs_brivo_create_image_source(path.get()));
}

PyObject* Py_create_display(PyObject*, PyObject* args) {
    PyObject* object = nullptr;
    if (!parse(args, __func__, "O", &object)) return int_result(-1);
    void* window = nullptr;
    if (!window_handle(object, &window)) {
        say("%s: parse hwnd error\n", __func__);
        return int_result(-1);
    }
    return int_result(engine()->obs_brivo_create_display(window));
}
