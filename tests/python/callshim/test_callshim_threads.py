"""The interpreter lock is released around each native call, and syncMtx lets one native call
run at a time."""
from callshim_support import results

# Waits, with a bound, until n calls of the held function are waiting in the stand-in. The polling
# runs Python code, so it can only make progress while the held call has the lock released.
WAIT_HELD = r'''
import threading, time
def wait_held(n):
    deadline = time.monotonic() + 10
    while deck.fakedeck_waiting() != n:
        assert time.monotonic() < deadline, "the held call never arrived"
        time.sleep(0.001)
'''


def test_other_python_threads_run_while_a_native_call_waits(fake):
    proc = fake(WAIT_HELD + r'''
load_deck()
deck.fakedeck_hold(b"agora_leave_channel")
out = []
worker = threading.Thread(target=lambda: out.append(callshim.leave_channel()))
worker.start()
wait_held(1)
counted = sum(range(100000))  # Python work on this thread while the call is held
deck.fakedeck_release()
worker.join(10)
report([out, counted, journal()])
''', timeout=30)
    assert results(proc) == [[[6], 4999950000, ["agora_leave_channel()"]]]


def test_one_native_call_at_a_time(fake):
    proc = fake(WAIT_HELD + r'''
load_deck()
deck.fakedeck_hold(b"agora_leave_channel")
out = []
first = threading.Thread(target=lambda: out.append(callshim.leave_channel()))
first.start()
wait_held(1)
others = [threading.Thread(target=lambda: out.append(callshim.join_channel("t", "c", "i", 1)))
          for _ in range(4)]
for thread in others:
    thread.start()
time.sleep(0.2)
entered_while_held = journal()
deck.fakedeck_release()
for thread in [first] + others:
    thread.join(10)
report([entered_while_held, sorted(out), deck.fakedeck_max_inside(), len(journal())])
''', timeout=30)
    assert results(proc) == [[["agora_leave_channel()"], [5, 5, 5, 5, 6], 1, 5]]
