// State that a child forked without exec must not take over as it was: the parent's threads are
// not in the child, so a lock that one of them held, or a wait it was in, would stay taken there.
// Each owner of such state registers what its child starts over with once the state exists:
// a library's own state at load time, the engine owner's (AgoraApp) at its first use.
#pragma once

#include <pthread.h>

#include <new>

namespace fork_child {

// Makes a lock or a condition variable new, as if no thread had used it. The old one is left as
// it was, never destroyed: destroying a lock that another thread holds is undefined.
template <typename Sync>
void renew(Sync& sync) {
    new (&sync) Sync();
}

// Runs start_over in every child forked without exec, before the child runs anything else, so
// it may do only what is safe there (no allocation, no lock). True once registered, so that a
// registration at load time can be the initialiser of a constant.
inline bool at_fork(void (*start_over)()) { return pthread_atfork(nullptr, nullptr, start_over) == 0; }

}  // namespace fork_child
