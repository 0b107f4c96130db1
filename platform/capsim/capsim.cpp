// The capture engine stand-in: its shared state, the test control interface and the exported
// engine functions, generated from the function table.
#include "capsim.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "capsim_control.h"

namespace capsim {
namespace {

// What the size getters write when nothing else was programmed.
void program_default_outs(simkit::Programs& programs) {
    // The size getters match these values to their out-pointers by position; for the boost that is
    // current 0, minimum -12, maximum 12, step 1.
    programs.set_out("obs_brivo_get_monitor_size", Json::array({1920, 1080}));
    programs.set_out("obs_brivo_get_video_resolution", Json::array({1280, 720}));
    programs.set_out("obs_brivo_get_audio_boost", Json::array({0, -12, 12, 1}));
}

struct State {
    // Gives the first use, before any reset, the same defaults that capsim_reset puts back.
    State() { program_default_outs(programs); }
    simkit::Journal journal;
    simkit::Programs programs;
    std::mutex mtx;  // over texts and reals
    std::map<std::string, Text> texts;
    std::map<std::string, double> reals;
    // Also read and changed under mtx.
    std::map<std::string, char> unterminated;
};

State& state() {
    static State* s = new State;  // never destroyed: the video thread may still push at exit
    return *s;
}

}  // namespace

void record(const char* name, Json args) { state().journal.add(name, args); }

bool programmed_result(const char* name, long long* value) { return state().programs.result(name, value); }

// When no real was set for the name, gives false and leaves *value as it was.
bool programmed_real(const char* name, double* value) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mtx);
    auto it = s.reals.find(name);
    if (it == s.reals.end()) return false;
    *value = it->second;
    return true;
}

// Returns a copy, so the caller can go on using the text after mtx is released, even if a test
// programs a new one meanwhile.
Text programmed_text(const char* name) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mtx);
    auto it = s.texts.find(name);
    return it == s.texts.end() ? Text{} : it->second;
}

bool programmed_out(const char* name, Json* value) { return state().programs.out(name, value); }

bool programmed_unterminated(const char* name, char* byte) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mtx);
    auto it = s.unterminated.find(name);
    if (it == s.unterminated.end()) return false;
    *byte = it->second;
    return true;
}

// Goes through the shortest decimal text that reads back as the same float: 0.1f is journalled as
// 0.1, where a plain widening to double would give 0.10000000149011612. to_chars writes no
// terminating zero, so one byte is kept back for it.
Json arg(float value) {
    char text[32];
    auto end = std::to_chars(text, text + sizeof text - 1, value).ptr;
    *end = '\0';
    return Json(std::strtod(text, nullptr));
}

}  // namespace capsim

using capsim::guard;

CAPSIM_API void capsim_reset(void) {
    guard([] {
        capsim::State& s = capsim::state();
        s.journal.clear();
        s.programs.clear();
        {
            std::lock_guard<std::mutex> lock(s.mtx);
            s.texts.clear();
            s.reals.clear();
            s.unterminated.clear();
        }
        // Must follow programs.clear(), so that the size getters have their default values again.
        capsim::program_default_outs(s.programs);
        capsim::forget_frames();
    });
}

// A result set for a list or path function takes precedence over its text and leaves the buffer
// unwritten. For the functions that return a pointer, the value is used as the address.
CAPSIM_API void capsim_set_result(const char* fn, long long value) {
    if (fn) guard([&] { capsim::state().programs.set_result(fn, value); });
}

CAPSIM_API void capsim_set_real(const char* fn, double value) {
    if (!fn) return;
    guard([&] {
        capsim::State& s = capsim::state();
        std::lock_guard<std::mutex> lock(s.mtx);
        s.reals[fn] = value;
    });
}

// The explicit length lets the text contain zero bytes. Null bytes with length 0 program an empty
// text; a negative length, or null with a positive one, changes nothing.
CAPSIM_API void capsim_set_bytes(const char* fn, const char* bytes, int length) {
    if (!fn || length < 0 || (!bytes && length > 0)) return;
    guard([&] {
        capsim::State& s = capsim::state();
        std::lock_guard<std::mutex> lock(s.mtx);
        s.texts[fn] = capsim::Text{false, std::string(bytes ? bytes : "", static_cast<size_t>(length))};
    });
}

// Null and "" differ: null marks the text as null, which makes oss_query_err_msg return a null
// pointer, while "" is stored as an empty text.
CAPSIM_API void capsim_set_text(const char* fn, const char* text) {
    if (!fn) return;
    if (text) {
        capsim_set_bytes(fn, text, static_cast<int>(std::strlen(text)));
        return;
    }
    guard([&] {
        capsim::State& s = capsim::state();
        std::lock_guard<std::mutex> lock(s.mtx);
        s.texts[fn] = capsim::Text{true, {}};
    });
}

CAPSIM_API void capsim_set_unterminated(const char* fn, int byte) {
    if (!fn) return;
    guard([&] {
        capsim::State& s = capsim::state();
        std::lock_guard<std::mutex> lock(s.mtx);
        // Only the low 8 bits count, so 0 and 256 both switch the fill off, while 65 makes a list
        // function fill its whole buffer with 'A' and answer 0.
        if (byte & 0xff) {
            s.unterminated[fn] = static_cast<char>(byte);
        } else {
            s.unterminated.erase(fn);
        }
    });
}

// Text that does not parse gives -1 and keeps the earlier values. Any valid JSON is accepted, but
// the size getters write only from an array and skip entries that are not integers.
CAPSIM_API int capsim_set_out(const char* fn, const char* json) {
    if (!fn) return -1;
    return guard([&] {
        capsim::Json value = simkit::parse(json);
        if (value.is_discarded()) return -1;
        capsim::state().programs.set_out(fn, value);
        return 0;
    });
}

CAPSIM_API int capsim_journal(char* buf, int size) {
    return guard([&] { return capsim::state().journal.read(buf, size); });
}

// The engine functions. ANSWER rows journal their arguments and give the programmed answer;
// OWN rows hand their arguments to their own body.
#define CAPSIM_BODY_ANSWER(R, name, P, A) \
    capsim::Call{#name} A;                \
    return capsim::answer<R>(#name);
// Makes no Call here because the own body journals itself; a second one would record the call
// twice.
#define CAPSIM_BODY_OWN(R, name, P, A) return capsim::own::name A;
// P is the parenthesised parameter list and A the same names as arguments. For kind OWN, R int, P
// (char* buffer, int size) and A (buffer, size), the function returns own::name(buffer, size) from
// inside guard. The explicit -> R makes the body's value convert to the declared type.
#define CAPSIM_EXPORT(kind, R, name, P, A) \
    CAPSIM_API R name P {                  \
        return guard([&]() -> R { CAPSIM_BODY_##kind(R, name, P, A) }); \
    }
CAPSIM_FUNCTIONS(CAPSIM_EXPORT)
#undef CAPSIM_EXPORT
