"""Runs a checker's fixture cases and says which hold."""
import os
import subprocess
import sys


def run_check(check, *args):
    """Runs a checker script with its arguments: its exit code and all it printed."""
    r = subprocess.run([sys.executable, check, *args], capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


def write_files(root, files):
    """Writes each {path: text} below root, making its folders."""
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


def report(cases):
    """Each case is (name, run, exit code, text): run() gives the checker's exit
    code and output, which must be that code and hold that text. Returns the
    exit code of the case script."""
    failed = 0
    for name, run, code, text in cases:
        got, out = run()
        ok = got == code and text in out
        print(f"{'ok  ' if ok else 'FAIL'} {name}")
        if not ok:
            failed += 1
            print(f"     expected exit {code} and '{text}', got exit {got}:\n{out}")
    return 1 if failed else 0
