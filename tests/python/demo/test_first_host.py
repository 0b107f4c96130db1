"""The first host of README.md: the README shows examples/first_host.py whole, and the file runs
as it stands against the stand-ins, from the join to the shut-down."""
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
FIRST_HOST = os.path.join(ROOT, "examples", "first_host.py")


def test_the_readme_shows_the_first_host_whole():
    with open(FIRST_HOST, encoding="utf-8") as f:
        lines = f.read().splitlines()
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    block = "\n".join("    " + line if line else "" for line in lines)
    assert "\n\n" + block + "\n\n" in readme


def test_the_first_host_runs_a_call(tmp_path, lib_dir):
    env = dict(os.environ, HOME=str(tmp_path), PYTHONPATH=lib_dir, LD_LIBRARY_PATH=lib_dir)
    r = subprocess.run([sys.executable, FIRST_HOST], env=env, capture_output=True, text=True,
                       timeout=60)
    assert r.returncode == 0, r.stdout + r.stderr
    assert r.stderr == ""
    host_lines = [line for line in r.stdout.splitlines() if line.startswith(("joined ", "user "))]
    assert host_lines == ["joined my-channel as 1000", "user 1000 sends 640 x 360"]
