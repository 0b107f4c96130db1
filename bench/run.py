"""Runs every benchmark once and prints one table of the ratios measured in this run: each row
the system's figure, the alternative's, their ratio (system / alternative), the goal and whether
it was met; below it the benchmarks' notes, such as the rows skipped for what was not built.
Usage: run.py --build <build folder> [--readme]; --readme also writes the table into
bench/README.md. scripts/bench builds first and then runs this."""
import argparse
import datetime
import json
import os
import platform
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
README = os.path.join(HERE, "README.md")
BEGIN, END = "<!-- table begin -->", "<!-- table end -->"


def benchmarks(build):
    """(command, extra environment) of each benchmark, in the table's order."""
    lib = os.path.join(build, "lib")
    native = [([os.path.join(build, "bin", name)], {"LD_LIBRARY_PATH": lib})
              for name in ("bench_handoff", "bench_socket", "bench_python", "bench_json")]
    nulldeck = os.path.join(build, "bench", "callshim", "lib")
    callshim = ([sys.executable, os.path.join(HERE, "callshim", "bench_callshim.py"), "--json"],
                {"LD_LIBRARY_PATH": nulldeck, "PYTHONPATH": os.pathsep.join([nulldeck, lib])})
    # The real libcalldeck over the simulated engine.
    register = ([sys.executable, os.path.join(HERE, "callshim", "bench_register.py"), "--json"],
                {"LD_LIBRARY_PATH": lib, "PYTHONPATH": lib})
    return native + [callshim, register]


def run(command, env):
    print("running", " ".join(os.path.basename(part) for part in command), file=sys.stderr, flush=True)
    proc = subprocess.run(command, env=dict(os.environ, **env), capture_output=True, text=True,
                          timeout=600)
    if proc.returncode != 0:
        raise SystemExit("%s failed (%d):\n%s%s" % (command, proc.returncode, proc.stdout, proc.stderr))
    # Each line of a benchmark's output that is a JSON object is a row of the table or a note.
    return [json.loads(line) for line in proc.stdout.splitlines() if line.startswith("{")]


def figure(value, unit):
    if value is None:
        return "-"
    if unit == "ns":
        return "%.0f ns" % value if value >= 100 else "%.1f ns" % value
    return "%g %s" % (round(value, 3), unit)


def table(rows):
    lines = ["| benchmark | system | alternative | alternative's figure | ratio | goal | met |",
             "|---|---:|---|---:|---:|---|---|"]
    for r in rows:
        ratio = "-" if r["ratio"] is None else "%.4g" % r["ratio"]
        met = "-" if r["met"] is None else ("yes" if r["met"] else "NO")
        lines.append("| %s | %s | %s | %s | %s | %s | %s |" % (
            r["name"], figure(r["system"], r["unit"]), r["alternative_name"] or "-",
            figure(r["alternative"], r["unit"]), ratio, r["goal"] or "-", met))
    return "\n".join(lines)


def write_readme(text):
    with open(README, encoding="utf-8") as f:
        content = f.read()
    head, rest = content.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    with open(README, "w", encoding="utf-8") as f:
        f.write(head + BEGIN + "\n" + text + "\n" + END + tail)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--readme", action="store_true")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    lines = [line for command, env in benchmarks(build) for line in run(command, env)]
    rows = [line for line in lines if "note" not in line]
    notes = "".join(line["note"] + "\n" for line in lines if "note" in line)
    stamp = "Measured %s on %s (%s, %d CPUs), all in one run." % (
        datetime.date.today().isoformat(), platform.node() or "this machine",
        platform.machine(), os.cpu_count() or 0)
    text = table(rows) + "\n\n" + notes + stamp
    print(text)
    if args.readme:
        write_readme(text)
    missed = [r["name"] for r in rows if r["met"] is False]
    if missed:
        print("\ngoals not met: " + "; ".join(missed))


if __name__ == "__main__":
    main()
