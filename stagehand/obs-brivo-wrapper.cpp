/*
 * Opens the capture engine library at run time and calls its functions through a table of
 * addresses, so that a missing library or symbol yields a fallback result instead of a failed
 * start. Load must come first: it stores the library handle in slot 0 and fills the capture slots,
 * after which oss_brivo_load_oss can resolve the upload slots from the same handle. The methods
 * fetch their address with bound at each call and fall back when it is null. Text queries go
 * through fetch_text, which keeps one heap buffer per method until the next query or the matching
 * free method. UnLoad closes the library and clears the whole table.
 */
#include "obs-brivo-wrapper.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform.h"

OBSBrivoWrapper* OBSBrivoWrapper::instance = nullptr;

namespace {

struct SlotName {
    int index;
    const char* symbol;
};

// Built from the same rows as the methods, so a method and its symbol cannot drift apart. Both
// loaders walk the whole table and each skips the other's entries.
constexpr SlotName kSlotNames[] = {
#define OBS_BRIVO_NAME(kind, slot, name, R, P, A, unbound) {slot, #name},
    OBS_BRIVO_SLOTS(OBS_BRIVO_NAME)
#undef OBS_BRIVO_NAME
};

constexpr int kFirstUploadSlot = obs_brivo::oss_startup::index;
constexpr int kLastUploadSlot = obs_brivo::oss_shutdown::index;

// Both ends are included: 134 and 140 are upload slots, 133 and 141 are not.
bool is_upload_slot(int index) { return index >= kFirstUploadSlot && index <= kLastUploadSlot; }

// Starts with a slash because it is appended directly to HOME. The folders are not created here;
// if they do not exist, fopen fails and the log is skipped.
constexpr char kLoadLogTail[] = "/Library/Application Support/sorbel/load.log";
// Counts the terminating zero, so the longest path that fits has 511 characters.
constexpr size_t kLoadLogPathSize = 512;

constexpr char kLoadLine[] = "LOAD brivo:%s  code:%s\n";

// The load log is rewritten at every load; without HOME, or when the path does not fit its
// buffer, there is no file (the console line is printed all the same).
void write_load_log(const char* error) {
    const char* home = std::getenv("HOME");
    if (!home) return;
    char path[kLoadLogPathSize] = {};
    int length = std::snprintf(path, sizeof path, "%s%s", home, kLoadLogTail);
    // snprintf returns the length the full text needs without its terminator. A result of 512
    // therefore already means a truncated path, which is why equality is rejected too.
    if (length < 0 || static_cast<size_t>(length) >= sizeof path) return;
    FILE* file = std::fopen(path, "w+");
    if (!file) return;
    std::fprintf(file, kLoadLine, CAPTURE_ENGINE_LIBRARY_FILE, error);
    std::fclose(file);
}

// The buffers the growing-buffer methods hand out, one per method.
char* list_video_devices_buffer = nullptr;
// Each pointer is null or owns one malloc block that the caller may read but must not free
// directly. Separate variables let the result of one method survive a call to another.
char* list_video_resolutions_buffer = nullptr;
char* list_audio_devices_buffer = nullptr;
char* list_traceable_window_buffer = nullptr;
char* get_blog_path_buffer = nullptr;

// Tried from left to right, so they must ascend. A list that does not fit in the last size comes
// back as null.
constexpr std::initializer_list<int> kListSizes = {1024, 2048, 4096, 8192};
constexpr std::initializer_list<int> kWindowListSizes = {8196, 16392, 32784, 65568};
// With a single size there is no retry: an answer of -1 ends in null.
constexpr std::initializer_list<int> kBlogPathSizes = {512};

// Takes the pointer by reference so that the owner is nulled as well. Since free accepts null,
// releasing twice or before any query does no harm.
void release(char*& buffer) {
    std::free(buffer);
    buffer = nullptr;
}

// Asks the engine with each size in turn: 0 gives the filled buffer, -1 (too small) the next
// size, any other answer null. Nothing is allocated while the engine function is not bound.
// The buffer's last byte is made a zero after each answer, so that its text ends inside the
// buffer even when the engine wrote no terminator.
template <typename Ask>
char* fetch_text(char*& held, bool is_bound, std::initializer_list<int> sizes, Ask ask) {
    // The previous text is freed before anything can fail, so a pointer from an earlier call is
    // invalid afterwards even when this call returns null.
    release(held);
    if (!is_bound) return nullptr;
    for (int size : sizes) {
        held = static_cast<char*>(std::malloc(static_cast<size_t>(size)));
        if (!held) return nullptr;
        // If the engine answers -1 for 1024 and 2048 and then 0 for 4096, the caller gets the
        // 4096-byte buffer and the two smaller ones have already been freed.
        int answer = ask(held, size);
        held[size - 1] = '\0';
        if (answer == 0) return held;
        // Released before the answer is examined further, so both the retry and the give-up path
        // leave held null.
        release(held);
        if (answer != -1) return nullptr;
    }
    return nullptr;
}

}  // namespace

OBSBrivoWrapper* OBSBrivoWrapper::GetInstance() {
    if (!instance) {
        static OBSBrivoWrapper created;  // trivially destructible: nothing undoes it at exit
        instance = &created;
    }
    return instance;
}

// Returns -1 only when the library cannot be opened. Missing symbols are printed and leave their
// slots null, yet the result is still 0, so a successful load does not promise that each function
// is available.
int OBSBrivoWrapper::Load() {
    dlerror();  // a report left over from an earlier lookup is not this open's
    void* handle = dlopen(CAPTURE_ENGINE_LIBRARY_FILE, RTLD_LAZY);
    // dlerror returns null after a successful open, and passing null to a %s format is undefined,
    // hence the "(null)" text used in its place.
    const char* reported = dlerror();
    const char* error = reported ? reported : "(null)";
    write_load_log(error);
    std::printf(kLoadLine, CAPTURE_ENGINE_LIBRARY_FILE, error);
    // Stored before the check, so after a failed open slot 0 is null and oss_brivo_load_oss
    // refuses to run.
    slots_[0] = handle;
    if (!handle) {
        std::fputs("load obs-brivo library error", stdout);
        return -1;
    }
    for (const SlotName& entry : kSlotNames) {
        if (is_upload_slot(entry.index)) continue;
        slots_[entry.index] = dlsym(handle, entry.symbol);
        if (!slots_[entry.index]) std::printf("dlsym %s error", entry.symbol);
    }
    return 0;
}

// Clearing the slots matters as much as closing the handle: otherwise bound would return addresses
// inside a library that may be unmapped. Call oss_brivo_unload_oss beforehand if uploads were
// started, because once its slot is null it does nothing. With no library loaded, this method is
// harmless.
void OBSBrivoWrapper::UnLoad() {
    if (slots_[0]) dlclose(slots_[0]);
    for (void*& slot : slots_) slot = nullptr;
}

// Needs a successful Load, whose handle it reuses rather than opening a second library. Only a
// missing handle or a missing oss_startup gives false; other absent upload symbols are printed and
// make their own methods fall back.
bool OBSBrivoWrapper::oss_brivo_load_oss() {
    if (!slots_[0]) {
        std::fputs("load ali-oss library error", stdout);
        return false;
    }
    for (const SlotName& entry : kSlotNames) {
        if (!is_upload_slot(entry.index)) continue;
        slots_[entry.index] = dlsym(slots_[0], entry.symbol);
        if (!slots_[entry.index]) std::printf("dlsym %s error", entry.symbol);
    }
    auto startup = bound<obs_brivo::oss_startup>();
    if (!startup) return false;
    startup();
    return true;
}

// The client is added before the upload starts, and t1 is passed to both calls. A result of 0 can
// come from either function being unbound; if only the second is, add_client has already run.
int OBSBrivoWrapper::oss_brivo_upload(const char* t1, const char* t2, const char* t3, const char* t4,
                                      const char* t5, const char* t6, const char* t7, const char* t8,
                                      const char* t9) {
    auto add_client = bound<obs_brivo::oss_add_client>();
    if (!add_client) return 0;
    add_client(t1, t2, t3, t4, t5);
    auto start_upload = bound<obs_brivo::oss_start_upload>();
    if (!start_upload) return 0;
    return start_upload(t1, t6, t7, t8, t9);
}

void OBSBrivoWrapper::oss_brivo_abort(const char* task) {
    if (auto terminate = bound<obs_brivo::oss_terminate_upload>()) terminate(task);
}

// The -1 stands for an unbound function.
long long OBSBrivoWrapper::oss_brivo_query_progress(const char* task) {
    auto query = bound<obs_brivo::oss_query_progress>();
    return query ? query(task) : -1;
}

// The fallback is a string literal, so callers must not free or modify the result.
const char* OBSBrivoWrapper::oss_brivo_query_err_msg(const char* task) {
    auto query = bound<obs_brivo::oss_query_err_msg>();
    return query ? query(task) : "";
}

// The upload slots stay bound after the shutdown; UnLoad is what clears them.
void OBSBrivoWrapper::oss_brivo_unload_oss() {
    if (auto shutdown = bound<obs_brivo::oss_shutdown>()) shutdown();
}

// For void rows the empty unbound argument leaves a plain return, and returning the call itself is
// legal because C++ lets a void function return a void expression. One body therefore serves both
// kinds of result.
#define OBS_BRIVO_DEFINE_FORWARD(R, name, P, A, unbound) \
    R OBSBrivoWrapper::name P {                          \
        auto fn = bound<obs_brivo::name>();              \
        if (!fn) return unbound;                         \
        return fn A;                                     \
    }
// Expands to nothing, which leaves the method to be written by hand below; without it the OWN rows
// would not compile.
#define OBS_BRIVO_DEFINE_OWN(R, name, P, A, unbound)
// Pastes the row's kind onto the macro name, so FORWARD selects OBS_BRIVO_DEFINE_FORWARD. A new
// kind needs a macro with the matching suffix.
#define OBS_BRIVO_DEFINE(kind, slot, name, R, P, A, unbound) OBS_BRIVO_DEFINE_##kind(R, name, P, A, unbound)
OBS_BRIVO_SLOTS(OBS_BRIVO_DEFINE)
#undef OBS_BRIVO_DEFINE
#undef OBS_BRIVO_DEFINE_OWN
#undef OBS_BRIVO_DEFINE_FORWARD

char* OBSBrivoWrapper::obs_brivo_list_video_devices() {
    auto list = bound<obs_brivo::obs_brivo_list_video_devices>();
    // The lambda captures list by reference and is run only after fetch_text has seen that it is
    // bound, so a null function pointer is not called.
    return fetch_text(list_video_devices_buffer, list != nullptr, kListSizes,
                      [&](char* buffer, int size) { return list(buffer, size); });
}

char* OBSBrivoWrapper::obs_brivo_list_video_resolutions() {
    auto list = bound<obs_brivo::obs_brivo_list_video_resolutions>();
    return fetch_text(list_video_resolutions_buffer, list != nullptr, kListSizes,
                      [&](char* buffer, int size) { return list(buffer, size); });
}

char* OBSBrivoWrapper::obs_brivo_list_audio_devices(bool input) {
    auto list = bound<obs_brivo::obs_brivo_list_audio_devices>();
    // Input and output lists share one buffer. Asking for the outputs frees the inputs returned
    // earlier, so copy the first text before making the second call.
    return fetch_text(list_audio_devices_buffer, list != nullptr, kListSizes,
                      [&](char* buffer, int size) { return list(input, buffer, size); });
}

char* OBSBrivoWrapper::obs_brivo_list_traceable_window() {
    auto list = bound<obs_brivo::obs_brivo_list_traceable_window>();
    // Uses the larger sizes, from 8196 up to 65568 bytes, before giving up.
    return fetch_text(list_traceable_window_buffer, list != nullptr, kWindowListSizes,
                      [&](char* buffer, int size) { return list(buffer, size); });
}

char* OBSBrivoWrapper::obs_brivo_get_blog_path() {
    auto path = bound<obs_brivo::obs_brivo_get_blog_path>();
    return fetch_text(get_blog_path_buffer, path != nullptr, kBlogPathSizes,
                      [&](char* buffer, int size) { return path(buffer, size); });
}

// Each of these frees the text its query method returned, and any pointer the caller kept to it
// becomes invalid.
void OBSBrivoWrapper::obs_brivo_list_video_devices_free() { release(list_video_devices_buffer); }
void OBSBrivoWrapper::obs_brivo_list_video_resolutions_free() { release(list_video_resolutions_buffer); }
void OBSBrivoWrapper::obs_brivo_list_audio_devices_free() { release(list_audio_devices_buffer); }
void OBSBrivoWrapper::obs_brivo_list_traceable_window_free() { release(list_traceable_window_buffer); }
void OBSBrivoWrapper::obs_brivo_get_blog_path_free() { release(get_blog_path_buffer); }

void OBSBrivoWrapper::obs_brivo_blog(int level, const char* format, ...) {
    auto blog = bound<obs_brivo::obs_brivo_blog>();
    // Leaves before va_start, so each va_start is matched by a va_end.
    if (!blog) return;
    va_list arguments;
    va_start(arguments, format);
    // The engine function takes a va_list because a variadic call cannot be passed on argument by
    // argument. The format must match the arguments, as with printf.
    blog(level, format, arguments);
    va_end(arguments);
}

bool OBSBrivoWrapper::obs_brivo_set_image_sceneitem_scale(float scale) {
    if (auto set_scale = bound<obs_brivo::obs_brivo_set_image_sceneitem_scale>()) set_scale(scale);
    return false;
}
