// Devices, volumes and audio: the capture engine's device and resolution lists and settings.
// The input flag selects the recording side when it is 1 and the playback side otherwise.
#include "functions.h"

using namespace stagehand;

namespace {

constexpr char kDeviceIdError[] = "%s: parse device id error\n";

// Gives every function that takes a device id the same refusal message. The id is encoded as
// UTF-8, and the caller's Text has to stay alive until the engine call returns, as the engine gets
// a pointer into it.
bool device_id(PyObject* object, const char* function, Text* text) {
    return convert_text(object, function, kDeviceIdError, text);
}

// The noise suppression levels the engine knows: off and on.
constexpr int kDenoiseOff = -1;
// Zero is not a level: Py_set_denoise_level accepts these two values and refuses the rest.
constexpr int kDenoiseOn = 1;

}  // namespace

// Functions without arguments: the method's result is the function's result.
#define DEVICES_FORWARDED(X)                                 \
    X(Py_is_playback_muted, obs_brivo_is_playback_muted)     \
    X(Py_is_mic_muted, obs_brivo_is_mic_muted)               \
    X(Py_get_denoise_level, obs_brivo_get_denoise_level)
// Each row becomes a whole function through STAGEHAND_FORWARD. The Python type follows from the
// method's return type by overload, so a method returning bool comes out as the int 0 or 1.
DEVICES_FORWARDED(STAGEHAND_FORWARD)
#undef DEVICES_FORWARDED

PyObject* Py_list_video_devices(PyObject*, PyObject*) {
    // The list call and its release method belong together: engine_list_text calls the release
    // once the str is built, and skips it when the engine gave no text.
    return engine_list_text(engine()->obs_brivo_list_video_devices(),
                            &OBSBrivoWrapper::obs_brivo_list_video_devices_free, "list video devices error");
}

// Returns None whether the device was set or the argument refused; the printed message is the only
// difference a caller sees.
PyObject* Py_set_video_device(PyObject*, PyObject* args) {
    Text id;
    PyObject* object = nullptr;
    // The parse has to come first, because device_id reads the object it fills in. When either
    // fails the engine isn't called.
    if (parse(args, __func__, "O", &object) && device_id(object, __func__, &id))
        engine()->obs_brivo_set_video_device(id.get());
    return none();
}

PyObject* Py_list_video_resolutions(PyObject*, PyObject*) {
    // Uses the resolution list's own release method, not the one for devices.
    return engine_list_text(engine()->obs_brivo_list_video_resolutions(),
                            &OBSBrivoWrapper::obs_brivo_list_video_resolutions_free, "list video resolutions error");
}

PyObject* Py_set_video_resolution(PyObject*, PyObject* args) {
    int width = 0, height = 0;
    // Both numbers must parse before the engine is called, so a bad height does not set the width
    // alone.
    if (parse(args, __func__, "ii", &width, &height)) engine()->obs_brivo_set_video_resolution(width, height);
    return none();
}

// The text is made from what the outputs hold after the call, also when the engine failed.
PyObject* Py_get_video_resolution(PyObject*, PyObject*) {
    // Starting at zero gives defined text, "0,0", if the engine writes nothing. A width of 1280
    // and a height of 720 give "1280,720".
    int width = 0, height = 0;
    if (engine()->obs_brivo_get_video_resolution(&width, &height) != 0) say_line("get video resolution failed");
    return PyUnicode_FromFormat("%d,%d", width, height);
}

PyObject* Py_list_audio_devices(PyObject*, PyObject* args) {
    int input = 0;
    // A bad argument gives None, the same answer as an absent list, but with the parse message
    // printed.
    if (!parse(args, __func__, "i", &input)) return none();
    // Only exactly 1 asks for the recording side: 2 or -1 lists the playback devices.
    return engine_list_text(engine()->obs_brivo_list_audio_devices(flag(input)),
                            &OBSBrivoWrapper::obs_brivo_list_audio_devices_free, "list audio devices error");
}

PyObject* Py_set_audio_device(PyObject*, PyObject* args) {
    PyObject *id_object = nullptr, *desc_object = nullptr;
    int input = 0;
    // The flag sits between the two strings, so the pointers follow the order id, input,
    // description.
    if (!parse(args, __func__, "OiO", &id_object, &input, &desc_object)) return none();
    Text id, desc;
    // The id is converted first and a refusal stops the chain, so with two bad strings only the id
    // message is printed. The engine needs both texts and is called only when both converted.
    if (device_id(id_object, __func__, &id) &&
        convert_text(desc_object, __func__, "%s: parse device desc error\n", &desc))
        engine()->obs_brivo_set_audio_device(id.get(), flag(input), desc.get());
    return none();
}

PyObject* Py_get_volume_level(PyObject*, PyObject* args) {
    int input = 0;
    // The fallback is a float like the normal result, so the caller gets one type on both paths.
    if (!parse(args, __func__, "i", &input)) return float_result(0.0f);
    return float_result(engine()->obs_brivo_get_volume_level(flag(input)));
}

PyObject* Py_get_sys_volume(PyObject*, PyObject* args) {
    PyObject* id_object = nullptr;
    int input = 0;
    Text id;
    // The || stops at a failed parse, which keeps device_id from printing a second message about
    // an object that was never filled in. Here the fallback is 0, while the setter and the mute
    // functions below use -1.
    if (!parse(args, __func__, "Oi", &id_object, &input) || !device_id(id_object, __func__, &id))
        return int_result(0);
    return int_result(engine()->obs_brivo_get_sys_volume(id.get(), flag(input)));
}

PyObject* Py_set_sys_volume(PyObject*, PyObject* args) {
    PyObject* id_object = nullptr;
    int input = 0, volume = 0;
    Text id;
    // The volume is passed on unchanged. A refused argument answers -1 without touching the
    // device; otherwise the engine's own result is returned.
    if (!parse(args, __func__, "Oii", &id_object, &input, &volume) || !device_id(id_object, __func__, &id))
        return int_result(-1);
    return int_result(engine()->obs_brivo_set_sys_volume(id.get(), flag(input), volume));
}

PyObject* Py_get_sys_mute(PyObject*, PyObject* args) {
    PyObject* id_object = nullptr;
    int input = 0;
    Text id;
    // The fallback -1 lies outside the documented 0 and 1, so a refused argument can be told from
    // a device that is not muted.
    if (!parse(args, __func__, "Oi", &id_object, &input) || !device_id(id_object, __func__, &id))
        return int_result(-1);
    return int_result(engine()->obs_brivo_get_sys_mute(id.get(), flag(input)));
}

PyObject* Py_set_sys_mute(PyObject*, PyObject* args) {
    PyObject* id_object = nullptr;
    int input = 0, mute = 0;
    Text id;
    if (!parse(args, __func__, "Oii", &id_object, &input, &mute) || !device_id(id_object, __func__, &id))
        return int_result(-1);
    // Both ints go through flag(), so a mute value of 2 unmutes just as 0 does.
    return int_result(engine()->obs_brivo_set_sys_mute(id.get(), flag(input), flag(mute)));
}

PyObject* Py_set_playback_muted(PyObject*, PyObject* args) {
    int mute = 0;
    // A failed parse leaves the playback state as it was. Passing 1 mutes, and any other int
    // unmutes.
    if (parse(args, __func__, "i", &mute)) engine()->obs_brivo_set_playback_muted(flag(mute));
    return none();
}

PyObject* Py_set_mic_muted(PyObject*, PyObject* args) {
    int mute = 0;
    // Follows the same rule as the playback setter, but for the microphone: the state changes only
    // after a successful parse, and only 1 mutes.
    if (parse(args, __func__, "i", &mute)) engine()->obs_brivo_set_mic_muted(flag(mute));
    return none();
}

// The four levels start at -1, which is also the answer for a refused device id.
PyObject* Py_get_audio_boost(PyObject*, PyObject* args) {
    int current = -1, minimum = -1, maximum = -1, step = -1;
    PyObject* id_object = nullptr;
    Text id;
    // The chain reaches the engine only with a converted id, and the last message is printed only
    // for a non-zero engine result. A bad tuple or id has already printed its own message and
    // leads to "-1,-1,-1,-1".
    if (parse(args, __func__, "O", &id_object) && device_id(id_object, __func__, &id) &&
        engine()->obs_brivo_get_audio_boost(id.get(), &current, &minimum, &maximum, &step) != 0)
        say_line("get audio boost failed");
    return PyUnicode_FromFormat("%d,%d,%d,%d", current, minimum, maximum, step);
}

PyObject* Py_set_audio_boost(PyObject*, PyObject* args) {
    PyObject* id_object = nullptr;
    int level_db = 0;
    Text id;
    // The level is a signed int and is handed over unchanged, so negative levels reach the engine
    // too. A refused argument gives -1 instead of an engine result.
    if (!parse(args, __func__, "Oi", &id_object, &level_db) || !device_id(id_object, __func__, &id))
        return int_result(-1);
    return int_result(engine()->obs_brivo_set_audio_boost(id.get(), level_db));
}

PyObject* Py_get_volume_multiplier(PyObject*, PyObject* args) {
    int input = 0;
    // The fallback is 1.0, the factor that changes nothing when multiplied, unlike the 0.0 of
    // Py_get_volume_level.
    if (!parse(args, __func__, "i", &input)) return float_result(1.0f);
    return float_result(engine()->obs_brivo_get_volume_multiplier(flag(input)));
}

PyObject* Py_set_volume_multiplier(PyObject*, PyObject* args) {
    int input = 0;
    // Has to be a float, not a double, because the "f" in the format writes a C float through this
    // pointer.
    float multiplier = 0;
    if (parse(args, __func__, "if", &input, &multiplier))
        engine()->obs_brivo_set_volume_multiplier(flag(input), multiplier);
    return none();
}

PyObject* Py_set_denoise_level(PyObject*, PyObject* args) {
    int level = 0;
    if (!parse(args, __func__, "i", &level)) return none();
    // A level of 0 or 2 parses well but stops here with a message, and the engine keeps the level
    // it had.
    if (level == kDenoiseOff || level == kDenoiseOn)
        engine()->obs_brivo_set_denoise_level(level);
    else
        say("%s: denoise level must be either -1(off), 1(on)\n", __func__);
    return none();
}
