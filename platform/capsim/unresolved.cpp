// The lazy-binding variant of the stand-in (build/lib/lazy): one function that calls a symbol
// nobody defines. The library opens only when the loader binds functions on first use.
extern "C" void capsim_symbol_nobody_defines();

extern "C" __attribute__((visibility("default"))) void capsim_call_nobody() { capsim_symbol_nobody_defines(); }
