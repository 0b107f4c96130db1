// calldeck.h against the export rows of ifce.h: every export is declared there, as C, with the
// types of its row. The header goes into a namespace of its own, so that a qualified name finds
// only its declarations: a row missing there, or declared there with other types, does not
// compile.
#include <type_traits>

#include "ifce.h"

namespace c_header {
#include "calldeck.h"
}

#define CALLDECK_CHECK_ROW(result, name, params, expr)                           \
    static_assert(std::is_same_v<decltype(&c_header::name), result(*) params>, \
                  #name " in calldeck.h");
CALLDECK_EXPORTS_CORE(CALLDECK_CHECK_ROW)
CALLDECK_EXPORTS_CHANNEL(CALLDECK_CHECK_ROW)
CALLDECK_EXPORTS_VIDEO(CALLDECK_CHECK_ROW)
CALLDECK_EXPORTS_AUDIO(CALLDECK_CHECK_ROW)
CALLDECK_EXPORTS_DEVICES(CALLDECK_CHECK_ROW)
CALLDECK_EXPORTS_STREAMING(CALLDECK_CHECK_ROW)
static_assert(std::is_same_v<decltype(&c_header::say_hi), void (*)(void)>, "say_hi in calldeck.h");
