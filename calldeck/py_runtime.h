// The host interpreter as libcalldeck's engine threads use it: making sure it exists, and the
// gate through which every Python delivery passes. The gate closes for good when the
// interpreter begins to finalise (a host that exits without shutting the engine down): from
// then on no engine thread enters the interpreter, and deliveries already inside get up to 3
// seconds to finish first; one that is still inside after that is left running, and ends with
// its thread if it asks for the GIL again once the interpreter finalises.
#pragma once

namespace py_runtime {

// Python mode was chosen: initialises the interpreter and its thread support when missing (an
// interpreter started here is left without holding its lock) and, once per process, registers
// the exit hook that closes the gate. Does nothing once the host's interpreter has begun to
// finalise or is gone: an interpreter is started only in a process where none has run.
void Prepare();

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

private:
    bool open_;
};

}  // namespace py_runtime
