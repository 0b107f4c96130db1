// The engine's named scene sources and the preview of the whole scene. Every function answers
// 0/1 from the engine's boolean, or a text the engine wrote into a buffer of ours.
#include "functions.h"

using namespace stagehand;

namespace {

// The %s is filled with the exported function's name, which every caller passes on as __func__, so
// the message for a bad value names the call it came from.
constexpr char kValueError[] = "%s: parse value error\n";

// Ties the shared error format to convert_text. Property names and string values go through here
// as well as source names. On false the callers answer 0 at once, so the engine is not called with
// a text that failed to convert.
bool name_text(PyObject* object, const char* function, Text* text) {
    return convert_text(object, function, kValueError, text);
}

// Fills the buffer through the engine; a false answer leaves it empty, whatever was written.
template <size_t N, typename Fill>
PyObject* filled_text(EngineBuffer<N>& buffer, Fill fill) {
    // The fill writes straight into this same buffer through the reference its lambda holds, so
    // the clear has to stand between the fill and text(); otherwise a half-written answer would
    // reach the host as if it were valid.
    if (!fill()) buffer.clear();
    return buffer.text();
}

}  // namespace

// Works in two steps, like the other functions here that take a name with further arguments: parse
// takes the name as a plain object, then name_text converts it. Either failure gives 0 before the
// engine is reached.
PyObject* Py_create_scene_source(PyObject*, PyObject* args) {
    unsigned int type = 0;
    PyObject* name_object = nullptr;
    int flag1 = 0, flag2 = 0, flag3 = 0;
    if (!parse(args, __func__, "IOiii", &type, &name_object, &flag1, &flag2, &flag3)) return bool_result(false);
    Text name;
    // The Text is a local of this function because name.get() is read during the engine call
    // below; it has to live until that call returns.
    if (!name_text(name_object, __func__, &name)) return bool_result(false);
    return bool_result(
        engine()->obs_brivo_create_scene_source(type, name.get(), flag(flag1), flag(flag2), flag(flag3)));
}

PyObject* Py_set_scene_source_always_center(PyObject*, PyObject* args) {
    PyObject* name_object = nullptr;
    int enable = 0;
    if (!parse(args, __func__, "Oi", &name_object, &enable)) return bool_result(false);
    Text name;
    if (!name_text(name_object, __func__, &name)) return bool_result(false);
    return bool_result(engine()->obs_brivo_set_scene_source_always_center(name.get(), flag(enable)));
}

// Only the first number is a flag. The four edges go to the engine as given, in the order left,
// top, right, bottom, with no range check here, so zero and negative values are passed on too.
PyObject* Py_crop_scene_source(PyObject*, PyObject* args) {
    PyObject* name_object = nullptr;
    int relative = 0, left = 0, top = 0, right = 0, bottom = 0;
    if (!parse(args, __func__, "Oiiiii", &name_object, &relative, &left, &top, &right, &bottom))
        return bool_result(false);
    Text name;
    if (!name_text(name_object, __func__, &name)) return bool_result(false);
    return bool_result(engine()->obs_brivo_crop_scene_source(name.get(), flag(relative), left, top, right, bottom));
}

PyObject* Py_set_scene_source_property_bool(PyObject*, PyObject* args) {
    PyObject *name_object = nullptr, *property_object = nullptr;
    int value = 0;
    if (!parse(args, __func__, "OOi", &name_object, &property_object, &value)) return bool_result(false);
    Text name, property;
    // The name is converted first and || stops at the first failure, so one bad argument leaves
    // the property unconverted and the engine uncalled.
    if (!name_text(name_object, __func__, &name) || !name_text(property_object, __func__, &property))
        return bool_result(false);
    return bool_result(engine()->obs_brivo_set_scene_source_property_bool(name.get(), property.get(), flag(value)));
}

PyObject* Py_set_scene_source_property_int(PyObject*, PyObject* args) {
    PyObject *name_object = nullptr, *property_object = nullptr;
    // Has to be a long long because L writes 64 bits. The value is not narrowed on its way to the
    // engine, so a number such as 5000000000, too large for a 32-bit int, arrives whole.
    long long value = 0;
    if (!parse(args, __func__, "OOL", &name_object, &property_object, &value)) return bool_result(false);
    Text name, property;
    if (!name_text(name_object, __func__, &name) || !name_text(property_object, __func__, &property))
        return bool_result(false);
    return bool_result(engine()->obs_brivo_set_scene_source_property_int(name.get(), property.get(), value));
}

PyObject* Py_set_scene_source_property_str(PyObject*, PyObject* args) {
    PyObject *name_object = nullptr, *property_object = nullptr, *value_object = nullptr;
    if (!parse(args, __func__, "OOO", &name_object, &property_object, &value_object)) return bool_result(false);
    Text name, property, value;
    // All three texts use the same conversion and the same error format, so the message names the
    // function but not which of the three arguments was bad.
    if (!name_text(name_object, __func__, &name) || !name_text(property_object, __func__, &property) ||
        !name_text(value_object, __func__, &value))
        return bool_result(false);
    return bool_result(engine()->obs_brivo_set_scene_source_property_str(name.get(), property.get(), value.get()));
}

PyObject* Py_set_scene_source_property_double(PyObject*, PyObject* args) {
    PyObject *name_object = nullptr, *property_object = nullptr;
    double value = 0;
    if (!parse(args, __func__, "OOd", &name_object, &property_object, &value)) return bool_result(false);
    Text name, property;
    if (!name_text(name_object, __func__, &name) || !name_text(property_object, __func__, &property))
        return bool_result(false);
    return bool_result(engine()->obs_brivo_set_scene_source_property_double(name.get(), property.get(), value));
}

PyObject* Py_set_scene_source_pos(PyObject*, PyObject* args) {
    PyObject* name_object = nullptr;
    // Signed values, so a position left of or above the origin, such as -20, can be passed on.
    int x = 0, y = 0;
    if (!parse(args, __func__, "Oii", &name_object, &x, &y)) return bool_result(false);
    Text name;
    if (!name_text(name_object, __func__, &name)) return bool_result(false);
    return bool_result(engine()->obs_brivo_set_scene_source_pos(name.get(), x, y));
}

PyObject* Py_set_scene_source_scale(PyObject*, PyObject* args) {
    PyObject* name_object = nullptr;
    // A float, because f writes four bytes; changing the variable to double would also need the
    // letter d, as in the double property above.
    float scale = 0;
    if (!parse(args, __func__, "Of", &name_object, &scale)) return bool_result(false);
    Text name;
    if (!name_text(name_object, __func__, &name)) return bool_result(false);
    return bool_result(engine()->obs_brivo_set_scene_source_scale(name.get(), scale));
}

PyObject* Py_get_scene_source_psinfo(PyObject*, PyObject* args) {
    Text name;
    // This function answers with text, so a bad argument gives the empty text, not 0. A refusal by
    // the engine looks the same to the host, because filled_text clears the buffer.
    if (!text_argument(args, __func__, &name)) return text_result("");
    EngineBuffer<32> info;
    // The lambda captures name and info by reference. This works because filled_text runs it
    // before returning, while both locals still exist; it must not be kept for later.
    return filled_text(info, [&] {
        return engine()->obs_brivo_get_scene_source_psinfo(name.get(), info.data, static_cast<int>(info.size));
    });
}

PyObject* Py_recenter_scene_source(PyObject*, PyObject* args) {
    Text name;
    // With the name as the only argument, text_argument does the parsing and the conversion in one
    // step.
    if (!text_argument(args, __func__, &name)) return bool_result(false);
    return bool_result(engine()->obs_brivo_recenter_scene_source(name.get()));
}

PyObject* Py_set_scene_source_visible(PyObject*, PyObject* args) {
    PyObject* name_object = nullptr;
    int visible = 0;
    if (!parse(args, __func__, "Oi", &name_object, &visible)) return bool_result(false);
    Text name;
    if (!name_text(name_object, __func__, &name)) return bool_result(false);
    return bool_result(engine()->obs_brivo_set_scene_source_visible(name.get(), flag(visible)));
}

PyObject* Py_destroy_scene_source(PyObject*, PyObject* args) {
    Text name;
    if (!text_argument(args, __func__, &name)) return bool_result(false);
    return bool_result(engine()->obs_brivo_destroy_scene_source(name.get()));
}

// The host gives the first flag first; the engine takes it after the size.
PyObject* Py_preview_scene(PyObject*, PyObject* args) {
    int flag_a = 0, width = 0, height = 0, flag_b = 0, flag_c = 0;
    long long window = 0;
    // The variables follow the host's order, the engine call below its own. Host arguments (1, w,
    // 1280, 720, 0, 1) become w, 1280, 720, true, false, true. The window is read as a 64-bit
    // integer by L, so it needs no handle conversion.
    if (!parse(args, __func__, "iLiiii", &flag_a, &window, &width, &height, &flag_b, &flag_c))
        return bool_result(false);
    return bool_result(
        engine()->obs_brivo_preview_scene(window, width, height, flag(flag_a), flag(flag_b), flag(flag_c)));
}

PyObject* Py_set_scene_source_previewable(PyObject*, PyObject* args) {
    PyObject* name_object = nullptr;
    int previewable = 0;
    if (!parse(args, __func__, "Oi", &name_object, &previewable)) return bool_result(false);
    Text name;
    if (!name_text(name_object, __func__, &name)) return bool_result(false);
    return bool_result(engine()->obs_brivo_set_scene_source_previewable(name.get(), flag(previewable)));
}

PyObject* Py_resize_scene_canvas(PyObject*, PyObject* args) {
    int width = 0, height = 0;
    if (!parse(args, __func__, "ii", &width, &height)) return bool_result(false);
    return bool_result(engine()->obs_brivo_resize_scene_canvas(width, height));
}

namespace {

// Shared body of the two exports below, which differ only in the debug value handed to the engine.
// Neither reads its Python arguments. A false answer from the engine gives the empty text.
PyObject* scene_canvas_size(bool debug) {
    EngineBuffer<128> size;
    return filled_text(size, [&] {
        return engine()->obs_brivo_get_scene_canvas_size(size.data, static_cast<int>(size.size), debug);
    });
}

}  // namespace

PyObject* Py_get_scene_canvas_size(PyObject*, PyObject*) { return scene_canvas_size(false); }

PyObject* Py_get_scene_canvas_size_debug(PyObject*, PyObject*) { return scene_canvas_size(true); }

PyObject* Py_list_desktops(PyObject*, PyObject*) {
    // The engine is told this capacity through desktops.size. The host cannot tell a failed
    // listing from an empty one, since both come back as the empty text.
    EngineBuffer<4096> desktops;
    return filled_text(desktops,
                       [&] { return engine()->obs_brivo_list_desktops(desktops.data, static_cast<int>(desktops.size)); });
}
