// State that a child forked without exec must not take over as it was: the parent's threads are
// not in the child, so a lock that one of them held, or a wait it was in, would stay taken there.
//
// What the child starts with:
// - the interpreter gate: no delivery inside and none left behind (a delivery that forked goes
//   on in the child but counts nowhere there), no call opening it; it serves the life its
//   parent's served (the child runs the same interpreter, and its parent's exit hook waits for
//   the child's own deliveries);
// - the event handler: its lock new, no size notice waiting or running, every routed user's size
//   untold, so that the child's frames announce their sizes again;
// - the local event socket: sendMtx new, the parent's connection closed and none of its own
//   (never a close of descriptor 0, which stands for none);
// - the log: the registry's lock and each handler class's lock new, its time stamps made without
//   the C library's time functions (a parent thread may have held their lock).
// g_mtx and callshim's syncMtx are not renewed: a child forked while a thread of its parent was
// inside a call finds them taken.
//
// Each owner registers what its child starts over with once: the gate, the socket and the log
// (callshim's copy too) when their library is loaded, the event handler when the engine owner
// is made.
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
// registration can initialise a constant at load time.
inline bool at_fork(void (*start_over)()) { return pthread_atfork(nullptr, nullptr, start_over) == 0; }

}  // namespace fork_child
