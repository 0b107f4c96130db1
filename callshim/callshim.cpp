// The Python module callshim: one Python function per function of libcalldeck, reached through
// CallDeck, and the engine's constants.
//
// Every function converts its arguments with the interpreter lock held, then releases the lock
// for the native call (the dispatcher takes syncMtx inside), and takes it back after syncMtx is
// released. So a native call that waits for the engine's event threads, which take the
// interpreter lock to run the host's callables, never deadlocks against them. A daemon thread
// that comes back from its native call after the interpreter began to finalise is ended by the
// interpreter as it takes the lock back; that unwind passes through every function here.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "constants.h"
#include "py_export.h"
#include "pyargs.h"
#include "smplog.h"
#include "wrapper.h"

// The function name is passed in rather than taken from __func__, because refuse() logs on behalf
// of many generated functions. __FILE__ and __LINE__ are those of the place where the macro is
// used, so for refusals of the older functions the name is what tells one from another.
#define CALLSHIM_LOG(level, function, ...) \
    smplog::TraceLog("_ROOT_", level, __FILE__, function, __LINE__, __VA_ARGS__)

// Gives the text of a str or bytes object, or null for a null pointer, None, another type, or a
// str that has no UTF-8 form. The pointer leads into the object's own storage, so it is good only
// while the object lives, and size means something only when the result is not null. An empty str
// or bytes gives a non-null pointer and size 0, which is how callers tell an empty text from a
// refused one.
const char* po2str(PyObject* object, Py_ssize_t& size) {
    if (object == nullptr || object == Py_None) return nullptr;
    const char* text = nullptr;
    if (PyUnicode_Check(object)) {
        // The str keeps its UTF-8 form, made once by the interpreter.
        text = PyUnicode_AsUTF8AndSize(object, &size);
        if (text == nullptr) {
            PyErr_Clear();
            return nullptr;
        }
    } else if (PyBytes_Check(object)) {
        text = PyBytes_AS_STRING(object);
        // The size leaves out the closing zero that every bytes object carries, but counts zeros
        // inside the data: b"a\0b" has size 3, although a reader of plain C strings would stop
        // after the "a".
        size = PyBytes_GET_SIZE(object);
    } else {
        return nullptr;
    }
    return text;
}

namespace {

// The older functions log a refused argument and pass an empty text on as a null pointer; the
// newer ones print one line and pass an empty text on as it is.
enum class Generation { Older, Newer };

// What a function says when it refuses its arguments. Each generated function holds one as a
// static constexpr built from string literals, so nothing here needs freeing. For the newer
// functions parse_error and text_errors are null, and refuse() does not read them.
struct Messages {
    const char* function;           // the C function's name, "Py_join_channel"
    const char* parse_error;        // older functions: the line for a tuple that does not fit
    Generation generation;
    const char* const* text_errors;  // older functions: one line per text argument, in order
};

// Reports one refusal in the style of the function's generation. An older function needs a
// non-null line here, since it is printed through %s; for a newer one both level and line are
// ignored, which is why its callers may pass null.
void refuse(const Messages& messages, smplog::SMPLOGLEVEL level, const char* line) {
    if (messages.generation == Generation::Older) {
        CALLSHIM_LOG(level, messages.function, "%s", line);
    } else {
        // This goes to standard output, not to the log, and reads the same whether the tuple or
        // one of its texts was refused.
        std::printf("%s: parse args error\n", messages.function);
    }
}

// Used when the tuple has the wrong length or a value of the wrong type. The exception is dropped,
// so the Python caller sees the function's default result instead of a TypeError, and only the
// printed or logged line tells the reason.
void refuse_tuple(const Messages& messages) {
    PyErr_Clear();
    refuse(messages, smplog::SMP_WARN, messages.parse_error);
}

// Converts the text of one string argument by the function's empty-text rule.
bool convert_text(TextArg& arg, const Messages& messages, const char* error) {
    // The text is not copied: it stays in the Python object, which the argument tuple keeps alive
    // until the function returns. That is what lets the native call read it while the interpreter
    // lock is released.
    arg.text = po2str(arg.object, arg.size);
    if (arg.text == nullptr) {
        refuse(messages, smplog::SMP_ERROR, error);
        return false;
    }
    // This must come after the null check above, or an empty text would be taken for a refused
    // one. So for an older function "" is accepted and reaches the engine as null, while None is
    // refused; for a newer function "" stays a pointer to an empty text.
    if (messages.generation == Generation::Older && arg.text[0] == '\0') arg.text = nullptr;
    return true;
}

// Takes the stores of numbers and other non-text arguments: there is nothing to convert, so it
// succeeds and leaves the text index alone. For a TextArg the plain overload below wins, since a
// non-template is preferred when both match equally well.
template <class Store>
bool convert(Store&, const Messages&, size_t&) {
    return true;
}
bool convert(TextArg& arg, const Messages& messages, size_t& text_index) {
    // The index counts text arguments only, not positions in the tuple. In play_effect, with
    // format "iOiddii", the path is the second argument but uses text_errors[0]. The index moves
    // on even when the conversion fails, which does no harm because the caller stops at the first
    // failure.
    const char* error = messages.text_errors != nullptr ? messages.text_errors[text_index] : nullptr;
    ++text_index;
    return convert_text(arg, messages, error);
}

// The fixed default of a function, by its native result type.
template <class Result>
PyObject* fallback() {
    // A void function answers None, a bool one the int 0 (not Python's False), and one with
    // another result type -1. No exception accompanies the value, so a script cannot tell a
    // refused argument from an engine call that itself returned false or -1.
    if constexpr (std::is_void_v<Result>) {
        Py_RETURN_NONE;
    } else if constexpr (std::is_same_v<Result, bool>) {
        return PyLong_FromLong(0);
    } else {
        return PyLong_FromLong(-1);
    }
}

// A result of exactly int or bool picks its own overload. A dispatcher returning unsigned int, for
// example, would match both equally well and fail to compile, so a new result type needs an
// overload here and a look at fallback().
PyObject* to_python(int value) { return PyLong_FromLong(value); }
PyObject* to_python(bool value) { return PyLong_FromLong(value ? 1 : 0); }

// The common recipe: parse the tuple, convert the texts, call the dispatcher without the
// interpreter lock, give the result back.
template <auto Dispatcher>
struct NativeCall;

// Matches a pointer to a non-const CallDeck method and takes its signature apart, so the parse
// format, the argument stores and the result conversion all follow from the method's declaration.
// Changing a parameter type in CallDeck changes the format made here, and the static_assert in the
// generated function then fails until the table row is brought in line.
template <class Result, class... Params, Result (CallDeck::*Dispatcher)(Params...)>
struct NativeCall<Dispatcher> {
    static constexpr auto format = format_of<Params...>();
    // Counts the const char* parameters: RtcJoinChannel, with format "OOOI", gives 3, and a method
    // without parameters gives 0 because the fold starts from size_t{0}. The older functions
    // compare it with the number of messages in their table row.
    static constexpr size_t text_count = (size_t{0} + ... + (std::is_same_v<Params, const char*> ? 1 : 0));

    // The entry point of a generated function. It keeps C++ exceptions from reaching the
    // interpreter's C code, and leaves the work to the private overload, whose index sequence
    // pairs each parameter type with its place in the store.
    static PyObject* run(PyObject* args, const Messages& messages) {
        try {
            return run(args, messages, std::index_sequence_for<Params...>{});
        } catch (...) {
            // With glibc, a thread that is being ended unwinds as a foreign exception, and a catch
            // (...) that does not pass it on aborts the process. This is the case of a daemon
            // thread that asks for the lock back during finalisation.
            if (platform::current_exception_is_foreign()) throw;
            // Making the default needs the interpreter lock. It is held again by now: the
            // GilRelease lives in a block inside the overload below, so unwinding has already
            // destroyed it.
            return fallback<Result>();
        }
    }

private:
    // Does the work in a fixed order: parse the tuple, convert the texts, release the lock, call,
    // take the lock back, build the result. Everything that touches Python objects stays outside
    // the block that holds the GilRelease.
    template <size_t... I>
    static PyObject* run(PyObject* args, const Messages& messages, std::index_sequence<I...>) {
        // One slot for each parameter, of the type the parser writes into, which can differ from
        // the native type; Arg<Params>::native turns it into the native value at the call. The
        // tuple lives in this frame and so outlasts the native call.
        std::tuple<typename Arg<Params>::Store...> store;
        if constexpr (sizeof...(Params) > 0) {
            if (!unpack<Params...>(args, std::get<I>(store)...)) {
                refuse_tuple(messages);
                return fallback<Result>();
            }
            size_t text_index = 0;
            // The fold runs from left to right and stops at the first failure, so one call reports
            // at most one bad text: join_channel(None, None, "x", 1) logs only "Parse Token
            // error". No native call has been made at that point, so a refused argument leaves the
            // engine untouched.
            if (!(convert(std::get<I>(store), messages, text_index) && ...)) return fallback<Result>();
        } else {
            (void)args;  // a function without arguments does not look at its tuple
        }
        CallDeck* deck = CallDeck::GetWrapper();
        if constexpr (std::is_void_v<Result>) {
            {
                // The inner braces matter: the lock has to be back before None is returned, since
                // that may change its reference count. The native() conversions in the call run
                // without the lock, so they must not use the Python API.
                GilRelease nogil;
                (deck->*Dispatcher)(Arg<Params>::native(std::get<I>(store))...);
            }
            Py_RETURN_NONE;
        } else {
            // Declared outside the block so that it outlives the GilRelease: the value is stored
            // without the lock and turned into a Python int only after the lock is back. If the
            // call throws, this is never read.
            Result result;
            {
                GilRelease nogil;
                result = (deck->*Dispatcher)(Arg<Params>::native(std::get<I>(store))...);
            }
            return to_python(result);
        }
    }
};

// Runs a hand-written function body; a C++ exception gives the function's default.
template <class Body, class Fallback>
PyObject* guarded(Body body, Fallback fallback_value) {
    // Gives the hand-written functions the same protection that NativeCall::run gives the
    // generated ones. The default is passed as a callable, not as a ready object, so it is made
    // only when needed and only after the body has unwound and its GilRelease has taken the lock
    // back.
    try {
        return body();
    } catch (...) {
        // The unwind of a thread being ended must go on here too, for the same reason as in
        // NativeCall::run.
        if (platform::current_exception_is_foreign()) throw;
        return fallback_value();
    }
}

// Loads the native library and answers 1 or 0. A tuple that does not fit also gives 0, without a
// load being tried, so a script needs the log to tell the two apart.
PyObject* Py_load(PyObject*, PyObject* args) {
    auto zero = [] { return PyLong_FromLong(0); };
    return guarded(
        [&] {
            // Bool arguments are parsed into an int. Python's True arrives as 1, and the
            // comparison with 1 further down means that no other stored value counts as true.
            int verbose = 0;
            if (!unpack<bool>(args, verbose)) {
                PyErr_Clear();
                CALLSHIM_LOG(smplog::SMP_WARN, "Py_load", "%s", "load:Parse args error");
                return zero();
            }
            CallDeck* deck = CallDeck::GetWrapper();
            bool loaded = false;
            {
                GilRelease nogil;
                // Both native calls share one release of the lock, and the second is made only
                // after a successful load. The flag sits outside the block because the Python
                // result is made from it once the lock is back.
                loaded = deck->Load();
                // Load has let go of syncMtx; the dispatcher takes it again.
                if (loaded) deck->RtcForceLog(verbose == 1);
            }
            return PyLong_FromLong(loaded ? 1 : 0);
        },
        zero);
}

// An entry ready for push_callback: its name's text lives as long as the name object kept here.
struct Registration {
    PyRef name;
    const char* text;
    PyObject* callable;
};

// One [event name, callable] entry; both are taken as list items. Gives false for an entry that
// registers nothing.
bool take_entry(PyObject* entry, Registration& taken) {
    PyObject* name_object = nullptr;
    PyObject* callable = nullptr;
    if (entry != nullptr && PyList_Check(entry)) {
        Py_ssize_t size = PyList_GET_SIZE(entry);
        if (size >= 1) name_object = PyList_GET_ITEM(entry, 0);
        if (size >= 2) callable = PyList_GET_ITEM(entry, 1);
    }
    // The entry may lose its name while the lock is released for the native calls.
    Py_XINCREF(name_object);
    taken.name.reset(name_object);
    Py_ssize_t size = 0;
    const char* name = po2str(name_object, size);
    if (callable == nullptr || !PyCallable_Check(callable)) {
        CALLSHIM_LOG(smplog::SMP_INFO, "Py_register_callback", "Register Failed:%s", name != nullptr ? name : "");
        return false;
    }
    if (name == nullptr) {
        CALLSHIM_LOG(smplog::SMP_INFO, "Py_register_callback", "Register Failed:%s", "");
        return false;
    }
    taken.text = name;
    taken.callable = callable;
    return true;
}

PyObject* Py_register_callback(PyObject*, PyObject* args) {
    auto none = [] { Py_RETURN_NONE; };
    return guarded(
        [&] {
            PyObject* list = nullptr;
            if (!unpack<PyObject*>(args, list)) {
                PyErr_Clear();
                CALLSHIM_LOG(smplog::SMP_WARN, "Py_register_callback", "%s", "register_callback:Parse args error");
                return none();
            }
            // Events reach the main interpreter only: a callable of a sub-interpreter would be
            // called there.
            if (!in_main_interpreter()) {
                std::printf("register_callback: refused in a sub-interpreter, events reach the main interpreter only\n");
                return none();
            }
            // A reference is taken only for a callable that reaches libcalldeck. A bound slot
            // stays bound (a later load binds the same library again), so the answer holds.
            CallDeck* deck = CallDeck::GetWrapper();
            bool bound = false;
            {
                GilRelease nogil;
                bound = deck->IsBound(kSlot_push_callback);
            }
            // Anything but a list has no entries: the length is then the failure value -1.
            Py_ssize_t count = PyList_Size(list);
            if (count < 0) PyErr_Clear();
            std::vector<Registration> registrations(static_cast<size_t>(std::max<Py_ssize_t>(count, 0)));
            size_t taken = 0;
            for (Py_ssize_t i = 0; i < count; ++i) {
                PyObject* entry = PyList_GetItem(list, i);
                if (entry == nullptr) PyErr_Clear();
                if (take_entry(entry, registrations[taken]) && bound) ++taken;
            }
            // libcalldeck keeps each pointer for the life of the process, so the references are
            // never given back. The lock is let go once for all of them.
            for (size_t i = 0; i < taken; ++i) Py_INCREF(registrations[i].callable);
            if (taken > 0) {
                GilRelease nogil;
                for (size_t i = 0; i < taken; ++i) deck->RtcPushCallback(registrations[i].text, registrations[i].callable);
            }
            CALLSHIM_LOG(smplog::SMP_INFO, "Py_register_callback", "Register Length:%d", static_cast<int>(count));
            return none();
        },
        none);
}

// Returns the text the engine writes about devices of the given type. The text passes through a
// fixed buffer on the stack, and refused arguments, no output and undecodable output all come back
// as the empty str.
PyObject* Py_enum_device(PyObject*, PyObject* args) {
    auto empty = [] { return PyUnicode_FromString(""); };
    return guarded(
        [&] {
            char buffer[8192];
            // The zeroes are what make the paths without output work: when the arguments are
            // refused or the engine writes nothing, the length found below is 0 and the result is
            // "".
            std::memset(buffer, 0, sizeof(buffer));
            int type = 0;
            // A refusal does not return here; it goes on to the decoding below with the buffer
            // still all zeros.
            if (!unpack<int>(args, type)) {
                PyErr_Clear();
                CALLSHIM_LOG(smplog::SMP_WARN, "Py_enum_device", "%s", "enum_device:Parse args error");
            } else {
                CallDeck* deck = CallDeck::GetWrapper();
                // Ends with the else block, so the lock is held again when the buffer is decoded.
                GilRelease nogil;
                deck->RtcEnumDevice(buffer, static_cast<int>(sizeof(buffer)), type);
            }
            // strnlen stops at the end of the buffer, so a text that fills all 8192 bytes without
            // a closing zero is still read within bounds.
            PyObject* text = PyUnicode_DecodeUTF8(buffer, static_cast<Py_ssize_t>(strnlen(buffer, sizeof(buffer))),
                                                  "strict");
            // Bytes that are not valid UTF-8, such as a multi-byte character cut off halfway, give
            // "". Other errors, such as running out of memory, keep their exception, and the null
            // returned below raises it in the script.
            if (text == nullptr && PyErr_ExceptionMatches(PyExc_UnicodeDecodeError)) {
                PyErr_Clear();
                return empty();
            }
            return text;
        },
        empty);
}

// Creates a stream and returns one int that carries either answer: with result 0 and a new id of 5
// it returns 5, and with a result of -2 it returns -2. Refused arguments give -1.
PyObject* Py_create_data_stream(PyObject*, PyObject* args) {
    auto failed = [] { return PyLong_FromLong(-1); };
    return guarded(
        [&] {
            // Serves as input and output: the script's first argument is stored here, and its
            // address then goes to the engine. It is a local of this call, so calls on different
            // threads do not share it.
            int stream_id = 0;
            int reliable = 0;
            int ordered = 0;
            if (!unpack<int, bool, bool>(args, stream_id, reliable, ordered)) {
                PyErr_Clear();
                CALLSHIM_LOG(smplog::SMP_WARN, "Py_create_data_stream", "%s", "create_data_stream:Parse args error");
                return failed();
            }
            CallDeck* deck = CallDeck::GetWrapper();
            int result = -1;
            {
                GilRelease nogil;
                // The engine writes the new stream's id into the call's own int.
                result = deck->RtcCreateDataStream(&stream_id, reliable == 1, ordered == 1);
            }
            // The caller needs the id for send_stream_message; a failure stays the engine's code.
            return PyLong_FromLong(result == 0 ? stream_id : result);
        },
        failed);
}

// Sends data with a length chosen by the script. It follows the older functions' rules for
// refusals and empty texts, but has its own body because the length must be checked against the
// data's real size, which NativeCall does not do.
PyObject* Py_send_stream_message(PyObject*, PyObject* args) {
    // The last member is null because the message for the single text argument is handed to
    // convert_text directly, so the indexed lookup in convert() is not used.
    static constexpr Messages messages{"Py_send_stream_message", "send_stream_message:Parse args error",
                                       Generation::Older, nullptr};
    auto failed = [] { return PyLong_FromLong(-1); };
    return guarded(
        [&] {
            int stream_id = 0;
            TextArg data;
            unsigned int length = 0;
            if (!unpack<int, const char*, unsigned int>(args, stream_id, data, length)) {
                refuse_tuple(messages);
                return failed();
            }
            // A str is sent as its UTF-8 bytes, so the size that limits the length below counts
            // bytes, not characters: "é" has size 2.
            if (!convert_text(data, messages, "Parse Data error")) return failed();
            // Never more than the data holds: the whole bytes object, or nothing for a null text.
            const Py_ssize_t size = data.text != nullptr ? data.size : 0;
            // For b"abc", a length of 10 becomes 3 and a length of 2 stays 2; for b"" the text is
            // null and the length becomes 0. Both sides are compared as unsigned long long so that
            // a size beyond 32 bits is not cut before the comparison, and the smaller value fits
            // back because it is at most the original length.
            length = static_cast<unsigned int>(std::min<unsigned long long>(length, static_cast<unsigned long long>(size)));
            CallDeck* deck = CallDeck::GetWrapper();
            int result = -1;
            {
                GilRelease nogil;
                result = deck->RtcSendStreamMessage(stream_id, data.text, length);
            }
            return PyLong_FromLong(result);
        },
        failed);
}

// The Python functions in method-table order: the older functions, then the newer ones.
//   OLDER(Python name, dispatcher, format, message of each text argument...)
//   OLDER_AS(Python name, docstring, tuple error line, dispatcher, format, messages...)
//   NEWER(Python name, dispatcher, format)
//   OWN(Python name, docstring): a function with its own body above
// The format must be the one the dispatcher's parameter types make; the build checks it.
#define CALLSHIM_FUNCTIONS(OLDER, OLDER_AS, NEWER, OWN)                                                             \
    OWN(load, "Load the library")                                                                                   \
    OWN(register_callback, "Register python3 callback")                                                             \
    OLDER(say_hi, RtcSayHi, "")                                                                                     \
    OLDER(init, RtcInit, "Oi", "Parse AppID error")                                                                 \
    OLDER(set_channel_profile, RtcSetChannelProfile, "i")                                                           \
    OLDER(set_client_role, RtcSetClientRole, "i")                                                                   \
    OLDER(join_channel, RtcJoinChannel, "OOOI", "Parse Token error", "Parse ChannelId error", "Parse Info error")   \
    OLDER(leave_channel, RtcLeaveChannel, "")                                                                       \
    OLDER(renew_token, RtcRenewToken, "O", "Parse Token error")                                                     \
    OLDER(enable_web_sdk_interoperability, RtcEnableWebSdkInteroperability, "i")                                    \
    OLDER(enable_audio, RtcEnableAudio, "i")                                                                        \
    OLDER(set_audio_profile, RtcSetAudioProfile, "ii")                                                              \
    OLDER(adjust_recording_signal_volume, RtcAdjustRecordingSignalVolume, "i")                                      \
    OLDER(adjust_playback_signal_volume, RtcAdjustPlaybackSignalVolume, "i")                                        \
    OLDER(enable_audio_volume_indication, RtcEnableAudioVolumeIndication, "ii")                                     \
    OLDER(mute_local_audio_stream, RtcMuteLocalAudioStream, "i")                                                    \
    OLDER(mute_remote_audio_stream, RtcMuteRemoteAudioStream, "Ii")                                                 \
    OLDER(mute_all_remote_audio_streams, RtcMuteAllRemoteAudioStreams, "i")                                         \
    OLDER(set_default_mute_all_remote_audio_streams, RtcSetDefaultMuteAllRemoteAudioStreams, "i")                   \
    OLDER(enable_video, RtcEnableVideo, "i")                                                                        \
    OLDER(set_video_profile, RtcSetVideoProfile, "ii")                                                              \
    OLDER(setup_local_video, RtcSetupLocalVideo, "Li")                                                              \
    OLDER(setup_remote_video, RtcSetupRemoteVideo, "ILi")                                                           \
    OLDER(set_local_render_mode, RtcSetLocalRenderMode, "i")                                                        \
    OLDER(set_remote_render_mode, RtcSetRemoteRenderMode, "Ii")                                                     \
    OLDER(preview_local_video, RtcPreviewLocalVideo, "i")                                                           \
    OLDER(enable_local_video, RtcEnableLocalVideo, "i")                                                             \
    OLDER(mute_local_video_stream, RtcMuteLocalVideoStream, "i")                                                    \
    OLDER(mute_remote_video_stream, RtcMuteRemoteVideoStream, "Ii")                                                 \
    OLDER(mute_all_remote_video_streams, RtcMuteAllRemoteVideoStreams, "i")                                         \
    OLDER(set_default_mute_all_remote_video_streams, RtcSetDefaultMuteAllRemoteVideoStreams, "i")                   \
    OLDER(set_in_ear_monitoring_volume, RtcSetInEarMonitoringVolume, "i")                                           \
    OLDER(set_local_voice_pitch, RtcSetLocalVoicePitch, "d")                                                        \
    OLDER(set_local_voice_equalization, RtcSetLocalVoiceEqualization, "ii")                                         \
    OLDER(set_local_voice_reverb, RtcSetLocalVoiceReverb, "ii")                                                     \
    OLDER(start_audio_mixing, RtcStartAudioMixing, "Oiii", "Parse FilePath error")                                  \
    OLDER(stop_audio_mixing, RtcStopAudioMixing, "")                                                                \
    OLDER(pause_audio_mixing, RtcPauseAudioMixing, "")                                                              \
    OLDER(resume_audio_mixing, RtcResumeAudioMixing, "")                                                            \
    OLDER(adjust_audio_mixing_volume, RtcAdjustAudioMixingVolume, "i")                                              \
    OLDER(get_audio_mixing_duration, RtcGetAudioMixingDuration, "")                                                 \
    OLDER(get_audio_mixing_current_position, RtcGetAudioMixingCurrentPosition, "")                                  \
    OLDER(set_audio_mixing_position, RtcSetAudioMixingPosition, "i")                                                \
    OLDER(get_effects_volume, RtcGetEffectsVolume, "")                                                              \
    OLDER(set_effects_volume, RtcSetEffectsVolume, "i")                                                             \
    OLDER_AS(set_volume_of_effect, "Py_set_volueme_of_effect", "set_volueme_of_effect", RtcSetVolumeOfEffect, "ii") \
    OLDER(play_effect, RtcPlayEffect, "iOiddii", "Parse FilePath error")                                            \
    OLDER(stop_effect, RtcStopEffect, "i")                                                                          \
    OLDER(stop_all_effects, RtcStopAllEffects, "")                                                                  \
    OLDER(preload_effect, RtcPreloadEffect, "iO", "Parse FilePath error")                                           \
    OLDER(unload_effect, RtcUnloadEffect, "i")                                                                      \
    OLDER(pause_effect, RtcPauseEffect, "i")                                                                        \
    OLDER(pause_all_effects, RtcPauseAllEffects, "")                                                                \
    OLDER(resume_effect, RtcResumeEffect, "i")                                                                      \
    OLDER(resume_all_effects, RtcResumeAllEffects, "")                                                              \
    OLDER(start_audio_recording, RtcStartAudioRecording, "Oi", "Parse FilePath error")                              \
    OLDER(stop_audio_recording, RtcStopAudioRecording, "")                                                          \
    OLDER(enable_loopback_recording, RtcEnableLoopbackRecording, "i")                                               \
    OLDER(run_echo_test, RtcRunEchoTest, "i")                                                                       \
    OLDER(run_lastmile_test, RtcRunLastmileTest, "i")                                                               \
    OLDER(add_video_watermark, RtcAddVideoWatermark, "Oiiii", "Parse UrlOrPath error")                              \
    OLDER(clear_video_watermarks, RtcClearVideoWatermarks, "")                                                      \
    OLDER(enable_dual_stream_mode, RtcEnableDualStreamMode, "i")                                                    \
    OLDER(set_remote_video_stream_type, RtcSetRemoteVideoStreamType, "Ii")                                          \
    OLDER(set_remote_default_video_stream_type, RtcSetRemoteDefaultVideoStreamType, "i")                            \
    OLDER(set_encryption_secret, RtcSetEncryptionSecret, "O", "Parse Secret error")                                 \
    OLDER(set_encryption_mode, RtcSetEncryptionMode, "O", "Parse EncryptionMode error")                             \
    OLDER(add_inject_stream_url, RtcAddInjectStreamUrl, "Oiiiiiiii", "Parse Url error")                             \
    OLDER(remove_inject_stream_url, RtcRemoveInjectStreamUrl, "O", "Parse Url error")                               \
    OLDER(set_live_transcoding, RtcSetLiveTranscoding, "iiiiiiiIIIiiiiidiOOiiiiiii",                                \
          "Parse TranscodingExtraInfo error", "Parse WatermarkUrl error")                                           \
    OLDER(add_publish_stream_url, RtcAddPublishStreamUrl, "Oi", "Parse Url error")                                  \
    OLDER(remove_publish_stream_url, RtcRemovePublishStreamUrl, "O", "Parse Url error")                             \
    OWN(create_data_stream, "Py_create_data_stream")                                                                \
    OWN(send_stream_message, "Py_send_stream_message")                                                              \
    OLDER(set_video_quality_parameters, RtcSetVideoQualityParameters, "i")                                          \
    OLDER(set_local_video_mirror_mode, RtcSetLocalVideoMirrorMode, "i")                                             \
    OLDER(start_screen_capture, RtcStartScreenCapture, "Liiiiii")                                                   \
    OLDER(stop_screen_capture, RtcStopScreenCapture, "")                                                            \
    OLDER(update_screen_capture_region, RtcUpdateScreenCaptureRegion, "iiii")                                       \
    OWN(enum_device, "Py_enum_device")                                                                              \
    OLDER(set_device, RtcSetDevice, "Oi", "Parse DeviceId error")                                                   \
    OLDER(get_device_count, RtcGetDeviceCount, "i")                                                                 \
    OLDER(set_audio_device_vol, RtcSetAudioDeviceVol, "ii")                                                         \
    OLDER_AS(get_audio_device_vol, "Py_get_audio_device_vol", "aogra_get_audio_device_vol", RtcGetAudioDeviceVol, "i") \
    OLDER(is_audio_device_mute, RtcIsAudioDeviceMute, "i")                                                          \
    OLDER(set_audio_device_mute, RtcSetAudioDeviceMute, "ii")                                                       \
    OLDER(start_video_device_test, RtcStartVideoDeviceTest, "L")                                                    \
    OLDER(stop_video_device_test, RtcStopVideoDeviceTest, "")                                                       \
    OLDER(start_playback_device_test, RtcStartPlaybackDeviceTest, "O", "Parse TestAudioFilePath error")             \
    OLDER(stop_playback_device_test, RtcStopPlaybackDeviceTest, "")                                                 \
    OLDER(start_recording_device_test, RtcStartRecordingDeviceTest, "i")                                            \
    OLDER(stop_recording_device_test, RtcStopRecordingDeviceTest, "")                                               \
    OLDER(shutdown, RtcShutdown, "i")                                                                               \
    OLDER(get_mic_realtime_vol, RtcGetMicRealtimeVol, "")                                                           \
    OLDER(remove_local_video, RtcRemoveLocalVideo, "")                                                              \
    OLDER(remove_video, RtcRemoveVideo, "I")                                                                        \
    OLDER_AS(set_output_frame_func, "Py_set_output_func", "set_output_frame_func", RtcSetOutputFunc, "K")           \
    OLDER(add_uid_source, RtcAddUidMapObsSource, "IK")                                                              \
    OLDER(remove_uid_source, RtcRemoveUidMapObsSource, "I")                                                         \
    NEWER(switch_channel, RtcSwitchChannel, "OO")                                                                   \
    NEWER(get_connection_state, RtcGetConnectionState, "")                                                          \
    NEWER(register_local_user_account, RtcRegisterLocalUserAccount, "OO")                                           \
    NEWER(join_channel_with_user_account, RtcJoinChannelWithUserAccount, "OOO")                                     \
    NEWER(get_user_info_by_user_account, RtcGetUserInfoByUserAccount, "O")                                          \
    NEWER(get_user_info_by_uid, RtcGetUserInfoByUid, "I")                                                           \
    NEWER(enable_local_audio, RtcEnableLocalAudio, "i")                                                             \
    NEWER(set_video_encoder_configuration, RtcSetVideoEncoderConfiguration, "iiiiiiii")                             \
    NEWER(start_screen_capture_by_display_id, RtcStartScreenCaptureByDisplayId, "Iiiiiiiiii")                       \
    NEWER(start_screen_capture_by_screen_rect_, RtcStartScreenCaptureByScreenRect, "iiiiiiiiiiiii")                 \
    NEWER(start_screen_capture_by_window_id, RtcStartScreenCaptureByWindowId, "Liiiiiiiii")                         \
    NEWER(set_screen_capture_content_hint, RtcSetScreenCaptureContentHint, "i")                                     \
    NEWER(update_screen_capture_parameters, RtcUpdateScreenCaptureParameters, "iiiii")                              \
    NEWER(adjust_audio_mixing_playout_volume, RtcAdjustAudioMixingPlayoutVolume, "i")                               \
    NEWER(adjust_audio_mixing_publish_volume, RtcAdjustAudioMixingPublishVolume, "i")                               \
    NEWER(get_audio_mixing_playout_volume, RtcGetAudioMixingPlayoutVolume, "")                                      \
    NEWER(get_audio_mixing_publish_volume, RtcGetAudioMixingPublishVolume, "")                                      \
    NEWER(set_local_voice_changer, RtcSetLocalVoiceChanger, "i")                                                    \
    NEWER(set_local_voice_reverb_preset, RtcSetLocalVoiceReverbPreset, "i")                                         \
    NEWER(enable_sound_position_indication, RtcEnableSoundPositionIndication, "i")                                  \
    NEWER(set_remote_voice_position, RtcSetRemoteVoicePosition, "Idd")                                              \
    NEWER(stop_channel_media_relay, RtcStopChannelMediaRelay, "")                                                   \
    NEWER(set_local_publish_fallback_option, RtcSetLocalPublishFallbackOption, "i")                                 \
    NEWER(set_remote_subscribe_fallback_option, RtcSetRemoteSubscribeFallbackOption, "i")                           \
    NEWER(set_remote_user_priority, RtcSetRemoteUserPriority, "Ii")                                                 \
    NEWER(start_lastmile_probe_test, RtcStartLastmileProbeTest, "iiII")                                             \
    NEWER(stop_lastmile_probe_test, RtcStopLastmileProbeTest, "")                                                   \
    NEWER(set_recording_audio_frame_parameters, RtcSetRecordingAudioFrameParameters, "iiii")                        \
    NEWER(set_playback_audio_frame_parameters, RtcSetPlaybackAudioFrameParameters, "iiii")                          \
    NEWER(set_mixed_audio_frame_parameters, RtcSetMixedAudioFrameParameters, "ii")                                  \
    NEWER(start_audio_device_loopback_test, RtcStartAudioDeviceLoopbackTest, "i")                                   \
    NEWER(stop_audio_device_loopback_test, RtcStopAudioDeviceLoopbackTest, "")                                      \
    NEWER(set_camera_capturer_configuration, RtcSetCameraCapturerConfiguration, "i")

// Fills in the usual docstring and log label from the Python name and passes the rest on.
// __VA_OPT__ drops the comma when a row has no text messages, as in stop_effect.
#define DEFINE_OLDER(name, dispatcher, fmt, ...) \
    DEFINE_OLDER_AS(name, "Py_" #name, #name, dispatcher, fmt __VA_OPT__(, ) __VA_ARGS__)
// Defines one older function. The closing nullptr keeps text_errors from being an empty array in
// rows without messages, and is the 1 taken off when the messages are counted. The build stops
// when a row's format or number of messages does not match the dispatcher. The label appears only
// in the line for a bad tuple; the function name in the log comes from the Python name.
#define DEFINE_OLDER_AS(name, docstring, label, dispatcher, fmt, ...)                                     \
    PyObject* Py_##name(PyObject*, PyObject* args) {                                                         \
        using Call = NativeCall<&CallDeck::dispatcher>;                                                      \
        static constexpr const char* text_errors[] = {__VA_ARGS__ __VA_OPT__(, ) nullptr};                  \
        static_assert(same_text(Call::format.data(), fmt), "format of " #name);                           \
        static_assert(Call::text_count == std::size(text_errors) - 1, "text messages of " #name);            \
        static constexpr Messages messages{"Py_" #name, label ":Parse args error", Generation::Older,        \
                                           text_errors};                                                     \
        return Call::run(args, messages);                                                                    \
    }
// Defines one newer function. Only the format is checked against the dispatcher: these rows carry
// no messages, since a refusal prints the function's name alone.
#define DEFINE_NEWER(name, dispatcher, fmt)                                            \
    PyObject* Py_##name(PyObject*, PyObject* args) {                                      \
        using Call = NativeCall<&CallDeck::dispatcher>;                                   \
        static_assert(same_text(Call::format.data(), fmt), "format of " #name);        \
        static constexpr Messages messages{"Py_" #name, nullptr, Generation::Newer, nullptr}; \
        return Call::run(args, messages);                                                 \
    }
// Expands to nothing, as the body is written out above. METHOD_OWN still refers to Py_ plus the
// row's name, so an OWN row without such a function does not compile.
#define DEFINE_OWN(name, docstring)
// First use of the table: it defines the functions. The method table below expands the same rows a
// second time, so a function cannot be defined from a row and then left out of the module.
CALLSHIM_FUNCTIONS(DEFINE_OLDER, DEFINE_OLDER_AS, DEFINE_NEWER, DEFINE_OWN)
#undef DEFINE_OLDER
#undef DEFINE_OLDER_AS
#undef DEFINE_NEWER
#undef DEFINE_OWN

#define METHOD_OLDER(name, ...) {#name, Py_##name, METH_VARARGS, "Py_" #name},
#define METHOD_OLDER_AS(name, docstring, ...) {#name, Py_##name, METH_VARARGS, docstring},
#define METHOD_NEWER(name, ...) {#name, Py_##name, METH_VARARGS, "Py_" #name},
#define METHOD_OWN(name, docstring) {#name, Py_##name, METH_VARARGS, docstring},
PyMethodDef PyFuncs[] = {
    CALLSHIM_FUNCTIONS(METHOD_OLDER, METHOD_OLDER_AS, METHOD_NEWER, METHOD_OWN){nullptr, nullptr, 0, nullptr},
};
#undef METHOD_OLDER
#undef METHOD_OLDER_AS
#undef METHOD_NEWER
#undef METHOD_OWN
// Adding or removing a row means changing this number too. The all-null last entry is required,
// because the interpreter reads the table up to it.
static_assert(std::size(PyFuncs) == 133, "132 functions and the sentinel");
// Turns each constant into "+1", so the list expands to 0 +1 +1 and so on, and the compiler adds
// it up. The names and values are not used here.
#define COUNT_CONSTANT(name, value) +1
static_assert(0 CALLSHIM_CONSTANTS(COUNT_CONSTANT) == 186, "186 constants");
#undef COUNT_CONSTANT

// The interpreter keeps pointers to this definition and to PyFuncs, so both have static storage.
// The size -1 says that the module keeps its state in globals and does not support being set up
// separately for sub-interpreters.
PyModuleDef callshim_module = {
    PyModuleDef_HEAD_INIT, "callshim", nullptr, -1, PyFuncs, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

// The import system looks for "PyInit_" followed by the module's name, so this name and the
// "callshim" in the definition have to change together.
CALLDECK_MODULE_INIT PyInit_callshim(void) {
#if PY_VERSION_HEX < 0x03070000
    // The lock must exist before the first native call releases it.
    PyEval_InitThreads();
#endif
    // The second argument is the C API version the module declares; when it differs from the
    // interpreter's own, Python issues a RuntimeWarning at import.
    PyObject* module = PyModule_Create2(&callshim_module, 1013);
    // The exception is already set, so returning null makes the import fail with it.
    if (module == nullptr) return nullptr;
// Adds one constant under its own name. On failure the new module is released, since nobody else
// owns it yet, and the import raises the pending exception, so a script does not get a module with
// only part of the constants.
#define ADD_CONSTANT(name, value)                                   \
    if (PyModule_AddIntConstant(module, #name, value) != 0) {      \
        Py_DECREF(module);                                          \
        return nullptr;                                             \
    }
    // The same list that is counted at build time above, so the number checked there is the number
    // of constants added here.
    CALLSHIM_CONSTANTS(ADD_CONSTANT)
#undef ADD_CONSTANT
    return module;
}
