// The host interpreter as libcalldeck's threads use it: making sure it exists, telling apart the
// interpreters a host may run one after the other, and the gate through which every Python
// delivery passes.
//
// The gate closes for an interpreter when it begins to finalise (a host that exits without
// shutting the engine down): from then on no engine thread enters it, and deliveries already
// inside get up to 3 seconds to finish first; one that is still inside after that is left
// running, and ends with its thread if it asks for the GIL again once the interpreter finalises.
//
// Each interpreter has a life number of its own, one more than the last that was torn down
// here, so that no object of a finalised interpreter is used in a later one: a kept callable
// carries the life it was registered in and is called only in that life.
#pragma once

#include <functional>

namespace py_runtime {

// Python mode was chosen: initialises the interpreter and its thread support when missing (an
// interpreter started here is left without holding its lock). Does nothing once the host's
// interpreter has begun to finalise or is gone: an interpreter is started only in a process
// where none has run. Never asks for the GIL: the caller holds libcalldeck's locks, and a
// thread that asks for it while the interpreter finalises is ended there.
void Prepare();

// The life of the running interpreter, for an object of it that libcalldeck keeps; false while
// no interpreter runs or it finalises, when the object must not be kept. Never asks for the GIL.
bool CurrentLife(unsigned long* life);

// With the GIL held: whether an object kept from that life belongs to the running interpreter.
bool IsCurrentLife(unsigned long life);

// Before a delivery takes the GIL: initialises missing thread support, with its INFO line.
void EnsureThreadSupport();

// One pass through the gate; false when the interpreter is missing or finalising, and the
// delivery must not touch Python. Holds no lock of its own while it is open.
class Entry {
public:
    Entry();
    ~Entry();
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    explicit operator bool() const { return open_; }

    // Once the delivery holds the GIL: registers, once per interpreter, the exit hook that closes
    // the gate. It is made here, by a thread that holds the GIL and none of libcalldeck's locks,
    // so the interpreter can end no thread that holds one for it.
    void HookExit();

private:
    bool open_;
};

// Waits while busy() answers true, until the gate has closed for the running interpreter: a
// shut-down that waits for a delivery of libcalldeck's own threads waits no more once the
// host's exit has begun. busy() runs with the gate's lock held; whoever makes it false calls
// Wake() afterwards.
void WaitWhileOpen(const std::function<bool()>& busy);
void Wake();

}  // namespace py_runtime
