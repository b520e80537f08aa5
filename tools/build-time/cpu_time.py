#!/usr/bin/env python3
"""Sums the compile jobs of a build from its .ninja_log.

  tools/build-time/cpu_time.py build/release [--top N]

Each compile runs on one core, so the sum of the jobs' durations is the
build's compile CPU time (on a loaded machine it reads a little high). Only
the newest entry of each output counts, so measure a clean build: delete the
build folder and build with the compiler cache off (CCACHE_DISABLE=1), or the
sum is the time of cache look-ups. Precompiled headers count as compiles.
"""
import argparse
import os
import sys


def read_log(path):
    jobs = {}
    with open(path, encoding="utf-8", errors="replace") as f:
        first = f.readline()
        if not first.startswith("# ninja log v"):
            raise ValueError(f"{path}: not a ninja log")
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) < 4 or not parts[0].isdigit() or not parts[1].isdigit():
                continue
            start, end, output = int(parts[0]), int(parts[1]), parts[3]
            jobs[output] = (end - start) / 1000.0
    return jobs


def kind(output):
    if output.endswith((".o", ".obj")):
        return "compile"
    if output.endswith((".gch", ".pch")):
        return "compile"
    return "other"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build", help="the build folder (holding .ninja_log)")
    ap.add_argument("--top", type=int, default=0, help="also list the N slowest compiles")
    a = ap.parse_args()
    log = os.path.join(a.build, ".ninja_log")
    try:
        jobs = read_log(log)
    except (OSError, ValueError) as e:
        print(f"cpu_time: {e}", file=sys.stderr)
        return 1
    compiles = {o: t for o, t in jobs.items() if kind(o) == "compile"}
    other = sum(t for o, t in jobs.items() if kind(o) != "compile")
    total = sum(compiles.values())
    print(f"compile jobs: {len(compiles)}")
    print(f"compile CPU time: {total:.0f} s ({total / 60:.1f} min)")
    print(f"other jobs (links, generators): {other:.0f} s")
    if a.top:
        for o, t in sorted(compiles.items(), key=lambda kv: -kv[1])[: a.top]:
            print(f"  {t:7.1f} s  {o}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
