#!/usr/bin/env python3
"""Runs every benchmark comparison several times, alternating the two sides, and prints the
median of each side and their ratio. Usage: run_bench.py <bench build folder> [rounds]"""
import os
import re
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def run(command, env=None):
    result = subprocess.run(command, capture_output=True, text=True, env=env, check=True)
    return result.stdout


def figures(output):
    return {key: float(value) for key, value in re.findall(r"(\w+)=([0-9.]+)", output)}


def report(title, ours, theirs, unit, our_name="Korvane", their_name="reference"):
    ours_median, theirs_median = statistics.median(ours), statistics.median(theirs)
    ratio = theirs_median / ours_median if ours_median else float("inf")
    print(f"{title}: {our_name} {ours_median:.2f} {unit}, {their_name} {theirs_median:.2f} {unit}, "
          f"{their_name}/{our_name} = {ratio:.2f}")


def bench_json(build, rounds, work):
    program = os.path.join(build, "bench", "bench_json_store")
    source = os.path.join(work, "lab_sessions.json")
    run([program, "generate", source, "2"])
    ours_out, theirs_out = os.path.join(work, "ours.json"), os.path.join(work, "theirs.json")
    loads, saves, py_loads, py_saves = [], [], [], []
    for _ in range(rounds):
        mine = figures(run([program, "run", source, ours_out, "5"]))
        peer = figures(run([sys.executable, os.path.join(HERE, "json_peer.py"), source, theirs_out, "5"]))
        loads.append(mine["load_ms"]); saves.append(mine["save_ms"])
        py_loads.append(peer["load_ms"]); py_saves.append(peer["save_ms"])
    size = os.path.getsize(source) / (1024 * 1024)
    print(f"JSON document: {size:.1f} MiB lab_sessions.json")
    report("  load", loads, py_loads, "ms", their_name="Python json")
    report("  save", saves, py_saves, "ms", their_name="Python json")
    with open(ours_out, "rb") as a, open(theirs_out, "rb") as b:
        same = a.read() == b.read()
    print(f"  output bytes identical to Python's: {'yes' if same else 'NO'}")


BENCHES = [bench_json]


def main():
    build = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    with tempfile.TemporaryDirectory() as work:
        for bench in BENCHES:
            bench(build, rounds, work)


if __name__ == "__main__":
    main()
