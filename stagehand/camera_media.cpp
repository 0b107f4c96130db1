// Camera, window trace and media sources. Window handles of these functions are parsed as
// 64-bit integers and passed on unchecked.
#include "functions.h"

using namespace stagehand;

// Functions without arguments: the method's result is the function's result.
#define CAMERA_MEDIA_FORWARDED(X)                                 \
    X(Py_destroy_cam_and_preview, obs_brivo_destroy_cam)          \
    X(Py_destroy_media_source, obs_brivo_destroy_media_source)    \
    X(Py_query_played_time, obs_brivo_query_video_played_time)
// Each row above becomes one STAGEHAND_FORWARD(entry, engine method). Another function without
// arguments needs only a new row, as long as its result can go back unchanged.
CAMERA_MEDIA_FORWARDED(STAGEHAND_FORWARD)
#undef CAMERA_MEDIA_FORWARDED

PyObject* Py_show_cam_preview(PyObject*, PyObject* args) {
    // The format letters fix the variable types: L stores a long long and i an int. Changing one
    // without the other would write past the variable or leave part of it unset.
    long long window = 0;
    int width = 0, height = 0;
    if (!parse(args, __func__, "Lii", &window, &width, &height)) return none();
    // The window and size are handed over before the source is created; keep this order, so that
    // the engine already has them when the camera starts.
    engine()->obs_brivo_set_cam_preview_info(nullptr, window, width, height);
    engine()->obs_brivo_create_cam_source();
    return none();
}

PyObject* Py_set_cam_snap_frame_rate(PyObject*, PyObject* args) {
    int rate = 0;
    // Unusable arguments skip the engine call, but None comes back either way, so the return value
    // does not tell the host whether the rate was passed on.
    if (parse(args, __func__, "i", &rate)) engine()->obs_brivo_set_cam_snap_frame_rate(rate);
    return none();
}

PyObject* Py_set_cam_preview_size(PyObject*, PyObject* args) {
    int width = 0, height = 0;
    if (parse(args, __func__, "ii", &width, &height)) engine()->obs_brivo_set_cam_preview_size(width, height);
    return none();
}

PyObject* Py_set_cam_sceneitem_visible(PyObject*, PyObject* args) {
    int visible = 0;
    // False covers both unusable arguments and a refusal by the engine; the result does not tell
    // them apart.
    if (!parse(args, __func__, "i", &visible)) return bool_result(false);
    return bool_result(engine()->obs_brivo_set_cam_sceneitem_visible(flag(visible)));
}

PyObject* Py_create_window_trace(PyObject*, PyObject* args) {
    Text window;
    if (!text_argument(args, __func__, &window)) return bool_result(false);
    // The window to trace is named by a text here, while Py_preview_trace_wnd takes the window to
    // draw in as an integer.
    return bool_result(engine()->obs_brivo_create_wnd_trace_source(window.get()));
}

PyObject* Py_list_traceable_window(PyObject*, PyObject*) {
    // The list goes in together with the engine method that frees it, since memory handed out by
    // the engine has to go back to the engine.
    return engine_list_text(engine()->obs_brivo_list_traceable_window(),
                            &OBSBrivoWrapper::obs_brivo_list_traceable_window_free, "list traceable window error");
}

PyObject* Py_preview_trace_wnd(PyObject*, PyObject* args) {
    long long window = 0;
    int enable = 0, width = 0, height = 0;
    // The format's order is the host's argument order: window, switch, width, height.
    if (parse(args, __func__, "Liii", &window, &enable, &width, &height))
        engine()->obs_brivo_preview_trace_wnd(window, flag(enable), width, height);
    return none();
}

// The host reads -1 as "destroyed".
PyObject* Py_destroy_trace_wnd(PyObject*, PyObject*) {
    // The engine's true becomes -1 and its false 0. Returning the bool as the neighbouring
    // functions do would break the host's test for -1.
    return int_result(engine()->obs_brivo_destroy_wnd_trace_source() ? -1 : 0);
}

PyObject* Py_create_media_source(PyObject*, PyObject* args) {
    Text path;
    if (!text_argument(args, __func__, &path)) return bool_result(false);
    return bool_result(engine()->obs_brivo_create_media_source(path.get()));
}

PyObject* Py_preview_media_wnd(PyObject*, PyObject* args) {
    long long window = 0;
    int width = 0, height = 0;
    if (parse(args, __func__, "Lii", &window, &width, &height))
        engine()->obs_brivo_preview_media_wnd(window, width, height);
    return none();
}

PyObject* Py_dy_change_preview_media_wnd(PyObject*, PyObject* args) {
    long long window = 0;
    int width = 0, height = 0;
    // Takes the same arguments as Py_preview_media_wnd but reaches a different engine method, so
    // the two are not interchangeable.
    if (parse(args, __func__, "Lii", &window, &width, &height))
        engine()->obs_brivo_dy_change_preview_media_wnd(window, width, height);
    return none();
}

PyObject* Py_get_video_media_size(PyObject*, PyObject* args) {
    Text path;
    // An empty text is the failure answer throughout this function, for an unusable path as well
    // as for an engine that gives no size.
    if (!text_argument(args, __func__, &path)) return text_result("");
    EngineBuffer<64> size;
    // The engine gets the buffer's capacity along with its address and writes the size as text.
    // The buffer is read only after the engine reports success.
    if (!engine()->obs_brivo_get_video_media_size(path.get(), size.data, size.size)) return text_result("");
    return size.text();
}

PyObject* Py_change_media_path(PyObject*, PyObject* args) {
    Text path;
    if (!text_argument(args, __func__, &path)) return bool_result(false);
    return bool_result(engine()->obs_brivo_change_media_path(path.get()));
}

// The second text is optional in effect: anything that is no usable text becomes a null text.
PyObject* Py_snap_video_shot(PyObject*, PyObject* args) {
    // Both texts are taken as plain objects, so that parsing accepts any type for the second, None
    // included. Their conversion is left to the steps below, which treat them differently.
    PyObject *first_object = nullptr, *second_object = nullptr;
    int value = 0;
    if (!parse(args, __func__, "OOi", &first_object, &second_object, &value)) return bool_result(false);
    Text first, second;
    if (!convert_text(first_object, __func__, "%s: parse value error\n", &first)) return bool_result(false);
    // The outcome is ignored on purpose: a second object that does not convert leaves a null text,
    // and the shot is still taken. Only the first text can end the call early.
    second.convert(second_object);
    return bool_result(engine()->obs_brivo_snap_video_shot(first.get(), second.get(), value));
}

PyObject* Py_seek_video_frame(PyObject*, PyObject* args) {
    int position = 0;
    if (parse(args, __func__, "i", &position)) engine()->obs_brivo_seek_video_frame(position);
    return none();
}

PyObject* Py_pause_video(PyObject*, PyObject* args) {
    int pause = 0;
    // The host sends an integer switch, which goes through flag() before it reaches the engine.
    if (parse(args, __func__, "i", &pause)) engine()->obs_brivo_pause_video(flag(pause));
    return none();
}

PyObject* Py_loop_video(PyObject*, PyObject* args) {
    int loop = 0;
    if (parse(args, __func__, "i", &loop)) engine()->obs_brivo_loop_video(flag(loop));
    return none();
}

PyObject* Py_query_media_played_time(PyObject*, PyObject* args) {
    PyObject* name_object = nullptr;
    int flag_argument = 0;
    // -1 is the answer for unusable arguments, here and for a name that does not convert below. It
    // is not 0, which could be read as a time at the very start.
    if (!parse(args, __func__, "Oi", &name_object, &flag_argument)) return int64_result(-1);
    Text name;
    if (!convert_text(name_object, __func__, "%s: parse value error\n", &name)) return int64_result(-1);
    // The engine's value goes back as a 64-bit integer and is not checked, so a negative one from
    // the engine reaches the host as it is.
    return int64_result(engine()->obs_brivo_query_media_played_time(name.get(), flag(flag_argument)));
}
