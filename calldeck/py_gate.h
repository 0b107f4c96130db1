// The gate through which every Python delivery passes, and the exit hook that closes it.
//
// The gate serves one interpreter life at a time (py_runtime). It opens for a life once that
// interpreter has made a call of libcalldeck (a registration, or a start-up in Python mode),
// which it can make only once it is whole, and it closes for that life when the interpreter's
// exit begins (the exit hook, one of the interpreter's atexit handlers) or when a delivery finds
// the interpreter finalising or gone; only a later life opens it again. While it is closed no
// engine thread enters the interpreter. The exit gives the deliveries inside up to 3 seconds to
// finish; one still inside after that is left running, and ends with its thread if it asks for
// the GIL again once the interpreter finalises.
//
// The gate's count of deliveries is the process's own: a child forked without exec starts with
// none inside.
#pragma once

namespace py_gate {

// With the GIL held, in the interpreter of that life: opens the gate for it, unless the exit has
// closed it for that life already.
void Open(unsigned long life);

// With the GIL held, in the interpreter of that life: registers the exit hook with its atexit,
// once per life. Registered at the first start-up in Python mode, the hook runs after the host's
// exit handlers registered later, so that those still get their deliveries.
void HookExit(unsigned long life);

// One pass of a delivery; false when the gate is closed, and the delivery must not touch
// Python. Holds no lock of its own while it is open.
class Entry {
public:
    Entry();
    ~Entry();
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    explicit operator bool() const { return open_; }

private:
    bool open_ = false;
    unsigned long life_ = 0;
};

// Whether Python delivery is closed: the gate is closed, or the interpreter finalises or is gone.
// A wait of libcalldeck's for a delivery ends then.
bool Closed();

// Whether deliveries that an exit did not wait for are still inside a callable, of this life or
// an earlier one: a shut-down must not wait for them.
bool LeftRunning();

}  // namespace py_gate
