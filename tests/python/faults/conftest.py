"""The `host` fixture: runs a body after host_harness in a fresh interpreter with its own HOME
and gives back the process and what the body handed to done()."""
import json
import os
import subprocess
import sys
import textwrap

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
# The libcalldeck suite's log parser and harness serve here too.
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "calldeck"))
from calldeck_log import LINE  # noqa: E402

PRELUDE = "import sys\nsys.path.insert(0, %r)\nfrom host_harness import *\n" % HERE
# The libcalldeck suite's harness alone (its controls and done()) and callshim: the atexit module
# is not imported yet, as in a host that never imported it.
BARE_PRELUDE = "import sys\nsys.path.insert(0, %r)\nfrom calldeck_harness import *\nimport callshim\n" % (
    os.path.join(os.path.dirname(HERE), "calldeck"))


class Run:
    def __init__(self, proc, result):
        self.proc = proc
        self.returncode = proc.returncode
        self.stdout = proc.stdout
        self.stderr = proc.stderr
        self.result = result

    def __getitem__(self, key):
        return self.result[key]

    def warnings(self):
        """The messages of the native log's WARN lines among what the child wrote on stdout."""
        lines = (LINE.match(line) for line in self.stdout.splitlines())
        return [m.group(2) for m in lines if m and m.group(1) == "WARN"]


def _text(output):
    # What a timed-out child wrote comes as bytes, whatever the run's text mode.
    if isinstance(output, bytes):
        return output.decode("utf-8", "replace")
    return output or ""


@pytest.fixture
def host(child, tmp_path):
    """host(body, returncode=0, bare=False, **run_child options) -> Run; fails when the child's
    exit status is not returncode, or when it has not ended within the timeout, with what it
    wrote till then (where it hangs). bare: the body comes after BARE_PRELUDE, not host_harness."""
    result_file = tmp_path / "result.json"

    def run(body, returncode=0, bare=False, **kwargs):
        if result_file.exists():
            result_file.unlink()
        env = dict(kwargs.pop("env", {}) or {})
        env["CALLDECK_RESULT"] = str(result_file)
        try:
            proc = child((BARE_PRELUDE if bare else PRELUDE) + textwrap.dedent(body), env=env, **kwargs)
            hang = None
        except subprocess.TimeoutExpired as timed_out:
            hang = timed_out
        if hang is not None:
            pytest.fail("no end within %ss\nstdout:\n%s\nstderr:\n%s" % (
                hang.timeout, _text(hang.stdout)[-3000:], _text(hang.stderr)[-3000:]))
        assert proc.returncode == returncode, proc.stderr[-3000:] + proc.stdout[-3000:]
        result = json.loads(result_file.read_text()) if result_file.exists() else {}
        return Run(proc, result)

    run.home = child.home
    return run
