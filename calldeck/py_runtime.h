// The host interpreter as libcalldeck's threads use it: making sure it exists, telling apart
// the interpreters a host may run one after the other, and doing a call's work with the GIL.
//
// The rules:
// - A host thread reaches libcalldeck without the GIL (callshim lets it go, and a C host calls
//   so), holding callshim's syncMtx and libcalldeck's g_mtx; such a thread never asks for the GIL
//   (the interpreter ends a thread that does once it finalises, and on macOS nothing then gives
//   those locks back).
// - A thread that holds the GIL never waits for syncMtx or g_mtx, which a shut-down or a
//   start-up hold while they wait for deliveries that need the GIL. (A C host that calls holding
//   the GIL breaks this; the wait for a thread of libcalldeck's own, below, is bounded, so that
//   it cannot deadlock with it for good.)
// - Each main interpreter that calls libcalldeck has a life of its own, one more than the last
//   one given, carried as a mark in its sys module (a capsule of libcalldeck's, set with the GIL
//   held, so it needs no slot of the interpreter's and races no host code). An interpreter
//   without the mark is a new one. The mark ends as its interpreter finalises, which tells the
//   gate that life is over. A mark that is gone or not libcalldeck's while its life runs is
//   logged once; that interpreter's events then reach no callable.
// - A kept callable carries the life it was registered in and is called only in that life.
// - A call while the gate is open for a life needs no GIL: it keeps things for that life. Only a
//   call while the gate serves no life does work with the GIL (the mark, the gate opened with
//   its exit hook): on the calling thread when it holds the GIL of the main interpreter; on a
//   thread of libcalldeck's own when it holds none, the caller waiting until that thread has run
//   and ended, looking every 10 ms whether the interpreter finalises, when it gives up and
//   leaves the thread to its fate, and giving up after 2 s all the same (that thread may run the
//   host's Python, which may wait for a lock the caller holds); never for a caller that holds a
//   sub-interpreter's GIL. That
//   thread never enters an interpreter whose thread support does not exist yet (up to 3.6 the
//   host initialises it once its interpreter has started). Up to 3.6 an interpreter counts as
//   initialised from the beginning of its start-up, before the thread states and the lock that
//   thread needs exist, and nothing tells when they do: a restarting host keeps its other
//   threads' calls apart from that start-up (README).
// - Events reach the main interpreter only (PyGILState_Ensure knows no other), so no callable,
//   mark, gate or exit hook belongs to a sub-interpreter: a call made holding a
//   sub-interpreter's GIL keeps nothing, with one line.
// - Whether a thread holds the GIL is read from the running thread state (holds_gil), never
//   from PyGILState_Check, which answers yes on every thread once a sub-interpreter has existed.
#pragma once

namespace py_runtime {

// Python mode was chosen: initialises the interpreter and its thread support when missing (an
// interpreter started here is left without holding its lock; thread support only for a caller
// that holds the GIL), then gives the running interpreter a life and opens the gate for it,
// unless it is served already. Does nothing once the host's interpreter has begun to finalise
// or is gone: an interpreter is started only in a process where none has run, as far as
// libcalldeck has seen.
void Prepare();

// The life of the running interpreter, for an object of it that libcalldeck keeps. False while
// no interpreter runs, it finalises or its exit is under way, and for a caller in a
// sub-interpreter: then the object must not be kept.
bool CurrentLife(unsigned long* life);

// With the GIL held, at a delivery: the running interpreter's life, 0 when it has none of
// libcalldeck's.
unsigned long LifeNow();

// Before a thread of libcalldeck's takes the GIL: initialises missing thread support, with its
// INFO line.
void EnsureThreadSupport();

}  // namespace py_runtime
