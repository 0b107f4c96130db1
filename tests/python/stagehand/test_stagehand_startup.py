"""Start-up, shut-down, the diagnostic queries, and the host's local text log."""
import os

# call, programmed results, result, engine calls seen
FORWARDED = [
    ("sh.startup()", {"obs_brivo_startup": 4}, 4, [["obs_brivo_startup", [""]]]),
    ("sh.startup_chg_blogs('blog-x')", {}, 0, [["obs_brivo_startup", ["blog-x"]]]),
    ("sh.shutdown()", {}, None, [["obs_brivo_shutdown", []]]),
    ("sh.dump_source_info()", {}, None, [["obs_brivo_dump_source_info", []]]),
    ("sh.pre_dev_test('probe')", {}, None, [["obs_brivo_pre_dev_test", ["probe"]]]),
    ("sh.start_mon_perf(250)", {}, None, [["obs_brivo_start_mon_perf", [250]]]),
    ("sh.query_cpu_load_rate()", {"obs_brivo_query_cpu_load_rate": 2**40 + 3}, 2**40 + 3,
     [["obs_brivo_query_cpu_load_rate", []]]),
    ("sh.query_cpu_load_rate()", {"obs_brivo_query_cpu_load_rate": -2}, -2, [["obs_brivo_query_cpu_load_rate", []]]),
    ("sh.set_config_json('{\"a\": 1}')", {}, 1, [["obs_brivo_set_config_json", ['{"a": 1}']]]),
    ("sh.set_config_json('{}')", {"obs_brivo_set_config_json": 0}, 0, [["obs_brivo_set_config_json", ["{}"]]]),
    ("sh.get_blog_path()", {}, "", [["obs_brivo_get_blog_path", ["ADDR", 512]]]),
    ("sh.query_upload_rate()", {"obs_brivo_query_upload_bytes_rate": -9}, "",
     [["obs_brivo_query_upload_bytes_rate", ["ADDR", 16]]]),
    ("sh.query_dns_ip_of_domain('example.org')", {}, "",
     [["obs_brivo_query_dns_of_domain", ["example.org", "ADDR", 4096]]]),
    ("sh.get_file_size(sys.executable)", {}, 0, []),  # an existing, non-empty file
    ("sh.shutdown_machine()", {}, None, []),
]


def test_functions_reach_their_engine_call(stagehand):
    code = ", ".join(f"(lambda: {call}, {programs!r})" for call, programs, _, _ in FORWARDED)
    run = stagehand(f"""
        sh.load()
        results = []
        for call, programs in [{code}]:
            reset()
            for fn, value in programs.items():
                set_result(fn, value)
            result = call()
            results.append([result, journal()])
        report(results)
    """)
    for (call, _, result, seen), got in zip(FORWARDED, run.value):
        assert [got[0], masked(got[1], seen)] == [result, seen], call


def masked(got, expected):
    """The journal with the arguments that are buffers (any address) shown as "ADDR"."""
    if len(got) != len(expected):
        return got
    return [[name, ["ADDR" if e == "ADDR" and isinstance(a, int) else a for a, e in zip(args, want)]
             if len(args) == len(want) else args]
            for (name, args), (_, want) in zip(got, expected)]

def test_refused_texts(stagehand):
    run = stagehand("""
        sh.load()
        report([[sh.startup_chg_blogs(None), sh.pre_dev_test(None), sh.set_config_json(None),
                 sh.get_file_size(None), sh.query_dns_ip_of_domain(None)], journal()])
    """)
    assert run.value == [[-1, None, 0, 0, ""], []]
    assert run.stdout.split("\n", 1)[1] == (
        "Py_startup_chg_blogs: parse value error\nPy_pre_dev_test: parse value error\n"
        "Py_set_config_json: parse value error\nPy_get_file_size: parse value error\n"
        "Py_query_dns_ip_of_domain: parse value error\n")


def test_local_text_log(stagehand, tmp_path):
    first, second = tmp_path / "first.log", tmp_path / "second.log"
    first.write_text("kept\n")
    missing = tmp_path / "no-folder" / "x.log"
    run = stagehand(f"""
        steps = [
            sh.log_fwriteln("before any set-up"),
            sh.setup_local_log_file({str(first)!r}),
            sh.log_fwriteln("one"),
            sh.log_fwriteln(""),
            sh.log_fwriteln("%s%n%x %d"),
            sh.setup_local_log_file(None),      # refused: the open log stays open
            sh.log_fwriteln(b"bytes \\xff as they are"),
            sh.setup_local_log_file({str(second)!r}),
            sh.log_fwriteln("two"),
            sh.log_fwriteln(None),
            sh.setup_local_log_file({str(missing)!r}),
            sh.log_fwriteln("lost"),
            sh.setup_local_log_file({str(second)!r}),
            sh.log_fwriteln("three"),
            sh.setup_local_log_file("/dev/full"),
            sh.log_fwriteln("x"),               # the flush fails: nothing was written
            sh.free_local_log_file(),
            sh.free_local_log_file(),
            sh.log_fwriteln("after"),
        ]
        report(steps)
    """)
    assert run.value == [0, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, None, None, 0]
    assert first.read_bytes() == b"kept\none\n\n%s%n%x %d\nbytes \xff as they are\n"
    assert second.read_bytes() == b"two\nthree\n"
    assert not os.path.exists(missing)
    assert run.stdout == ("Py_setup_local_log_file: parse value error\n"
                          "Py_log_fwrite: parse value error\n")


def test_local_text_log_is_on_disk_at_each_line_and_a_new_set_up_closes_the_old_file(stagehand, tmp_path):
    first, second = (os.path.realpath(tmp_path / name) for name in ("first.log", "second.log"))
    run = stagehand(f"""
        import os
        def is_open(path):
            fds = "/proc/self/fd"
            return any(os.path.realpath(os.path.join(fds, fd)) == path for fd in os.listdir(fds))
        def on_disk(path):
            with open(path) as f:
                return f.read()
        sh.setup_local_log_file({first!r})
        sh.log_fwriteln("one")
        seen = [on_disk({first!r}), is_open({first!r})]
        sh.setup_local_log_file({second!r})
        sh.log_fwriteln("two")
        seen += [on_disk({second!r}), is_open({first!r}), is_open({second!r})]
        report(seen)
    """)
    assert run.value == ["one\n", True, "two\n", False, True]


def test_shutdown_machine_only_prints_its_line(stagehand):
    run = stagehand("""
        sh.load()
        report([sh.shutdown_machine(), sh.shutdown_machine(1, "extra"), journal()])
    """)
    assert run.value == [None, None, []]
    assert run.stdout.split("\n", 1)[1] == "obs_brivo_get_audio_boost() not implemented on OSX" * 2
