"""Runs a checker's fixture cases and says which hold."""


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
