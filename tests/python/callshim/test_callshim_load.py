"""load: opening libcalldeck by its bare file name, binding its names, the failure report."""
import os
import shutil

import pytest

from callshim_support import PRELUDE, other_lines, results

TAIL = os.path.join("Library", "Application Support", "sorbel")
LOAD_LOG_TAIL = "/Library/Application Support/sorbel/rtc_load.log"

# The loader's error text for the same attempt, read by ctypes after the module's own attempt.
LOAD_AND_REPORT = r'''
report(callshim.load(1))
try:
    ctypes.CDLL("libcalldeck.so")
    report("opened")
except OSError as error:
    report(str(error))
'''


def make_home(base, length):
    """A home folder whose path is exactly length characters long."""
    home = str(base)
    while len(home) < length:
        home = os.path.join(home, "h" * min(200, length - len(home) - 1))
    assert len(home) == length
    os.makedirs(home, exist_ok=True)
    return home


def test_failure_with_the_sorbel_folder_writes_the_load_log(nolib):
    folder = nolib.home / TAIL
    folder.mkdir(parents=True)
    (folder / "rtc_load.log").write_text("an older report\nof two lines\n")
    proc = nolib(LOAD_AND_REPORT)
    loaded, error = results(proc)
    path = str(nolib.home) + LOAD_LOG_TAIL
    assert loaded == 0
    assert "libcalldeck.so" in error
    assert other_lines(proc) == ["open dir OK:" + path,
                                 "->RTC load Failed:%s, path:libcalldeck.so, dir:%s" % (error, path)]
    assert (folder / "rtc_load.log").read_text() == "RTC load Failed:%s\n" % error


def test_failure_without_the_sorbel_folder_creates_nothing(nolib):
    proc = nolib(LOAD_AND_REPORT)
    loaded, error = results(proc)
    assert loaded == 0
    assert other_lines(proc) == ["->RTC load Failed:%s, path:libcalldeck.so, dir:%s%s"
                                 % (error, nolib.home, LOAD_LOG_TAIL)]
    assert os.listdir(nolib.home) == []


@pytest.mark.parametrize("home_length, written", [(463, True), (464, False)])
def test_a_home_folder_too_long_for_the_path_skips_the_load_log(nolib, tmp_path, home_length, written):
    home = make_home(tmp_path / "long", home_length)
    os.makedirs(os.path.join(home, TAIL))
    proc = nolib(LOAD_AND_REPORT, env={"HOME": home})
    loaded, error = results(proc)
    path = home + LOAD_LOG_TAIL if written else ""
    assert loaded == 0
    assert other_lines(proc)[-1] == "->RTC load Failed:%s, path:libcalldeck.so, dir:%s" % (error, path)
    assert os.path.exists(home + LOAD_LOG_TAIL) == written
    assert len(other_lines(proc)) == (2 if written else 1)


def test_failure_without_home_still_prints_the_report(nolib):
    proc = nolib(LOAD_AND_REPORT, env={"HOME": None})
    loaded, error = results(proc)
    assert loaded == 0
    assert other_lines(proc) == ["->RTC load Failed:%s, path:libcalldeck.so, dir:" % error]


def test_a_later_load_succeeds_once_the_library_can_be_found(nolib, lib_dir):
    full = os.path.join(lib_dir, "testlibs", "full", "libcalldeck.so")
    proc = nolib(r'''
report(callshim.load(1))
shutil.copy(%r, %r)
load_deck()
report(callshim.join_channel("t", "c", "i", 1))
report(journal())
''' % (full, str(nolib.search_dir)))
    assert results(proc) == [0, 5, ['agora_join_channel("t","c","i",1)']]


def test_load_binds_lazily(child, lib_dir):
    # The variant holds a function that calls a symbol nobody defines: binding every function
    # at open time refuses it.
    proc = child(PRELUDE + r'''
import os
try:
    ctypes.CDLL("libcalldeck.so", mode=os.RTLD_NOW)
    report("opened")
except OSError as error:
    report(str(error))
load_deck()
report(callshim.join_channel("t", "c", "i", 1))
report(journal())
''', lib_dirs=[os.path.join(lib_dir, "testlibs", "lazy"), lib_dir])
    now, joined, calls = results(proc)
    assert "fakedeck_symbol_nobody_defines" in now
    assert (joined, calls) == (5, ['agora_join_channel("t","c","i",1)'])


def test_load_sets_up_logging_each_time_with_verbose_only_for_1(fake):
    proc = fake(r'''
load_deck(1)
report(callshim.load(5))
report(callshim.load(1))
report(take_journal())
''')
    assert results(proc) == [1, 1, ["force_log(false)", "force_log(true)"]]


@pytest.mark.parametrize("arguments", ["", "'1'", "1, 2", "None"])
def test_load_with_a_bad_argument_loads_nothing(fake, arguments):
    proc = fake(r'''
report(callshim.load(%s))
report(callshim.leave_channel())
load_deck()
report(callshim.leave_channel())
''' % arguments)
    assert results(proc) == [0, -1, 6]


def test_a_partial_library_binds_what_it_exports(partial):
    proc = partial(r'''
load_deck()
deck.fakedeck_set_result(b"agora_set_device", 0)
callable_ = lambda *args: None
before = sys.getrefcount(callable_)
report([callshim.join_channel("t", "c", "", 9), callshim.leave_channel(), callshim.init("app", 0),
        callshim.set_device("d", 1), callshim.is_audio_device_mute(1), callshim.shutdown(0),
        callshim.enum_device(0), callshim.register_callback([["onUserJoined", callable_]]),
        sys.getrefcount(callable_) - before])
report(journal())
''')
    assert results(proc) == [
        [5, -1, 0, 0, 0, None, "", None, 0],
        ['agora_join_channel("t","c",null,9)', 'agora_set_device("d",1)', "agora_shutdown(false)"],
    ]
