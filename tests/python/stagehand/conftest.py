"""The `stagehand` fixture: runs a snippet in a fresh interpreter (temporary HOME) with
stagehand35 imported as `sh` and the stand-in controls of capsim_ctl at hand, and gives back
what the module printed and what the snippet reported."""
import json
import os
import textwrap

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))

PREAMBLE = """\
import sys
sys.path.insert(0, {here!r})
from capsim_ctl import *
import stagehand35 as sh
"""


class Run:
    def __init__(self, proc, report_path):
        self.stdout = proc.stdout
        self.stderr = proc.stderr
        self.returncode = proc.returncode
        self.value = None
        if os.path.exists(report_path):
            with open(report_path) as f:
                self.value = json.load(f)


@pytest.fixture
def stagehand(child, tmp_path, lib_dir):
    """stagehand(code, library="full" | "partial" | "lazy" | "none", env=...) -> Run."""
    report_path = str(tmp_path / "report.json")
    empty_dir = tmp_path / "no-library"
    empty_dir.mkdir()

    def run(code, library="full", env=None, **kwargs):
        env = dict(env or {})
        env["STAGEHAND_REPORT"] = report_path
        if library in ("partial", "lazy"):
            kwargs["lib_dirs"] = [os.path.join(lib_dir, library), lib_dir]
        elif library == "none":
            env["LD_LIBRARY_PATH"] = str(empty_dir)
        if os.path.exists(report_path):
            os.remove(report_path)
        proc = child(PREAMBLE.format(here=HERE) + textwrap.dedent(code), env=env, **kwargs)
        result = Run(proc, report_path)
        assert proc.returncode == 0, proc.stderr
        return result

    run.home = child.home
    return run
