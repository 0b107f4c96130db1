"""What the callshim suites share: the helpers every child starts with and how a test reads
back what the child reported."""
import json

# Helpers every child starts with: the module, the stand-in's journal and a way to report values.
PRELUDE = r'''
import ctypes, json, shutil, sys
import callshim
deck = None

def load_deck(verbose=1):
    global deck
    assert callshim.load(verbose) == 1
    deck = ctypes.CDLL("libcalldeck.so")
    deck.fakedeck_set_result.argtypes = [ctypes.c_char_p, ctypes.c_longlong]
    deck.fakedeck_reset()

def journal():
    size = deck.fakedeck_journal(None, 0)
    buf = ctypes.create_string_buffer(size + 1)
    deck.fakedeck_journal(buf, size + 1)
    return buf.value.decode().splitlines()

def take_journal():
    lines = journal()
    deck.fakedeck_reset()
    return lines

# Reports go to standard error: the libraries' own lines share standard output, and a C buffer
# flushed in the middle of one of their lines would split a report line there.
def report(value):
    sys.stderr.write("RESULT " + json.dumps(value) + "\n")
    sys.stderr.flush()
'''

# After PRELUDE, for the real libcalldeck: its own test harness, from its suite's folder.
REAL_PRELUDE = r'''
sys.path.insert(0, %r)
import threading, time
import calldeck_harness as h
'''


def results(proc):
    """The values a child reported, in order; fails with the child's output if it crashed."""
    assert proc.returncode == 0, proc.stdout + proc.stderr
    return [json.loads(line[len("RESULT "):]) for line in proc.stderr.splitlines()
            if line.startswith("RESULT ")]


def other_lines(proc):
    """What the child printed besides its reports: the module's own lines on standard output."""
    return proc.stdout.splitlines()
