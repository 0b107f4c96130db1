"""Loading the capture engine library: the load lines, load.log, names that are missing, the
upload functions, and what every function gives while nothing is bound."""
import os

import pytest

LOADED = "LOAD brivo:libobs-brivo.so.0  code:(null)\n"
LOG_FOLDER = ("Library", "Application Support", "sorbel")

# Calls made before any load, and what each must give. The journal must stay empty: no call
# reaches the engine, also not from the growing-buffer functions.
UNBOUND = [
    ("sh.startup()", -1),
    ("sh.startup_chg_blogs('x')", -1),
    ("sh.shutdown()", None),
    ("sh.dump_source_info()", None),
    ("sh.pre_dev_test('x')", None),
    ("sh.start_mon_perf(3)", None),
    ("sh.query_cpu_load_rate()", 0),
    ("sh.query_upload_rate()", ""),
    ("sh.query_dns_ip_of_domain('example.org')", ""),
    ("sh.set_config_json('{}')", 0),
    ("sh.get_blog_path()", None),
    ("sh.list_video_devices()", None),
    ("sh.list_video_resolutions()", None),
    ("sh.list_audio_devices(1)", None),
    ("sh.list_traceable_window()", None),
    ("sh.create_image_source('a.png')", -1),
    ("sh.create_display(7)", -1),
    ("sh.load_oss()", 0),
    ("sh.oss_upload(*'abcdefghi')", None),
    ("sh.oss_abort('task')", None),
    ("sh.oss_query_progress('task')", -1),
    ("sh.oss_query_err_msg('task')", ""),
    ("sh.unload_oss()", None),
    ("sh.get_output_frame_func()", 0),
    ("sh.get_uid_source('alice')", 0),
    ("sh.take_obs_default_mic()", None),
    ("sh.drop_obs_default_mic()", None),
]

UNBOUND_LINES = ("get blog path error\nlist video devices error\nlist video resolutions error\n"
                 "list audio devices error\nlist traceable window error\nload ali-oss library error")


def log_path(home):
    return os.path.join(str(home), *LOG_FOLDER, "load.log")


def make_log_folder(home):
    os.makedirs(os.path.join(str(home), *LOG_FOLDER))


def test_unbound_defaults_before_load(stagehand):
    calls = ", ".join(f"lambda: {expr}" for expr, _ in UNBOUND)
    run = stagehand(f"""
        lib()  # the stand-in is in the process, but nothing is bound yet
        report({{"results": [c() for c in [{calls}]], "journal": journal()}})
    """)
    assert run.value["results"] == [expected for _, expected in UNBOUND]
    assert run.value["journal"] == []
    assert run.stdout == UNBOUND_LINES


def test_load_prints_and_logs_its_line_and_binds(stagehand):
    make_log_folder(stagehand.home)
    run = stagehand("""
        set_result("obs_brivo_startup", 5)
        report([sh.load(), sh.startup(), journal()])
    """)
    assert run.value == [0, 5, [["obs_brivo_startup", [""]]]]
    assert run.stdout == LOADED
    with open(log_path(stagehand.home)) as f:
        assert f.read() == LOADED


def test_load_binds_lazily(stagehand):
    # The variant holds a function that calls a symbol nobody defines: binding every function
    # at open time refuses it.
    run = stagehand("""
        import ctypes, os
        try:
            ctypes.CDLL("libobs-brivo.so.0", mode=os.RTLD_NOW)
            now = "opened"
        except OSError as error:
            now = str(error)
        report([now, sh.load(), sh.startup(), journal()])
    """, library="lazy")
    assert "capsim_symbol_nobody_defines" in run.value[0]
    assert run.value[1:] == [0, 0, [["obs_brivo_startup", [""]]]]


def test_every_load_rewrites_the_log(stagehand):
    make_log_folder(stagehand.home)
    with open(log_path(stagehand.home), "w") as f:
        f.write("an older and much longer text\n" * 10)
    run = stagehand("report([sh.load(), sh.load()])")
    assert run.value == [0, 0]
    assert run.stdout == LOADED * 2
    with open(log_path(stagehand.home)) as f:
        assert f.read() == LOADED


def test_library_missing(stagehand):
    make_log_folder(stagehand.home)
    run = stagehand("report([sh.load(), sh.startup(), sh.load_oss(), sh.get_output_frame_func()])",
                    library="none")
    assert run.value == [-1, -1, 0, 0]
    first, _, rest = run.stdout.partition("\n")
    assert first.startswith("LOAD brivo:libobs-brivo.so.0  code:libobs-brivo.so.0: cannot open shared object")
    assert rest == "load obs-brivo library errorload ali-oss library error"
    with open(log_path(stagehand.home)) as f:
        assert f.read() == first + "\n"


def test_missing_names_leave_only_their_slots_empty(stagehand):
    run = stagehand("""
        set_result("oss_query_progress", 12)
        report({
            "load": sh.load(),
            "missing": [sh.list_video_devices(), sh.get_output_frame_func()],
            "bound": [sh.startup(), sh.list_audio_devices(0)],
            "load_oss": sh.load_oss(),
            "upload": sh.oss_upload(*"abcdefghi"),
            "progress": sh.oss_query_progress("t"),
            "journal": [name for name, _ in journal()],
        })
    """, library="partial")
    assert run.value == {
        "load": 0,
        "missing": [None, 0],
        "bound": [0, ""],
        "load_oss": 0,
        "upload": None,
        # oss_upload calls nothing without oss_add_client, not even oss_start_upload
        "progress": 12,
        "journal": ["obs_brivo_startup", "obs_brivo_list_audio_devices", "oss_query_progress"],
    }
    assert run.stdout == (
        LOADED
        + "dlsym obs_brivo_list_video_devices errordlsym obs_brivo_get_denoise_level error"
        + "dlsym obs_brivo_get_output_frame_func error"
        + "list video devices error\n"
        + "dlsym oss_startup errordlsym oss_add_client error"
    )


def test_load_oss_binds_and_starts_the_upload_facility(stagehand):
    run = stagehand("report([sh.load(), sh.load_oss(), journal()])")
    assert run.value == [0, 1, [["oss_startup", []]]]


def deep_home(base, length):
    """A home folder path of exactly `length` characters below base, with its log folder."""
    parts, path = [], str(base)
    while len(path) + 1 + 200 < length:
        parts.append("d" * 200)
        path = os.path.join(path, parts[-1])
    home = path + "/" + "h" * (length - len(path) - 1)
    assert len(home) == length
    return home


@pytest.mark.parametrize("length, written", [(467, True), (468, False)])
def test_log_path_that_fits_its_buffer_or_not(stagehand, tmp_path, length, written):
    home = deep_home(tmp_path, length)
    make_log_folder(home)
    run = stagehand("report(sh.load())", home=home)
    assert run.value == 0
    assert run.stdout == LOADED
    folder = os.path.join(home, *LOG_FOLDER)
    # a path cut to fit would have made a file of another name in the same folder
    assert os.listdir(folder) == (["load.log"] if written else [])


def test_without_home_the_line_is_still_printed(stagehand):
    run = stagehand("report(sh.load())", env={"HOME": None})
    assert run.value == 0
    assert run.stdout == LOADED


def test_log_folder_is_never_created(stagehand):
    run = stagehand("report(sh.load())")
    assert run.value == 0
    assert run.stdout == LOADED
    assert os.listdir(str(stagehand.home)) == []
