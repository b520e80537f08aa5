#!/usr/bin/env python3
"""The load run: the whole-program tests, N copies side by side, on a machine
kept busy by a CPU burner at every core.

  tools/stress.py BUILD N [--jobs J] [--label REGEX] [ctest selection...]

BUILD is a configured and built folder (tools/test.sh --stress N builds
build/release and calls this with the test command's environment). The
tests are those ctest lists under the labels "program" (the runs of the real
game binary) and "realtime" (real key and pointer events against the wall
clock); further arguments narrow ctest's list (-R ProgramEditors). Each copy
runs the whole list in its own order, J tests at a time (1 unless asked), so
that different tests meet each other under load. Every run's output lands in
BUILD/stress/<copy>/<test>.log. The end is each test's passes out of N, the
failed runs' last lines, and "P passed, F failed" counted over all runs; the
exit code is 1 when any run failed or skipped itself.
"""

import argparse
import json
import os
import re
import signal
import subprocess
import sys
import threading
import time


def listed_tests(build, label, selection):
    out = subprocess.run(
        ["ctest", "--test-dir", build, "--show-only=json-v1", *(["-L", label] if label else []), *selection],
        check=True, capture_output=True, text=True).stdout
    tests = []
    for t in json.loads(out).get("tests", []):
        props = {p["name"]: p["value"] for p in t.get("properties", [])}
        if props.get("DISABLED") or not t.get("command"):
            continue
        env = dict(os.environ)
        for pair in props.get("ENVIRONMENT", []):
            name, _, value = pair.partition("=")
            env[name] = value
        tests.append({
            "name": t["name"],
            "command": t["command"],
            "cwd": props.get("WORKING_DIRECTORY", build),
            "env": env,
            "timeout": float(props.get("TIMEOUT", 600)),
            "skip": [re.compile(r) for r in props.get("SKIP_REGULAR_EXPRESSION", [])],
        })
    return tests


class Burner:
    """One busy process a core, ended by its own id when the run ends."""

    def __init__(self, cores):
        self.procs = [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(cores)]

    def stop(self):
        for p in self.procs:
            p.kill()
        for p in self.procs:
            p.wait()


# The process groups of the tests running now, ended at once when the run is
# stopped (Ctrl+C, or a signal to end): none goes on unwatched.
running = set()
running_lock = threading.Lock()
stopping = threading.Event()


def end_running():
    with running_lock:
        for pid in running:
            try:
                os.killpg(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass


def run_one(test, log_path):
    """Runs a test as ctest would, its whole process group ended at its time
    limit: "passed", "skipped" (a skip is no pass: a test that skips itself
    under load hides what it should show) or "failed"."""
    os.makedirs(os.path.dirname(log_path), exist_ok=True)
    start = time.monotonic()
    with open(log_path, "w") as log:
        with running_lock:
            if stopping.is_set():
                return "stopped"
            proc = subprocess.Popen(test["command"], cwd=test["cwd"], env=test["env"], stdout=log,
                                    stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, start_new_session=True)
            running.add(proc.pid)
        try:
            code = proc.wait(timeout=test["timeout"])
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
            code = "timeout"
        finally:
            with running_lock:
                running.discard(proc.pid)
        log.write("\n== stress: exit %s after %.0f s\n" % (code, time.monotonic() - start))
    if code != 0:
        return "failed"
    with open(log_path, errors="replace") as f:
        text = f.read()
    return "skipped" if any(r.search(text) for r in test["skip"]) else "passed"


def last_lines(path, count=25):
    with open(path, errors="replace") as f:
        return f.read().splitlines()[-count:]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("build")
    ap.add_argument("copies", type=int)
    ap.add_argument("--jobs", type=int, default=1, help="tests at once in each copy")
    ap.add_argument("--label", default="^(program|realtime)$")
    ap.add_argument("--no-burner", action="store_true", help="leave the cores to the tests")
    ap.add_argument("--logs", help="where the runs' output goes (BUILD/stress)")
    args, selection = ap.parse_known_args()
    build = os.path.abspath(args.build)
    logs = os.path.abspath(args.logs or os.path.join(build, "stress"))
    tests = listed_tests(build, args.label, selection)
    if not tests or args.copies < 1:
        print("== stress: no tests to run")
        return 1
    cores = os.cpu_count() or 1
    print("== stress: %d tests, %d copies side by side, %d at a time each, %s" %
          (len(tests), args.copies, args.jobs, "no burner" if args.no_burner else "%d cores kept busy" % cores),
          flush=True)

    # Copy k starts its list k/N of the way along, so the copies do not run
    # the same test at the same moment.
    queues = []
    for k in range(args.copies):
        at = k * len(tests) // args.copies
        queues.append(tests[at:] + tests[:at])
    passes = {t["name"]: 0 for t in tests}
    runs = {t["name"]: 0 for t in tests}
    failed_logs = []
    lock = threading.Lock()
    done = [0]
    total = len(tests) * args.copies

    def worker(k, queue):
        while not stopping.is_set():
            with lock:
                if not queue:
                    return
                test = queue.pop(0)
            safe = re.sub(r"[^A-Za-z0-9_.-]", "_", test["name"])
            log_path = os.path.join(logs, str(k + 1), safe + ".log")
            result = run_one(test, log_path)
            if stopping.is_set():
                return
            with lock:
                done[0] += 1
                runs[test["name"]] += 1
                if result == "passed":
                    passes[test["name"]] += 1
                else:
                    failed_logs.append((test["name"], log_path))
                print("== stress: %d/%d %s %s (copy %d)" % (done[0], total, result, test["name"], k + 1), flush=True)

    def stop(signum, frame):
        stopping.set()
        end_running()

    signal.signal(signal.SIGINT, stop)
    signal.signal(signal.SIGTERM, stop)
    burner = None if args.no_burner else Burner(cores)
    started = time.monotonic()
    try:
        threads = [threading.Thread(target=worker, args=(k, queues[k]), daemon=True)
                   for k in range(args.copies) for _ in range(args.jobs)]
        for t in threads:
            t.start()
        # Joined in short waits, so that a signal is handled at once.
        while any(t.is_alive() for t in threads):
            for t in threads:
                t.join(0.5)
    finally:
        stopping.set()
        end_running()
        if burner:
            burner.stop()
    minutes = (time.monotonic() - started) / 60
    stopped = done[0] < total
    if stopped:
        print("== stress: stopped after %d of %d runs" % (done[0], total))

    for name, path in failed_logs:
        print("== last lines of %s (%s)" % (name, path))
        for line in last_lines(path):
            print(line)
    print("== stress: passes of each test, out of its runs (%.0f min)" % minutes)
    for t in tests:
        n, m = passes[t["name"]], runs[t["name"]]
        print("  %s %d/%d%s" % (t["name"], n, m, "" if n == m == args.copies else "  <-"))
    # Skipped runs count as failed here: every listed test can run on this machine.
    failed = done[0] - sum(passes.values())
    print("%d passed, %d failed" % (done[0] - failed, failed))
    return 1 if failed or stopped else 0


if __name__ == "__main__":
    sys.exit(main())
