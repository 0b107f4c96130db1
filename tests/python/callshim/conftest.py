"""Fixtures of the callshim suites: child interpreters that find the stand-in libcalldeck
(recording every call), the partial one, the real one, or none at all."""
import os

import pytest

from callshim_support import PRELUDE, REAL_PRELUDE


def _runner(child, lib_dirs, env=None):
    def run(code, **kwargs):
        kwargs.setdefault("lib_dirs", lib_dirs)
        if env:
            kwargs["env"] = dict(env, **kwargs.get("env", {}))
        return child(PRELUDE + code, **kwargs)
    run.home = child.home
    return run


@pytest.fixture
def fake(child, lib_dir):
    """A child whose loader finds the recording stand-in libcalldeck first."""
    return _runner(child, [os.path.join(lib_dir, "testlibs", "full"), lib_dir])


@pytest.fixture
def partial(child, lib_dir):
    """A child whose loader finds the stand-in that exports only a few names."""
    return _runner(child, [os.path.join(lib_dir, "testlibs", "partial"), lib_dir])


@pytest.fixture
def nolib(child, lib_dir, tmp_path):
    """A child whose loader finds no libcalldeck: its search path is an empty folder."""
    empty = tmp_path / "empty"
    empty.mkdir()
    run = _runner(child, [lib_dir], env={"LD_LIBRARY_PATH": str(empty)})
    run.search_dir = empty
    return run


@pytest.fixture
def real(child, lib_dir):
    """A child whose loader finds the real libcalldeck with the simulated engine, with libcalldeck's
    test harness (the engine journal, the RTC log, a listener) imported as h."""
    harness = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "calldeck")
    runner = _runner(child, [lib_dir])
    return lambda code, **kwargs: runner(REAL_PRELUDE % harness + code, **kwargs)
