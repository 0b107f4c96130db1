"""Runs a test body in a fresh interpreter that drives libcalldeck through calldeck_harness."""
import json
import os
import textwrap

import pytest

from calldeck_log import parse_log

HERE = os.path.dirname(os.path.abspath(__file__))
PRELUDE = "import sys\nsys.path.insert(0, %r)\nfrom calldeck_harness import *\n" % HERE


class Run:
    def __init__(self, proc, result):
        self.proc = proc
        self.result = result
        self.stdout = proc.stdout

    def __getitem__(self, key):
        return self.result[key]

    def console(self):
        """The console log lines as [level, message]."""
        return parse_log(self.stdout.splitlines())


@pytest.fixture
def run(child, tmp_path):
    """run(body, env=...) runs body after the harness prelude; gives its done(...) values."""

    def go(body, expect_ok=True, **kwargs):
        result_file = tmp_path / "result.json"
        if result_file.exists():
            result_file.unlink()
        env = dict(kwargs.pop("env", {}) or {})
        env["CALLDECK_RESULT"] = str(result_file)
        proc = child(PRELUDE + textwrap.dedent(body), env=env, **kwargs)
        if expect_ok:
            assert proc.returncode == 0, proc.stderr + proc.stdout
        result = json.loads(result_file.read_text()) if result_file.exists() else {}
        return Run(proc, result)

    go.home = child.home
    return go
