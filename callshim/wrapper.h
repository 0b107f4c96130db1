// CallDeck: the table of libcalldeck's functions, bound by name at run time, and the one
// dispatcher per function through which every Python function reaches the library.
#pragma once

#include <mutex>

#include "deck_table.h"

// Serialises every call into libcalldeck, and the binding of the table with those calls.
extern std::mutex syncMtx;

// Opens a library with lazy binding; on failure reports it on standard output and in
// rtc_load.log, and gives null.
void* os_dlopen(const char* filename);
// Looks a name up; a miss is logged and gives null.
void* os_dlsym(void* handle, const char* symbol);

class CallDeck {
public:
    static CallDeck* GetWrapper();

    // Opens libcalldeck and binds its names; true when the library opened, even with names missing.
    bool Load();
    // Whether a slot holds its function (or, for slot 0, the library).
    bool IsBound(CallDeckSlot slot);

    // Each dispatcher takes syncMtx and calls its bound function, or gives the unbound result.
    // The caller must not hold the interpreter lock.
#define CALLDECK_DISPATCHER_DECL(name, dispatcher, result, unbound, ...) result dispatcher(__VA_ARGS__);
    CALLDECK_FUNCTIONS(CALLDECK_DISPATCHER_DECL)
#undef CALLDECK_DISPATCHER_DECL

private:
    CallDeck() = default;

    void* slots[kCallDeckSlots] = {};
};
