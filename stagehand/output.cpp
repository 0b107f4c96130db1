// Recording, RTMP streaming with its settings and timed messages, the encoder settings, and the
// engine's keyed settings. The stream credentials go to the engine and nowhere else: no message
// of this file carries an argument's text.
#include "functions.h"

using namespace stagehand;

// Functions without arguments: the method's result is the function's result.
#define OUTPUT_FORWARDED(X)                                                    \
    X(Py_start_recording, obs_brivo_start_recording)                           \
    X(Py_stop_recording, obs_brivo_stop_recording)                             \
    X(Py_start_mic_rendering, obs_brivo_start_mic_rendering)                   \
    X(Py_stop_mic_rendering, obs_brivo_stop_mic_rendering)                     \
    X(Py_start_streaming, obs_brivo_start_streaming)                           \
    X(Py_stop_streaming, obs_brivo_stop_streaming)                             \
    X(Py_force_stop_streaming, obs_brivo_force_stop_streaming)                 \
    X(Py_stop_streaming_and_recording, obs_brivo_stop_streaming_and_recording) \
    X(Py_get_stream_state, obs_brivo_get_stream_state)                         \
    X(Py_get_record_state, obs_brivo_get_record_state)
// Each pair becomes one Python-callable method that takes no input and hands back the engine's own
// result, so a new engine function without arguments needs only another pair in the list. While a
// slot is empty the binding answers with its fixed default, and that default is what Python then
// sees.
OUTPUT_FORWARDED(STAGEHAND_FORWARD)
#undef OUTPUT_FORWARDED

namespace {

// The AMF type of a message sent without one.
constexpr int kDefaultAmfType = 3;

// The engine declares the message texts writable but only reads them during the call.
void send_sync_message(const Text& func, const Text& value, int amf_type) {
    // The casts only satisfy the engine's signature. Nothing is returned here, so the callers'
    // result of 0 means that the message was handed to the binding, not that it was delivered.
    engine()->obs_brivo_send_sync_message(const_cast<char*>(func.get()), const_cast<char*>(value.get()), amf_type);
}

// Converts both texts of a message for the two message methods. The caller passes its own
// __func__, because __func__ used in here would put this helper's name into the error text.
bool message_texts(PyObject* func_object, PyObject* value_object, const char* function, Text* func, Text* value) {
    // The && stops at the first failure, so one bad call prints one message. When only the second
    // text fails, the first is already filled, and callers must use neither after a false result.
    return convert_text(func_object, function, "%s: parse param1 error\n", func) &&
           convert_text(value_object, function, "%s: parse param2 error\n", value);
}

}  // namespace

// Without authentication the user name and password are not looked at, even when given.
PyObject* Py_config_stream_settings(PyObject*, PyObject* args) {
    // These start as null because the parser leaves a variable untouched when its optional
    // argument is omitted.
    PyObject *url_object = nullptr, *key_object = nullptr, *username_object = nullptr, *password_object = nullptr;
    int use_auth = 0;
    if (!parse(args, __func__, "OOi|OO", &url_object, &key_object, &use_auth, &username_object, &password_object))
        return int_result(-1);
    Text url, key;
    // URL and key are converted before the authentication choice since both branches need them; a
    // failure returns -1 with the engine's settings untouched.
    if (!convert_text(url_object, __func__, "%s: parse url error\n", &url) ||
        !convert_text(key_object, __func__, "%s: parse key error\n", &key))
        return int_result(-1);
    // Zero selects the branch without credentials: the engine receives null for both, even if the
    // caller supplied them.
    if (use_auth == 0)
        return int_result(engine()->obs_brivo_config_stream_settings(url.get(), key.get(), 0, nullptr, nullptr));
    Text username, password;
    if (!convert_text(username_object, __func__, "%s: parse username error\n", &username) ||
        !convert_text(password_object, __func__, "%s: parse passwd error\n", &password))
        return int_result(-1);
    // The number is passed on as given, not reduced to 0 or 1: a use_auth of 2 reaches the engine
    // as 2. The four texts stay in scope until the call returns, as the engine is given pointers
    // taken from them.
    return int_result(
        engine()->obs_brivo_config_stream_settings(url.get(), key.get(), use_auth, username.get(), password.get()));
}

PyObject* Py_SendSyncMessage(PyObject*, PyObject* args) {
    PyObject *func_object = nullptr, *value_object = nullptr;
    if (!parse(args, __func__, "OO", &func_object, &value_object)) return int_result(-1);
    Text func, value;
    if (!message_texts(func_object, value_object, __func__, &func, &value)) return int_result(-1);
    send_sync_message(func, value, kDefaultAmfType);
    return int_result(0);
}

// Same path as the method above, except that the caller must give the type; there is no fallback
// to the default of 3.
PyObject* Py_SendSyncMessageAmfT(PyObject*, PyObject* args) {
    PyObject *func_object = nullptr, *value_object = nullptr;
    int amf_type = 0;
    if (!parse(args, __func__, "OOi", &func_object, &value_object, &amf_type)) return int_result(-1);
    Text func, value;
    if (!message_texts(func_object, value_object, __func__, &func, &value)) return int_result(-1);
    send_sync_message(func, value, amf_type);
    return int_result(0);
}

PyObject* Py_SendSyncTextAmfT(PyObject*, PyObject* args) {
    PyObject* text_object = nullptr;
    int value = 0;
    if (!parse(args, __func__, "Oi", &text_object, &value)) return int_result(-1);
    Text text;
    if (!convert_text(text_object, __func__, "%s: parse param1 error\n", &text)) return int_result(-1);
    // The engine call yields nothing that is used, so 0 says only that the arguments were
    // accepted.
    engine()->obs_brivo_send_sync_text(text.get(), value);
    return int_result(0);
}

PyObject* Py_start_streaming_and_recording(PyObject*, PyObject* args) {
    int stream_enable = 0, record_enable = 0;
    if (!parse(args, __func__, "ii", &stream_enable, &record_enable)) return int_result(-1);
    // Both integers go through flag first, and the engine's result is returned as it is.
    return int_result(engine()->obs_brivo_start_streaming_and_recording(flag(stream_enable), flag(record_enable)));
}

PyObject* Py_reload_record_encoder_json(PyObject*, PyObject* args) {
    PyObject* object = nullptr;
    int mode = 0;
    if (!parse(args, __func__, "Oi", &object, &mode)) return int_result(-1);
    Text source;
    if (!convert_text(object, __func__, "%s: parse filename_or_json error\n", &source)) return int_result(-1);
    // The text is handed over unexamined, with the mode beside it; this method does not itself
    // decide whether it holds a file name or JSON.
    return int_result(engine()->obs_brivo_reload_record_encoder_json(source.get(), mode));
}

PyObject* Py_reload_stream_encoder_json(PyObject*, PyObject* args) {
    PyObject* object = nullptr;
    int mode = 0;
    if (!parse(args, __func__, "Oi", &object, &mode)) return int_result(-1);
    Text source;
    if (!convert_text(object, __func__, "%s: parse filename_or_json error\n", &source)) return int_result(-1);
    return int_result(engine()->obs_brivo_reload_stream_encoder_json(source.get(), mode));
}

// 1 when either reload succeeded; the record settings are reloaded only after the stream's
// reload failed.
PyObject* Py_reload_encoder_json(PyObject*, PyObject* args) {
    PyObject *stream_object = nullptr, *record_object = nullptr;
    int stream_mode = 0, record_mode = 0;
    // Failures give 0 here, not -1, because this method reports success as 1, while the engine's
    // two reload functions report it as 0.
    if (!parse(args, __func__, "OiOi", &stream_object, &stream_mode, &record_object, &record_mode))
        return int_result(0);
    Text stream, record;
    // Both texts are converted before either reload, so a bad record argument also keeps the
    // stream settings from being reloaded.
    if (!convert_text(stream_object, __func__, "%s: parse stream_filename_or_json error\n", &stream) ||
        !convert_text(record_object, __func__, "%s: parse record_filename_or_json error\n", &record))
        return int_result(0);
    // The order matters through the short circuit. A stream result of 0 makes failed false at once
    // and the method returns 1 without the record call; stream -1 and record 0 also give 1; -1
    // from both gives 0.
    bool failed = engine()->obs_brivo_reload_stream_encoder_json(stream.get(), stream_mode) != 0 &&
                  engine()->obs_brivo_reload_record_encoder_json(record.get(), record_mode) != 0;
    return int_result(failed ? 0 : 1);
}

PyObject* Py_set_rtmp_stream_drop_threshold(PyObject*, PyObject* args) {
    int first = 0, second = 0;
    // The casts wrap negative input: -1 arrives as 4294967295 with a 32-bit unsigned int. The
    // method returns 1 on either path, so its result does not show whether the engine was called.
    if (parse(args, __func__, "ii", &first, &second))
        engine()->obs_brivo_set_rtmp_stream_drop_threshold(static_cast<unsigned int>(first),
                                                            static_cast<unsigned int>(second));
    return int_result(1);
}

PyObject* Py_set_int(PyObject*, PyObject* args) {
    int key = 0, value = 0, on_the_fly = 0;
    // An omitted third argument leaves on_the_fly at 0. The keyed setters return None on every
    // path, so Python cannot tell from the result whether a setting was applied.
    if (parse(args, __func__, "ii|i", &key, &value, &on_the_fly))
        engine()->obs_brivo_set_int(key, value, flag(on_the_fly));
    return none();
}

PyObject* Py_set_string(PyObject*, PyObject* args) {
    int key = 0, on_the_fly = 0;
    PyObject *value_object = nullptr, *encoding = nullptr;
    // Arguments are positional, so a caller that wants to name an encoding must also give
    // on_the_fly before it.
    if (!parse(args, __func__, "iO|iO", &key, &value_object, &on_the_fly, &encoding)) return none();
    Text value;
    if (convert_text(value_object, __func__, "%s: parse value error\n", &value, encoding_name(encoding)))
        engine()->obs_brivo_set_string(key, value.get(), flag(on_the_fly));
    return none();
}

PyObject* Py_set_float(PyObject*, PyObject* args) {
    int key = 0, on_the_fly = 0;
    float value = 0;
    // The "f" format narrows Python's double to a C float, so a value such as 0.1 reaches the
    // engine rounded to single precision.
    if (parse(args, __func__, "if|i", &key, &value, &on_the_fly))
        engine()->obs_brivo_set_float(key, value, flag(on_the_fly));
    return none();
}

PyObject* Py_set_bool(PyObject*, PyObject* args) {
    int key = 0, value = 0, on_the_fly = 0;
    if (parse(args, __func__, "ii|i", &key, &value, &on_the_fly))
        engine()->obs_brivo_set_bool(key, flag(value), flag(on_the_fly));
    return none();
}
