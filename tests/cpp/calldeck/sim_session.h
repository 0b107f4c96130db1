// Helpers for driving libcalldeck's exports against the simulated engine: a port where nothing
// listens (socket mode without a host), the engine's journal, and a fresh engine state.
#pragma once

#include <string>

namespace sim_session {

// A port on 127.0.0.1 where nothing listens.
int RefusedPort();
// The engine calls since the last reset, one "name(args)" line each.
std::string Journal();
// Forgets the journal, programmed answers and test devices; no automatic events or frames.
void ResetEngine();

}  // namespace sim_session
