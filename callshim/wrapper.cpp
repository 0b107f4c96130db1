#include "wrapper.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform.h"
#include "smplog.h"

std::mutex syncMtx;

namespace {

const char* const kSlotNames[kCallDeckSlots] = {
    nullptr,
#define CALLDECK_NAME(name, ...) #name,
    CALLDECK_FUNCTIONS(CALLDECK_NAME)
#undef CALLDECK_NAME
};

// The load log beside the capture module's, under the user's home folder.
constexpr char kLoadLogTail[] = "/Library/Application Support/sorbel/rtc_load.log";
static_assert(sizeof(kLoadLogTail) - 1 == 48, "the rest of the load log path");

// Fills path (zeroed, size bytes) with $HOME and the load log tail; leaves it empty when HOME is
// unset or the whole path does not fit.
void build_load_log_path(char* path, size_t size) {
    const char* home = std::getenv("HOME");
    if (home == nullptr) return;
    size_t home_len = std::strlen(home);
    if (home_len + sizeof(kLoadLogTail) > size) return;
    std::memcpy(path, home, home_len);
    std::memcpy(path + home_len, kLoadLogTail, sizeof(kLoadLogTail));
}

}  // namespace

void* os_dlopen(const char* filename) {
    void* handle = dlopen(filename, RTLD_LAZY);
    if (handle != nullptr) return handle;

    // The loader's error text is read once: every report of this attempt carries it.
    const char* error_text = dlerror();
    const std::string error = error_text != nullptr ? error_text : "";
    SMP_LOG(smplog::SMP_WARN, "Load Library[%s] failed, message:%s", filename, error.c_str());

    char path[512] = {0};
    build_load_log_path(path, sizeof(path));
    if (path[0] != '\0') {
        // The folder is never created: without it nothing is written.
        if (FILE* file = std::fopen(path, "w+")) {
            std::printf("open dir OK:%s\n", path);
            std::fprintf(file, "RTC load Failed:%s\n", error.c_str());
            std::fclose(file);
        }
    }
    std::printf("->RTC load Failed:%s, path:%s, dir:%s\n", error.c_str(), filename, path);
    return nullptr;
}

void* os_dlsym(void* handle, const char* symbol) {
    void* address = dlsym(handle, symbol);
    if (address == nullptr) SMP_LOG(smplog::SMP_WARN, "Load Sym[%s] failed", symbol);
    return address;
}

CallDeck* CallDeck::GetWrapper() {
    static std::atomic<CallDeck*> pself{nullptr};
    static std::mutex sgtMtx;
    CallDeck* deck = pself.load(std::memory_order_acquire);
    if (deck == nullptr) {
        std::lock_guard<std::mutex> lock(sgtMtx);
        deck = pself.load(std::memory_order_relaxed);
        if (deck == nullptr) {
            deck = new CallDeck();
            pself.store(deck, std::memory_order_release);
        }
    }
    return deck;
}

bool CallDeck::Load() {
    // The slots are written under syncMtx: dispatchers on other threads read them under it.
    std::lock_guard<std::mutex> lock(syncMtx);
    void* handle = os_dlopen(CALLDECK_LIBRARY_FILE);
    slots[kSlotLibrary] = handle;
    if (handle == nullptr) return false;
    for (int slot = kSlotLibrary + 1; slot < kCallDeckSlots; ++slot) {
        slots[slot] = os_dlsym(handle, kSlotNames[slot]);
    }
    SMP_LOG(smplog::SMP_INFO, "Load Library End");
    return true;
}

bool CallDeck::IsBound(CallDeckSlot slot) {
    std::lock_guard<std::mutex> lock(syncMtx);
    return slots[slot] != nullptr;
}

#define CALLDECK_DISPATCHER_DEF(name, dispatcher, result, unbound, ...)                       \
    result CallDeck::dispatcher(CALLDECK_PARAMS(__VA_ARGS__)) {                                \
        std::lock_guard<std::mutex> lock(syncMtx);                                             \
        auto function = reinterpret_cast<result (*)(__VA_ARGS__)>(slots[kSlot_##name]);        \
        if (function == nullptr) return unbound;                                               \
        return function(CALLDECK_ARGS(__VA_ARGS__));                                           \
    }
CALLDECK_FUNCTIONS(CALLDECK_DISPATCHER_DEF)
#undef CALLDECK_DISPATCHER_DEF
