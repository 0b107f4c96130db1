// The gate through which every Python delivery passes, the lives it serves, and the exit hook
// that closes it.
//
// The rules:
// - The gate serves one interpreter life at a time (py_runtime), in one of these phases: none
//   (no life), opening (a call is registering the life's exit hook), open (deliveries of that
//   life may enter), exiting (the exit hook has run and waits for the deliveries inside), ending
//   (the interpreter's exit handlers have all run; it is about to finalise).
// - Only a call's work with the GIL opens the gate, and only together with that life's exit
//   hook, at the first call of the life (a registration or a start-up in Python mode). When the
//   hook cannot be registered the gate stays closed, and the next call tries again.
// - A delivery enters only an open gate of a running interpreter, and counts inside its life
//   until it has let the GIL go. One that finds the interpreter finalising or gone closes it.
// - The exit hook is one of the interpreter's atexit handlers. It closes the gate and waits up to
//   3 seconds for the deliveries inside; one still inside after that is left running, and ends
//   with its thread if it asks for the GIL again once the interpreter finalises. When the exit
//   handlers have all run, the interpreter frees them, and with them the hook's object: a hook
//   registered during that walk (by an exit handler) never runs, so that end closes the gate and
//   waits in its place. Either way the gate is then ending.
// - While exiting, a call keeps nothing and asks for no GIL. While ending, a call waits without
//   the GIL until the life is over, so that no wait for the GIL begins in a life that is about to
//   finalise and lasts into the next one.
// - A life is over when its mark ends as the interpreter finalises, when a call or a delivery
//   finds the interpreter finalising or gone, or 200 ms after its exit handlers have run (an
//   interpreter that ran them and went on, or whose mark outlived it). The gate then serves no
//   life, and the next call gives the running interpreter a life, new or its own again.
// - An exit waits only for its own life's deliveries. Those it left running, and those of any
//   earlier life, are left behind: no later opening's exit or shut-down waits for them.
// - A child forked without exec starts with no delivery inside and none left behind; no call is
//   opening the gate there. A delivery that forked, going on in the child, counts nowhere there.
#pragma once

namespace py_gate {

// What a call without the GIL may keep for the running interpreter.
enum class ForCall {
    kKept,     // the gate is open for *life: keep things for it, no GIL needed
    kNothing,  // keep nothing: no interpreter runs, or the life's exit is under way
    kOpen,     // the gate serves no life: the call's work with the GIL opens it
};

// Without the GIL; waits while the served life is ending.
ForCall Lookup(unsigned long* life);

// With the GIL held, in the main interpreter, whose mark carries marked (0: none). kKept with
// *life when the gate serves that life already, or a call is opening it; kNothing while that
// life's exit is under way; kOpen with *life the life this call opens the gate for (a new one
// when marked is 0), which it ends with Opened.
ForCall Claim(unsigned long marked, unsigned long* life);

// With the GIL held, after Claim gave kOpen: registers the life's exit hook and opens the gate,
// or leaves it closed when the hook could not be registered. Gives whether it opened.
bool Open(unsigned long life);

// The claim of life given up before the hook was registered (its mark could not be set).
void GiveUp(unsigned long life);

// The life's mark ended as its interpreter finalised.
void LifeOver(unsigned long life);

// No interpreter runs: no life is served.
void NoInterpreter();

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
    unsigned long opening_ = 0;
    unsigned long forks_ = 0;
};

// Whether Python delivery is closed: the gate is not open, or the interpreter finalises or is
// gone. A wait of libcalldeck's for a delivery ends then.
bool Closed();

// Whether deliveries are left behind: by an earlier life, or by this life's exit. A shut-down
// must not let the engine wait for them.
bool LeftRunning();

// The gate's current opening, counted from the first; a delivery of an earlier one was left
// behind.
unsigned long CurrentOpening();
bool IsCurrentOpening(unsigned long opening);

// Waits until no delivery of the served life is inside, but one on this thread, or until the
// gate closes.
void WaitForOwnDeliveries();

}  // namespace py_gate
