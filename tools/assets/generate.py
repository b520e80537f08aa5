#!/usr/bin/python3
"""Makes every default asset of the game: art, atlases, fonts, music, sounds,
songs with their charts, a short video and the demo mod.

    tools/assets/generate.py [--out DIR] [--jobs N] [--check] [--update-manifest] [--owned]

Writes DIR/assets/... and DIR/mods/... (DIR defaults to build/game). The
output is the same byte for byte on every run; manifest.sha256 beside this
script holds the hash of every file. --check generates into a temporary
folder and compares it with the manifest; --update-manifest rewrites it.
--owned prints the folders the generator owns in DIR, one a line (the
install step replaces those and nothing else).
"""
import argparse
import hashlib
import importlib
import multiprocessing
import os
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # nothing is written into the source tree

from core import Out  # noqa: E402

# One module per kind of asset; each lists its jobs as (name, function).
MODULES = ["fonts", "sfx", "music", "letters", "notes", "characters", "stage", "menus", "hud", "video",
           "gamedata", "demomod", "animexports", "academy", "week1", "notecolors", "nightstages",
           "stagecast", "opponents", "editors", "charteditor"]
# What the generator owns in the output folder (removed before a run).
OWNED = ["assets/shared", "assets/fonts", "assets/videos", "assets/songs", "manifest", "mods/lanternlab"]
MANIFEST = os.path.join(HERE, "manifest.sha256")


def all_jobs():
    jobs = []
    for m in MODULES:
        mod = importlib.import_module(m)
        for name, fn in mod.JOBS:
            jobs.append((m, name, fn.__name__))
    return jobs


def run_job(args):
    module, name, fn_name, root = args
    start = time.time()
    fn = getattr(importlib.import_module(module), fn_name)
    fn(Out(root))
    return module + "/" + name, time.time() - start


def generate(root, jobs_n, verbose=True):
    for rel in OWNED:
        p = os.path.join(root, rel)
        if os.path.islink(p) or os.path.isfile(p):
            os.remove(p)
        elif os.path.isdir(p):
            shutil.rmtree(p)
    os.makedirs(root, exist_ok=True)
    jobs = [(m, n, f, root) for m, n, f in all_jobs()]
    # The slowest jobs (audio renders) go first so the pool stays busy.
    jobs.sort(key=lambda j: 0 if j[0] in ("music",) else 1)
    start = time.time()
    ctx = multiprocessing.get_context("fork")
    with ctx.Pool(jobs_n) as pool:
        for name, secs in pool.imap_unordered(run_job, jobs):
            if verbose:
                print("  %-32s %5.1fs" % (name, secs), flush=True)
    # Library manifests list the files made above, so they come last.
    import manifests
    manifests.write(Out(root))
    if verbose:
        print("generated in %.1fs" % (time.time() - start))


def hashes(root):
    result = {}
    for rel in OWNED:
        base = os.path.join(root, rel)
        for dirpath, _, files in os.walk(base):
            for f in files:
                p = os.path.join(dirpath, f)
                with open(p, "rb") as fh:
                    result[os.path.relpath(p, root)] = hashlib.sha256(fh.read()).hexdigest()
    return result


def read_manifest():
    out = {}
    if os.path.exists(MANIFEST):
        for line in open(MANIFEST, encoding="utf-8"):
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                h, rel = line.split("  ", 1)
                out[rel] = h
    return out


def write_manifest(h):
    with open(MANIFEST, "w", encoding="utf-8") as f:
        f.write("# sha256 of every file tools/assets/generate.py writes; --update-manifest rewrites it\n")
        for rel in sorted(h):
            f.write("%s  %s\n" % (h[rel], rel))


def compare(got, want):
    """The paths that differ: changed, missing or unexpected."""
    bad = []
    for rel in sorted(set(got) | set(want)):
        if rel not in got:
            bad.append("missing    " + rel)
        elif rel not in want:
            bad.append("unexpected " + rel)
        elif got[rel] != want[rel]:
            bad.append("differs    " + rel)
    return bad


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=os.path.join(HERE, "..", "..", "build", "game"))
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--check", action="store_true", help="regenerate into a temporary folder and compare")
    ap.add_argument("--update-manifest", action="store_true", help="rewrite manifest.sha256")
    ap.add_argument("--quiet", action="store_true")
    ap.add_argument("--owned", action="store_true", help="print the folders the generator owns, one a line")
    a = ap.parse_args(argv)
    if a.owned:
        print("\n".join(OWNED))
        return 0
    if a.check or a.update_manifest:
        with tempfile.TemporaryDirectory(prefix="gt-assets-") as tmp:
            generate(tmp, a.jobs, not a.quiet)
            got = hashes(tmp)
        if a.update_manifest:
            write_manifest(got)
            print("manifest: %d files" % len(got))
            return 0
        bad = compare(got, read_manifest())
        if bad:
            print("generated files differ from tools/assets/manifest.sha256:")
            print("\n".join("  " + b for b in bad))
            return 1
        print("all %d generated files match the manifest" % len(got))
        return 0
    generate(os.path.abspath(a.out), a.jobs, not a.quiet)
    return 0


if __name__ == "__main__":
    sys.exit(main())
