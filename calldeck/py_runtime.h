// The host interpreter as libcalldeck's threads use it: making sure it exists, and telling
// apart the interpreters a host may run one after the other.
//
// Each interpreter that calls libcalldeck gets a life of its own, one more than the last one
// given, which it carries as a mark (set with the GIL held, so it needs no slot of the
// interpreter's and races no host code): an interpreter without the mark is a new one. A kept
// callable carries the life it was registered in and is called only in that life. The host's
// threads reach libcalldeck holding its locks and without the GIL, so what needs the GIL for
// them runs on a thread of its own (RunForCall).
#pragma once

namespace py_runtime {

// Python mode was chosen: initialises the interpreter and its thread support when missing (an
// interpreter started here is left without holding its lock), then opens the gate for the
// running interpreter's life and registers its exit hook, once per life. Does nothing once the
// host's interpreter has begun to finalise or is gone: an interpreter is started only in a
// process where none has run.
void Prepare();

// The life of the running interpreter, for an object of it that libcalldeck keeps; opens the
// gate for that life. False while no interpreter runs or it finalises, when the object must not
// be kept.
bool CurrentLife(unsigned long* life);

// With the GIL held: the running interpreter's life, 0 while it has not called libcalldeck.
unsigned long LifeNow();

// Before a thread of libcalldeck's takes the GIL: initialises missing thread support, with its
// INFO line.
void EnsureThreadSupport();

}  // namespace py_runtime
