// The engine's fixed sources, their scene items, and its displays.
#include <cstdio>

#include "functions.h"

using namespace stagehand;

namespace {

// Cropping values that mark "left out": the sources are then taken whole.
constexpr int kNoCropping = -999;

}  // namespace

// Functions without arguments: the method's result is the function's result.
#define SOURCES_FORWARDED(X)                                            \
    X(Py_create_game_source, obs_brivo_create_game_source)             \
    X(Py_create_dshow_source, obs_brivo_create_dshow_source)           \
    X(Py_remove_monitor_source, obs_brivo_remove_monitor_source)       \
    X(Py_remove_window_source, obs_brivo_remove_window_source)         \
    X(Py_remove_game_source, obs_brivo_remove_game_source)             \
    X(Py_remove_dshow_source, obs_brivo_remove_dshow_source)           \
    X(Py_remove_image_source, obs_brivo_remove_image_source)           \
    X(Py_add_monitor_sceneitem, obs_brivo_add_monitor_sceneitem)       \
    X(Py_add_window_sceneitem, obs_brivo_add_window_sceneitem)         \
    X(Py_add_dshow_sceneitem, obs_brivo_add_dshow_sceneitem)           \
    X(Py_add_image_sceneitem, obs_brivo_add_image_sceneitem)           \
    X(Py_remove_monitor_sceneitem, obs_brivo_remove_monitor_sceneitem) \
    X(Py_remove_window_sceneitem, obs_brivo_remove_window_sceneitem)   \
    X(Py_remove_dshow_sceneitem, obs_brivo_remove_dshow_sceneitem)     \
    X(Py_remove_image_sceneitem, obs_brivo_remove_image_sceneitem)     \
    X(Py_remove_all_sources, obs_brivo_remove_all_sources)
// Expands STAGEHAND_FORWARD once per row, pairing the exported function's name with the engine
// method it calls. A further function without arguments needs only a row in the list; one that
// takes arguments has to be written out as below.
SOURCES_FORWARDED(STAGEHAND_FORWARD)
#undef SOURCES_FORWARDED

PyObject* Py_create_monitor_source(PyObject*, PyObject* args) {
    // Arguments the host leaves out keep these starting values, so each needs one. The marker lets
    // the code below tell a missing first argument from a given 0 or 1.
    int relative = kNoCropping, left = 0, top = 0, right = 0, bottom = 0;
    if (!parse(args, __func__, "|iiiii", &relative, &left, &top, &right, &bottom)) return int_result(-1);
    // A call without arguments still holds the marker here. It is replaced by 1 before the engine
    // call, so -999 is not handed on as a flag.
    if (relative == kNoCropping) {
        relative = 1;
        std::fputs("create monitor source without cropping by default", stdout);
    }
    return int_result(engine()->obs_brivo_create_monitor_source(relative, left, top, right, bottom));
}

PyObject* Py_create_window_source(PyObject*, PyObject* args) {
    PyObject* window_object = nullptr;
    int relative = kNoCropping, left = 0, top = 0, right = 0, bottom = 0;
    // Only the window is required; everything after the bar may be left out. The handle is taken
    // as a plain object and converted further down.
    if (!parse(args, __func__, "O|iiiii", &window_object, &relative, &left, &top, &right, &bottom))
        return int_result(-1);
    if (relative == kNoCropping) {
        relative = 1;
        // Clears edges that came along with the marker: the arguments (w, -999, 10, 10, 10, 10)
        // reach the engine as 1, 0, 0, 0, 0, just like (w) alone.
        left = top = right = bottom = 0;
        std::fputs("create window source without cropping by default", stdout);
    }
    void* window = nullptr;
    // Runs before the engine call so that an object which gives no handle ends in -1 and a
    // message, and no source is created.
    if (!window_handle(window_object, &window)) {
        say("%s: parse hwnd error\n", __func__);
        return int_result(-1);
    }
    return int_result(engine()->obs_brivo_create_window_source(window, relative, left, top, right, bottom));
}

PyObject* Py_create_image_source(PyObject*, PyObject* args) {
    PyObject* path_object = nullptr;
    PyObject* encoding = nullptr;
    if (!parse(args, __func__, "O|O", &path_object, &encoding)) return int_result(-1);
    Text path;
    // The encoding stays null when the host gives none; encoding_name turns either case into the
    // encoding for the conversion. The path is converted here, not by parse, because the host may
    // choose how it is encoded.
    if (!path.convert(path_object, encoding_name(encoding))) {
        say("%s: parse filepath error\n", __func__);
        return int_result(-1);
    }
    return int_result(engine()->obs_brivo_create_image_source(path.get()));
}

// The preview window matters only while the preview is on: turning it off takes no handle.
PyObject* Py_set_dshow_source_preview(PyObject*, PyObject* args) {
    int disabled = 0, left = 0, top = 0, width = 0, height = 0;
    PyObject* window_object = nullptr;
    if (!parse(args, __func__, "i|Oiiii", &disabled, &window_object, &left, &top, &width, &height))
        return int_result(-1);
    void* window = nullptr;
    // The order of the two tests matters: with the preview disabled, window_handle is not called
    // at all. The single argument (1) is therefore enough, and the engine gets a null window with
    // zeros for position and size.
    if (!flag(disabled) && !window_handle(window_object, &window)) {
        say("%s: parse hwnd error\n", __func__);
        return int_result(-1);
    }
    // The engine's call yields nothing that is checked here, so the 0 below says only that the
    // arguments were accepted.
    engine()->obs_brivo_set_dshow_source_preview(flag(disabled), window, left, top, width, height);
    return int_result(0);
}

PyObject* Py_create_display(PyObject*, PyObject* args) {
    PyObject* object = nullptr;
    if (!parse(args, __func__, "O", &object)) return int_result(-1);
    void* window = nullptr;
    // The handle must be converted before the engine is called; on failure the host gets -1 and no
    // display is created.
    if (!window_handle(object, &window)) {
        say("%s: parse hwnd error\n", __func__);
        return int_result(-1);
    }
    return int_result(engine()->obs_brivo_create_display(window));
}

PyObject* Py_create_display_by_size(PyObject*, PyObject* args) {
    PyObject* object = nullptr;
    int width = 0, height = 0;
    if (!parse(args, __func__, "Oii", &object, &width, &height)) return int_result(-1);
    void* window = nullptr;
    if (!window_handle(object, &window)) {
        say("%s: parse hwnd error\n", __func__);
        return int_result(-1);
    }
    return int_result(engine()->obs_brivo_create_display_by_size(window, width, height));
}

PyObject* Py_resize_display(PyObject*, PyObject* args) {
    int width = 0, height = 0;
    // The engine is called only with both numbers parsed. The host gets None either way, so the
    // return value does not show whether the resize took place.
    if (parse(args, __func__, "ii", &width, &height)) engine()->obs_brivo_resize_display(width, height);
    return none();
}

PyObject* Py_get_monitor_size(PyObject*, PyObject*) {
    int width = 0, height = 0;
    // Here 0 means success, unlike the engine's boolean answers elsewhere.
    if (engine()->obs_brivo_get_monitor_size(&width, &height) != 0) {
        say_line("get monitor size error");
        // Both values are overwritten, even if the engine had already written one of them, so a
        // failure reads "-1,-1" and cannot be mixed up with a size such as "1920,1080".
        width = height = -1;
    }
    return PyUnicode_FromFormat("%d,%d", width, height);
}

PyObject* Py_set_image_sceneitem_pos(PyObject*, PyObject* args) {
    unsigned int x = 0, y = 0;
    if (!parse(args, __func__, "II", &x, &y)) return bool_result(false);
    // The coordinates are parsed as unsigned but the engine takes int. Values up to 2147483647
    // stay as they are; larger ones wrap on the usual platforms, so 4294967295 becomes -1.
    return bool_result(engine()->obs_brivo_set_image_sceneitem_pos(static_cast<int>(x), static_cast<int>(y)));
}

PyObject* Py_set_image_sceneitem_scale(PyObject*, PyObject* args) {
    float scale = 0;
    if (!parse(args, __func__, "f", &scale)) return bool_result(false);
    return bool_result(engine()->obs_brivo_set_image_sceneitem_scale(scale));
}

// The second argument is taken and not used.
PyObject* Py_draw_watermark(PyObject*, PyObject* args) {
    int enable = 0, unused = 0;
    // Only the first argument is required, so hosts that pass one or two numbers both work. The
    // result is None whether or not the engine was called.
    if (parse(args, __func__, "i|i", &enable, &unused)) engine()->obs_brivo_draw_watermark(flag(enable));
    return none();
}
