"""Uploads through the engine's upload functions, and the hand-off of the output function and
the RTC sources as address integers that deliver frames into the right source."""

SECRETS = ["bucket-1", "endpoint.example", "AKID-secret", "KEYSECRET", "sts-token",
           "task-7", "/tmp/video.mp4", "object/key.mp4", "callback-secret"]


def test_upload_passes_the_texts_and_shows_none_of_them(stagehand):
    run = stagehand(f"""
        sh.load()
        sh.load_oss()
        reset()
        set_result("oss_start_upload", 3)
        report([sh.oss_upload(*{SECRETS!r}), journal()])
    """)
    t = SECRETS
    assert run.value == [None, [["oss_add_client", t[:5]], ["oss_start_upload", [t[0]] + t[5:]]]]
    for secret in SECRETS:
        assert secret not in run.stdout and secret not in run.stderr


def test_upload_with_a_refused_text_starts_nothing(stagehand):
    run = stagehand(f"""
        sh.load()
        sh.load_oss()
        reset()
        report([sh.oss_upload(*{SECRETS[:8]!r}, None), sh.oss_upload(*{SECRETS[:8]!r}), journal()])
    """)
    assert run.value == [None, None, []]
    assert run.stdout.split("\n", 1)[1] == ("Py_oss_upload: parse value error\n"
                                            "Py_oss_upload: parse args error\n")
    for secret in SECRETS:
        assert secret not in run.stdout


def test_abort_unload_and_the_microphone(stagehand):
    run = stagehand("""
        sh.load()
        sh.load_oss()
        reset()
        report([sh.oss_abort("task-1"), sh.oss_abort(None), sh.unload_oss(),
                sh.take_obs_default_mic(), sh.drop_obs_default_mic(), journal()])
    """)
    assert run.value == [None, None, None, None, None,
                         [["oss_terminate_upload", ["task-1"]], ["oss_shutdown", []],
                          ["obs_brivo_take_obs_default_mic", []], ["obs_brivo_drop_obs_default_mic", []]]]
    assert run.stdout.split("\n", 1)[1] == "Py_oss_abort: parse value error\n"


def test_upload_queries_ask_the_engine_even_for_a_refused_task(stagehand):
    run = stagehand("""
        sh.load()
        sh.load_oss()
        reset()
        set_result("oss_query_progress", 2**40)
        set_text("oss_query_err_msg", "disk full")
        progress = [sh.oss_query_progress("t1"), sh.oss_query_progress(), sh.oss_query_progress(None)]
        messages = [sh.oss_query_err_msg("t1"), sh.oss_query_err_msg(7)]
        set_text("oss_query_err_msg", None)
        messages.append(sh.oss_query_err_msg("t2"))
        set_text("oss_query_err_msg", b"\\xff")
        messages.append(outcome(lambda: sh.oss_query_err_msg("t3")))
        report([progress, messages, journal()])
    """)
    progress, messages, seen = run.value
    assert progress == [2**40] * 3
    assert messages == ["disk full", "disk full", None, ["raised", "UnicodeDecodeError"]]
    assert seen == [["oss_query_progress", ["t1"]], ["oss_query_progress", [None]], ["oss_query_progress", [None]],
                    ["oss_query_err_msg", ["t1"]], ["oss_query_err_msg", [None]],
                    ["oss_query_err_msg", ["t2"]], ["oss_query_err_msg", ["t3"]]]
    assert run.stdout.split("\n", 1)[1] == ("Py_oss_query_progress: parse args error\n"
                                            "Py_oss_query_progress: parse value error\n"
                                            "Py_oss_query_err_msg: parse value error\n")


def test_upload_queries_before_load_oss(stagehand):
    run = stagehand("""
        sh.load()
        report([sh.oss_query_progress("t"), sh.oss_query_err_msg("t"), sh.oss_query_progress(), journal()])
    """)
    assert run.value == [-1, "", -1, []]


def test_rtc_source_addresses(stagehand):
    run = stagehand("""
        import ctypes
        sh.load()
        alice = add_rtc_source("alice")
        first = sh.get_uid_source("alice")
        again = sh.get_uid_source(b"alice")
        create = lib().obs_brivo_create_scene_source
        create.argtypes = [ctypes.c_uint, ctypes.c_char_p, ctypes.c_bool, ctypes.c_bool, ctypes.c_bool]
        create.restype = ctypes.c_bool
        created = create(sh.PY2C_SOURCE_TYPE_RTC, b"carol", False, False, False)
        carol = sh.get_uid_source("carol")
        unknown = sh.get_uid_source("nobody")
        refused = sh.get_uid_source(None)
        seen = journal()
        set_result("obs_brivo_get_rtc_source_addr", -16)
        set_result("obs_brivo_get_output_frame_func", -32)
        report([alice, first, again, created, carol, frame_count(carol), unknown, refused, seen,
                sh.get_uid_source("x"), sh.get_output_frame_func()])
    """)
    alice, first, again, created, carol, carol_frames, unknown, refused, seen, high_source, high_func = run.value
    assert alice != 0 and first == alice and again == alice
    assert created is True and carol not in (0, alice) and carol_frames == 0
    assert unknown == 0 and refused == 0
    assert [name for name, _ in seen].count("obs_brivo_get_rtc_source_addr") == 4  # None never asked
    assert run.stdout.split("\n", 1)[1] == "Py_get_uid_source: parse value error\n"
    assert (high_source, high_func) == (2**64 - 16, 2**64 - 32)  # unsigned, as the engine gave them


def test_output_function_delivers_a_frame_into_the_right_source(stagehand):
    run = stagehand("""
        import ctypes
        sh.load()
        alice, bob = add_rtc_source("alice"), add_rtc_source("bob")
        output = OutputFrameFunc(sh.get_output_frame_func())
        width, height, strides = 5, 3, [8, 4, 4]  # odd sizes and padded rows
        rows = [height, (height + 1) // 2, (height + 1) // 2]
        planes = [ctypes.create_string_buffer(bytes((p * 50 + i * 7) % 256 for i in range(s * r)))
                  for p, (s, r) in enumerate(zip(strides, rows))]
        frame = SourceFrame()
        for p in range(3):
            frame.planes[p] = ctypes.addressof(planes[p])
            frame.line_sizes[p] = strides[p]
        frame.width, frame.height, frame.format, frame.timestamp = width, height, 1, 123456789
        frame.full_range, frame.color_range_min[0], frame.color_range_max[0] = False, 16 / 255, 235 / 255
        expected = i420_checksum([bytes(b.raw) for b in planes], strides, width, height)
        output(sh.get_uid_source("bob"), ctypes.byref(frame))
        for b in planes:  # the planes belong to the caller: the engine must have its own copy
            ctypes.memset(b, 0xEE, len(b.raw))
        output(12345, ctypes.byref(frame))  # no source at that address
        report({
            "size": ctypes.sizeof(SourceFrame),
            "counts": [frame_count(alice), frame_count(bob), stray_frames()],
            "checksum": [last_checksum(bob), expected],
            "record": last_record(bob) == bytes(frame),
            "alice_record": last_record(alice),
        })
    """)
    assert run.value == {"size": 232, "counts": [0, 1, 1], "checksum": [run.value["checksum"][1]] * 2,
                         "record": True, "alice_record": None}
