"""The small Python programs: the CPU benchmark, the free-port search, the DNS lookup and the
network-monitor calls, against real sockets and the monitor stand-in (build/lib/monitor)."""
import os
import socket

import pytest

# A text that would run code if it were pasted into a program's source.
HOSTILE = "a'b\"c\\d\ne\r\n'''\"\"\"; import builtins; builtins.INJECTED = 1 #\\"

NO_INJECTION = "import builtins; injected = hasattr(builtins, 'INJECTED')\n"


# --- the benchmark ---------------------------------------------------------------------------

PYSTONE_CASES = [
    # stand-in test.pystone source (None: the module is absent), text returned, values reported
    (None, "-1.000000,-1.000000", [-1.0, -1.0]),
    ("def pystones(loops):\n    calls.append(loops)\n    return (1.5, 40000.25)\n",
     "1.500000,40000.250000", [1.5, 40000.25]),
    ("def pystones(loops):\n    return (3, 7)\n", "3.000000,7.000000", [3.0, 7.0]),
    ("def pystones(loops):\n    return (2.5, 'fast')\n", "2.500000,-1.000000", [2.5, -1.0]),
    ("def pystones(loops):\n    return (None, 2.0)\n", "-1.000000,2.000000", [-1.0, 2.0]),
    ("def pystones(loops):\n    return (1e300, 0.5)\n", f"{1e300:f},0.500000", [None, 0.5]),  # too big for a float
    ("", "-1.000000,-1.000000", [-1.0, -1.0]),
    ("pystones = 3\n", "-1.000000,-1.000000", [-1.0, -1.0]),
    ("def pystones(loops):\n    raise RuntimeError('slow')\n", "-1.000000,-1.000000", [-1.0, -1.0]),
    ("def pystones(loops):\n    raise SystemExit(2)\n", "-1.000000,-1.000000", [-1.0, -1.0]),
    ("def pystones(loops):\n    return (1.0, 2.0, 3.0)\n", "-1.000000,-1.000000", [-1.0, -1.0]),
    ("def pystones(loops):\n    return [1.0, 2.0]\n", "-1.000000,-1.000000", [-1.0, -1.0]),
    ("raise ImportError('broken')\n", "-1.000000,-1.000000", [-1.0, -1.0]),
]


@pytest.mark.parametrize("source, text, reported", PYSTONE_CASES)
def test_benchmark_reports_to_the_engine_and_returns_both_values(stagehand, tmp_path, source, text, reported):
    standin = tmp_path / "pystone"
    standin.mkdir()
    if source is not None:
        (standin / "pystone.py").write_text("calls = []\n" + source)
    run = stagehand(f"""
        import test
        test.__path__.append({str(standin)!r})
        sh.load()
        reset()
        result = sh.measure_cpu_performance()
        module = sys.modules.get("test.pystone")
        report([result, calls("obs_brivo_cpu_measure_callback"), getattr(module, "calls", None)])
    """)
    result, seen, loops = run.value
    assert [result, seen] == [text, [reported]]
    if "calls.append" in (source or ""):
        assert loops == [50000]


# --- the free-port search --------------------------------------------------------------------

@pytest.fixture
def busy_then_free():
    """A port with a listener on 127.0.0.1 and the next port bound without one (so that nothing
    else can listen there while the test runs): gives the busy port."""
    for _ in range(50):
        busy = socket.socket()
        busy.bind(("127.0.0.1", 0))
        port = busy.getsockname()[1]
        free = socket.socket()
        try:
            free.bind(("127.0.0.1", port + 1))
        except OSError:
            busy.close()
            free.close()
            continue
        busy.listen(16)
        yield port
        busy.close()
        free.close()
        return
    pytest.skip("no two neighbouring ports to hold")


ADDRESS_MESSAGE = "Py_pick_available_port: parse ip error, use '127.0.0.1' by default\n"


def test_free_port_search_skips_a_listener(stagehand, busy_then_free):
    p = busy_then_free
    run = stagehand(f"""
        report([sh.pick_available_port("127.0.0.1", {p}, {p + 2}),
                sh.pick_available_port("localhost", {p}, {p + 2}),
                sh.pick_available_port("127.0.0.1", {p}, {p + 1}),
                sh.pick_available_port("127.0.0.1", {p + 1}, {p + 1}),
                sh.pick_available_port("127.0.0.1", {p + 2}, {p})])
    """)
    assert run.value == [p + 1, p + 1, -1, -1, -1]
    assert run.stdout == ""


def test_free_port_search_default_address(stagehand, busy_then_free):
    p = busy_then_free
    run = stagehand(f"""
        report([sh.pick_available_port(None, {p}, {p + 2}),
                sh.pick_available_port(42, {p}, {p + 2}),
                sh.pick_available_port("\\udc80", {p}, {p + 2}),
                sh.pick_available_port(b"127.0.0.1", {p}, {p + 2})])
    """)
    assert run.value == [p + 1, p + 1, p + 1, p + 1]
    assert run.stdout == ADDRESS_MESSAGE * 3


def test_free_port_search_failures_give_minus_one(stagehand, busy_then_free):
    p = busy_then_free
    run = stagehand(f"""
        report([sh.pick_available_port("no-such-host.invalid", {p + 1}, {p + 2}),
                sh.pick_available_port(b"\\xff", {p + 1}, {p + 2}),
                sh.pick_available_port("127.0.0.1", -5, {p}),
                sh.pick_available_port("127.0.0.1", "1024"),
                sh.pick_available_port("127.0.0.1", 1, 2, 3)])
    """)
    assert run.value == [-1, -1, -1, -1, -1]
    assert run.stdout == "Py_pick_available_port: parse args error\n" * 2


def test_free_port_search_connects_to_the_address_text_port_by_port(stagehand):
    # A recording socket class: a connect to a port in `refused` raises a socket error (no
    # listener), one in `unresolved` a failed lookup; every other connect succeeds.
    run = stagehand(f"""
        import socket
        seen = []
        refused, unresolved = {{13}}, {{31}}
        class Recording:
            def __init__(self, family, kind):
                seen.append(["socket", family == socket.AF_INET and kind == socket.SOCK_STREAM])
            def connect(self, target):
                seen.append(["connect"] + list(target))
                if target[1] in unresolved:
                    raise socket.gaierror("no such name")
                if target[1] in refused:
                    raise ConnectionRefusedError()
            def close(self):
                seen.append(["close"])
        socket.socket = Recording
        first = sh.pick_available_port({HOSTILE!r}, 11, 20)
        first_seen, seen[:] = seen[:], []
        second = sh.pick_available_port("localhost", 30, 40)
        {NO_INJECTION}
        report([first, first_seen, second, seen, injected])
    """)
    first, first_seen, second, second_seen, injected = run.value
    assert first == 13
    assert first_seen == [step for p in (11, 12, 13) for step in
                          (["socket", True], ["connect", HOSTILE, p], ["close"])]
    # a failed lookup is no free port
    assert second == -1
    assert second_seen == [["socket", True], ["connect", "localhost", 30], ["close"],
                           ["socket", True], ["connect", "localhost", 31], ["close"]]
    assert injected is False


# --- the DNS lookup --------------------------------------------------------------------------

def lookup(answer, code):
    """A snippet whose resolver records each name asked and answers `answer` (an address list,
    or an exception to raise, as source text), followed by `code`."""
    return f"""
import socket
asked = []
def answer(name):
    asked.append(name)
    result = {answer}
    if isinstance(result, type) and issubclass(result, BaseException):
        raise result(name)
    return (name, [], result)
socket.gethostbyname_ex = answer
{code}
"""


DNS_CASES = [
    ("['10.0.0.1', '10.0.0.2']", "10.0.0.1,10.0.0.2"),
    ("['192.0.2.7']", "192.0.2.7"),
    ("[]", ""),
    ("socket.gaierror", ""),
    ("KeyboardInterrupt", ""),
]


@pytest.mark.parametrize("answer, result", DNS_CASES)
def test_lookup_joins_the_addresses_with_commas(stagehand, answer, result):
    run = stagehand(lookup(answer, 'report([sh.py_query_dns_ip_of_domain("example.test"), asked])'))
    assert run.value == [result, ["example.test"]]


def test_lookup_passes_any_text_unchanged_and_runs_nothing_else(stagehand):
    run = stagehand(lookup("['10.1.1.1']", f"result = sh.py_query_dns_ip_of_domain({HOSTILE!r})\n"
                                           f"{NO_INJECTION}report([result, asked, injected])"))
    assert run.value == ["10.1.1.1", [HOSTILE], False]


def test_lookup_with_the_real_resolver(stagehand):
    run = stagehand("""
        report([sh.py_query_dns_ip_of_domain("localhost"),
                sh.py_query_dns_ip_of_domain("no-such-host.invalid"),
                sh.py_query_dns_ip_of_domain(""),
                sh.py_query_dns_ip_of_domain(b"\\xff"),
                sh.py_query_dns_ip_of_domain(None),
                sh.py_query_dns_ip_of_domain()])
    """)
    assert run.value == ["127.0.0.1", "", "", "", "", ""]
    assert run.stdout == ("Py_py_query_dns_ip_of_domain: parse value error\n"
                          "Py_py_query_dns_ip_of_domain: parse args error\n")


# --- the network monitor ---------------------------------------------------------------------

BEFORE_STARTUP = [
    ("sh.monitor_ping('host', 4, 2000, 5000)", "Py_monitor_ping", None),
    ("sh.monitor_ping()", "Py_monitor_ping", None),
    ("sh.monitor_ping_async('host', 4, 2000, 5000)", "Py_monitor_ping_async", -1),
    ("sh.monitor_ping_async_result(3)", "Py_monitor_ping_async_result", None),
    ("sh.monitor_ping_async_cancel(3)", "Py_monitor_ping_async_cancel", None),
    ("sh.monitor_speedtest_async()", "Py_monitor_speedtest_async", -1),
    ("sh.monitor_speedtest_async_result(3)", "Py_monitor_speedtest_async_result", None),
    ("sh.monitor_shutdown()", "Py_monitor_shutdown", None),
]


def test_monitor_calls_before_startup_refuse_to_run(stagehand):
    calls = ", ".join(call for call, _, _ in BEFORE_STARTUP)
    run = stagehand(f"""
        results = [{calls}]
        failed = sh.monitor_startup("not a pid")
        report([results, failed, sh.monitor_ping_async_result(3), "monitor_py" in sys.modules])
    """)
    assert run.value == [[default for _, _, default in BEFORE_STARTUP], -1, None, False]
    assert run.stdout == "".join(f"{name}: monitor directory unknown\n" for _, name, _ in BEFORE_STARTUP) + (
        "Py_monitor_startup: parse args error\nPy_monitor_ping_async_result: monitor directory unknown\n")


@pytest.fixture
def monitor(lib_dir):
    folder = os.path.join(lib_dir, "monitor")
    assert os.path.exists(os.path.join(folder, "moxival.dll")), "monitor stand-in not built"
    return folder


def test_monitor_startup_with_default_paths(stagehand, monitor):
    run = stagehand(f"""
        import os
        os.chdir({os.path.dirname(monitor)!r})
        result = sh.monitor_startup()
        report([result, sys.modules["monitor_py"].journal()])
    """)
    assert run.value == [0, [["moxival_startup", ["./monitor/", 5000, -1]]]]
    assert run.stdout == ("Py_monitor_startup: use the default moxival.dll path [./monitor/moxival.dll]\n"
                          "Py_monitor_startup: use the default monitor module path [./monitor/]\n")


def test_monitor_calls_reach_the_package(stagehand, monitor):
    dll = os.path.join(monitor, "moxival.dll")
    run = stagehand(f"""
        import json
        steps = [sh.monitor_startup(4321, {dll!r}, {monitor + '/'!r})]
        steps += [
            json.loads(sh.monitor_ping({HOSTILE!r}, 4, 2000, 5000)),
            sh.monitor_ping_async("host-a", -1, 0, 2**31 - 1),
            json.loads(sh.monitor_ping_async_result(1)),
            sh.monitor_ping_async_cancel(1),
            sh.monitor_ping_async_result(1),
            sh.monitor_speedtest_async(),
            json.loads(sh.monitor_speedtest_async_result(2)),
        ]
        in_main_before = "monitor_py" in vars(sys.modules["__main__"])
        steps += [sh.monitor_shutdown(), "monitor_py" in vars(sys.modules["__main__"]),
                  sh.monitor_ping("host-b", 1, 2, 3), sh.monitor_ping_async("host-b", 1, 2, 3)]
        {NO_INJECTION}
        report([steps, in_main_before, injected, sys.modules["monitor_py"].journal()])
    """)
    steps, in_main_before, injected, journal = run.value
    assert steps == [
        0,
        {"host": HOSTILE, "values": [4, 2000, 5000]},
        1,
        {"host": "host-a", "values": [-1, 0, 2**31 - 1]},
        None,
        None,
        2,
        {"download_kbps": 8000, "upload_kbps": 2000},
        None, True,   # shutdown ran in __main__ and left its imports there
        None, -1,     # after shutdown the package answers as stopped
    ]
    assert [in_main_before, injected] == [False, False]
    assert journal == [
        ["moxival_startup", [monitor + "/", 5000, 4321]],
        ["moxival_ping", [HOSTILE, 4, 2000, 5000]],
        ["moxival_ping_async", ["host-a", -1, 0, 2**31 - 1]],
        ["moxival_task_result", [1]],
        ["moxival_task_cancel", [1]],
        ["moxival_task_result", [1]],
        ["moxival_speedtest_async", []],
        ["moxival_task_result", [2]],
        ["moxival_shutdown", []],
        ["moxival_ping", ["host-b", 1, 2, 3]],
        ["moxival_ping_async", ["host-b", 1, 2, 3]],
    ]
    assert run.stdout == ""


def test_monitor_calls_leave_the_search_path_and_host_globals_alone(stagehand, monitor):
    dll = os.path.join(monitor, "moxival.dll")
    run = stagehand(f"""
        import os
        main = vars(sys.modules["__main__"])
        monitor_folder = "the host's own"
        sh.monitor_startup(1, {dll!r}, {monitor!r})
        sh.monitor_startup(1, {dll!r}, {monitor + '/'!r})
        for _ in range(50):
            sh.monitor_ping_async_result(1)
        sh.monitor_speedtest_async()
        sh.monitor_shutdown()
        sh.monitor_shutdown()
        report([sys.path.count(os.path.abspath({monitor!r})), main["monitor_folder"],
                [name for name in main if "monitor_folder" in name], "monitor_py" in main])
    """)
    assert run.value == [1, "the host's own", ["monitor_folder"], True]


# programmed answer of the package, call, result
WRONG_KINDS = [
    ("startup", "'0'", "sh.monitor_startup(1, DLL, FOLDER)", -1),
    ("startup", "None", "sh.monitor_startup(1, DLL, FOLDER)", -1),
    ("startup", "2**31", "sh.monitor_startup(1, DLL, FOLDER)", -1),
    ("startup", "-2**31", "sh.monitor_startup(1, DLL, FOLDER)", -2**31),
    ("ping", "b'1 ms'", "sh.monitor_ping('h', 4, 2000, 5000)", None),
    ("ping", "7", "sh.monitor_ping('h', 4, 2000, 5000)", None),
    ("ping", "type('Text', (str,), {})('12 ms')", "sh.monitor_ping('h', 4, 2000, 5000)", "12 ms"),
    ("ping_async", "'7'", "sh.monitor_ping_async('h', 4, 2000, 5000)", -1),
    ("ping_async", "7.0", "sh.monitor_ping_async('h', 4, 2000, 5000)", -1),
    ("ping_async", "-2**31 - 1", "sh.monitor_ping_async('h', 4, 2000, 5000)", -1),
    ("ping_async_result", "['ok']", "sh.monitor_ping_async_result(1)", None),
    ("speedtest_async", "None", "sh.monitor_speedtest_async()", -1),
    ("speedtest_async_result", "b'{}'", "sh.monitor_speedtest_async_result(1)", None),
]


def test_results_of_the_wrong_kind_give_the_default(stagehand, monitor):
    cases = ", ".join(f"({name!r}, lambda: {answer}, lambda: {call})" for name, answer, call, _ in WRONG_KINDS)
    run = stagehand(f"""
        DLL, FOLDER = {os.path.join(monitor, "moxival.dll")!r}, {monitor!r}
        sh.monitor_startup(1, DLL, FOLDER)
        package = sys.modules["monitor_py"]
        results = []
        for name, answer, call in [{cases}]:
            package.program(name, answer())
            results.append(call())
            package.reset()
        report(results)
    """)
    assert run.value == [result for _, _, _, result in WRONG_KINDS]


# exception the package raises, last line of the shut-down's report
RAISED = [
    ("RuntimeError('boom')", "RuntimeError: boom"),
    ("SystemExit(3)", "SystemExit: 3"),
    ("KeyboardInterrupt()", "KeyboardInterrupt"),
]


@pytest.mark.parametrize("error, last_line", RAISED)
def test_raising_package_gives_defaults_and_never_ends_the_process(stagehand, monitor, error, last_line):
    run = stagehand(f"""
        sh.monitor_startup(1, {os.path.join(monitor, "moxival.dll")!r}, {monitor!r})
        package = sys.modules["monitor_py"]
        for name in ["startup", "ping", "ping_async", "ping_async_result", "ping_async_cancel",
                     "speedtest_async", "speedtest_async_result", "shutdown"]:
            package.program(name, raises={error})
        results = [sh.monitor_startup(1, {os.path.join(monitor, "moxival.dll")!r}, {monitor!r}),
                   sh.monitor_ping("h", 1, 2, 3), sh.monitor_ping_async("h", 1, 2, 3),
                   sh.monitor_ping_async_result(1), sh.monitor_ping_async_cancel(1),
                   sh.monitor_speedtest_async(), sh.monitor_speedtest_async_result(1),
                   sh.monitor_shutdown()]
        report([results, [c[0] for c in package.journal()][-1]])
    """)
    assert run.value == [[-1, None, -1, None, None, -1, None, None], "moxival_shutdown"]
    # Only the shut-down reports its exception, with the interpreter's standard report.
    assert run.stderr.count("Traceback (most recent call last):") == 1
    assert run.stderr.rstrip().splitlines()[-1] == last_line


def test_monitor_startup_failures_and_refused_arguments(stagehand, monitor, tmp_path):
    dll = os.path.join(monitor, "moxival.dll")
    empty = tmp_path / "empty"
    empty.mkdir()
    run = stagehand(f"""
        import os
        os.chdir({str(empty)!r})
        results = [sh.monitor_startup(1, {str(empty / "moxival.dll")!r}, {monitor!r}),
                   "monitor_py" in sys.modules,
                   sh.monitor_startup(1, {dll!r}, {str(empty)!r}),
                   sh.monitor_ping("h", 1, 2, 3),
                   sh.monitor_startup(1, {dll!r}, b"\\xff"),
                   sh.monitor_ping("h", 1, 2, 3),
                   sh.monitor_startup(7, {dll!r}, {monitor!r}),
                   sh.monitor_startup(1, {dll!r}, {str(empty)!r}, 4),
                   sh.monitor_ping("h", 1, 2, 3) is not None,
                   sh.monitor_ping(None, 1, 2, 3),
                   sh.monitor_ping(b"\\xff", 1, 2, 3),
                   sh.monitor_ping_async("h", 1, 2),
                   sh.monitor_ping_async(5, 1, 2, 3),
                   sh.monitor_ping_async_result("1"),
                   sh.monitor_ping_async_cancel(),
                   sh.monitor_speedtest_async_result(2**31),
                   sh.monitor_startup(1, 2)]
        report([results, [c for c in sys.modules["monitor_py"].journal() if c[0] == "moxival_startup"]])
    """)
    results, startups = run.value
    assert results == [-1, False, -1, None, -1, None, 0, -1, True, None, None, -1, -1, None, None, None, -1]
    assert startups == [["moxival_startup", [monitor, 5000, 7]]]
    assert run.stdout == (
        "Py_monitor_startup: parse args error\n"
        "Py_monitor_ping: parse target host error\n"
        "Py_monitor_ping_async: parse args error\n"
        "Py_monitor_ping_async: parse target host error\n"
        "Py_monitor_ping_async_result: parse args error\n"
        "Py_monitor_ping_async_cancel: parse args error\n"
        "Py_monitor_speedtest_async_result: parse args error\n"
        "Py_monitor_startup: use the default moxival.dll path [./monitor/moxival.dll]\n"
        "Py_monitor_startup: use the default monitor module path [./monitor/]\n")
