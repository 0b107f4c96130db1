"""The host's environment at its worst: HOME unset, HOME longer than the path buffers (and than
the system's path limit), log folders that cannot be written. Both modules load, libcalldeck
sets up its log, events reach the host; nothing crashes, and no file appears anywhere but in
the log folder under HOME."""
import os

import pytest

SORBEL = os.path.join("Library", "Application Support", "sorbel")

BODY = """
    import os
    os.chdir(%r)  # a file written relative to the current folder would show up here
    listener = HostListener()
    start_call(listener.port)
    fire("onUserJoined", 3, 4)
    def joined():
        return [m["data"] for m in split_messages(listener.data())[0] if m["fn"] == "onUserJoined"]
    assert wait_for(lambda: {"uid": 3, "elapsed": 4} in joined())
    callshim.shutdown(1)
    done(cwd=os.listdir("."))
"""


def deep_folder(base, length):
    """A folder path of exactly length characters under base, made of names short enough for
    the system."""
    path = str(base)
    while len(path) + 1 + 200 < length:
        path = os.path.join(path, "d" * 200)
    return path + "/" + "h" * (length - len(path) - 1)


def files_under(folder):
    return sorted(os.path.relpath(os.path.join(root, name), folder)
                  for root, _, names in os.walk(folder) for name in names)


def unwritable_log_folders(home):
    """libcalldeck's rtclogs is a file, stagehand35's load.log a folder: neither log can open."""
    os.makedirs(os.path.join(home, SORBEL, "load.log"))
    open(os.path.join(home, SORBEL, "rtclogs"), "w").close()


@pytest.mark.parametrize("case", ["unset", "longer than the path buffers", "longer than PATH_MAX",
                                  "log folders unwritable"])
def test_both_modules_work_whatever_home_is(host, tmp_path, case):
    root = tmp_path / "root"
    cwd = tmp_path / "cwd"
    cwd.mkdir()
    if case == "unset":
        home = None
    elif case == "longer than the path buffers":
        home = deep_folder(root, 600)
        os.makedirs(os.path.join(home, SORBEL))
    elif case == "longer than PATH_MAX":
        home = str(root / ("h" * 250)) * 20  # never made: no system call takes it
    else:
        home = str(root / "home")
        unwritable_log_folders(home)
    before = files_under(tmp_path)
    r = host(BODY % str(cwd), env={"HOME": home}, timeout=120)
    assert r["cwd"] == []
    created = [f for f in files_under(tmp_path) if f not in before and not f.endswith("result.json")]
    if case == "longer than the path buffers":
        # libcalldeck's log path has no fixed buffer; stagehand35's load.log does not fit its own.
        (log,) = created
        assert os.path.dirname(os.path.join(str(tmp_path), log)) == os.path.join(home, SORBEL, "rtclogs")
    else:
        assert created == []


def test_failed_load_with_a_home_longer_than_path_max(child, tmp_path, lib_dir):
    empty = tmp_path / "empty"
    empty.mkdir()
    home = str(tmp_path / ("h" * 250)) * 20
    proc = child("""
        import callshim
        print(callshim.load(1), callshim.say_hi(), callshim.join_channel("", "r", "", 1))
    """, home=home, lib_dirs=[lib_dir], env={"LD_LIBRARY_PATH": str(empty)}, timeout=60)
    assert proc.returncode == 0, proc.stderr
    first, last = proc.stdout.splitlines()
    assert first.startswith("->RTC load Failed:") and first.endswith(", path:libcalldeck.so, dir:")
    assert last == "0 None -1"
