// Engine events named by a test, with their arguments decoded from JSON.
#pragma once

#include "sim.h"

namespace rtcsim {

// The handler operation event bound to the JSON array args (one item per parameter), or an
// empty Event for an unknown name or arguments that do not fit its parameters.
Event make_event(const char* event, const Json& args);

}  // namespace rtcsim
