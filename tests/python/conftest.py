"""Fixtures shared by the Python suites: where the built libraries are, and a fresh child
interpreter for cases that need their own process (the loader reads LD_LIBRARY_PATH at start,
and the modules keep process-wide singletons)."""
import os
import subprocess
import sys
import textwrap

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LIB_DIR = os.environ.get("CALLDECK_LIB_DIR", os.path.join(ROOT, "build", "lib"))


@pytest.fixture
def lib_dir():
    return LIB_DIR


def run_child(code, home=None, env=None, timeout=60, lib_dirs=None):
    """Runs a Python snippet in a fresh /usr/bin/python3 with the built libraries on its paths.
    Returns the finished process (stdout, stderr, returncode)."""
    child_env = dict(os.environ)
    dirs = os.pathsep.join(lib_dirs if lib_dirs is not None else [LIB_DIR])
    child_env["LD_LIBRARY_PATH"] = dirs
    child_env["PYTHONPATH"] = os.pathsep.join([dirs, os.path.dirname(os.path.abspath(__file__))])
    if home is not None:
        child_env["HOME"] = str(home)
    if env:
        for key, value in env.items():
            if value is None:
                child_env.pop(key, None)
            else:
                child_env[key] = value
    return subprocess.run([sys.executable, "-c", textwrap.dedent(code)], env=child_env,
                          capture_output=True, text=True, timeout=timeout)


@pytest.fixture
def child(tmp_path):
    """run_child with HOME pointed at a fresh temporary folder."""
    home = tmp_path / "home"
    home.mkdir()

    def run(code, **kwargs):
        kwargs.setdefault("home", home)
        return run_child(code, **kwargs)

    run.home = home
    return run
