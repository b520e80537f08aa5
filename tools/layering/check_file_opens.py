#!/usr/bin/env python3
"""Checks that only the file layer (runtime/fs/) opens, makes, deletes, renames
or asks about files by their path.

  tools/layering/check_file_opens.py [--root DIR] [--allowed FILE]

A path that a script or a mod's data gives must be opened beneath the folder
it is allowed in (rt::Folder, rt::PathGate), where the kernel refuses a link
out. A call that touches the disk by path text anywhere else would open such
a path past that: std::filesystem's operations on files (exists, status,
create_directories, remove, canonical, directory iterators ...), the C
library's fopen and opendir, the system calls written with "::" (::open,
::stat, ::unlink, ::mkdir ...) and the file streams. Lexical path work
(std::filesystem::path, lexically_normal) touches no disk and passes.

The allowed file lists the few other callers, one "file: why" a line, each
on a path no script or data names. The check fails on a caller missing from
it and on a listed file that no longer calls (take it out). Comments and
string literals are not read; the packages' source folders are, but for
runtime/fs/, tests, tools, benches and demos.
"""
import argparse
import os
import re
import sys

sys.dont_write_bytecode = True  # the shared code reader leaves nothing in the source tree
from check_binding_includes import strip_code  # noqa: E402

PACKAGES = ("runtime", "keel", "prism", "pixie", "laxjson", "pxanimate", "tidescriptBase", "tidescript", "tidekit",
            "lualink", "source")
FILE_LAYER = "runtime/fs/"
SOURCE_EXT = (".h", ".hpp", ".cpp", ".inl")

FS_OPS = ("exists|is_directory|is_regular_file|is_symlink|is_fifo|is_empty|create_directory|create_directories|"
          "create_symlink|create_directory_symlink|create_hard_link|remove|remove_all|rename|copy|copy_file|"
          "canonical|weakly_canonical|read_symlink|directory_iterator|recursive_directory_iterator|status|"
          "symlink_status|file_size|last_write_time|permissions|resize_file|equivalent|hard_link_count")
SYSTEM_CALLS = ("open|openat|creat|mkdir|mkdirat|unlink|unlinkat|rmdir|rename|renameat|symlink|symlinkat|link|"
                "linkat|truncate|readlink|readlinkat|stat|lstat|access|chmod|syscall")
CALL = re.compile(r"(?:std::filesystem|\bfs)::(?:" + FS_OPS + r")\b"
                  r"|(?<![\w:>.])::(?:" + SYSTEM_CALLS + r")\s*\("
                  r"|(?<![\w:>.])(?:std::)?(?:fopen|freopen|opendir)\s*\("
                  r"|\bstd::rename\s*\("
                  r"|\bstd::(?:i|o)?fstream\b|\bstd::filebuf\b")


def callers(root):
    """{file: sorted calls} of every file outside the file layer that touches the disk by path."""
    found = {}
    for package in PACKAGES:
        top = os.path.join(root, package)
        for folder, dirs, files in os.walk(top):
            dirs[:] = sorted(d for d in dirs if not d.startswith(".") and not d.startswith("build"))
            for name in sorted(files):
                if not name.endswith(SOURCE_EXT):
                    continue
                full = os.path.join(folder, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                if rel.startswith(FILE_LAYER):
                    continue
                with open(full, encoding="utf-8", errors="replace") as f:
                    hits = {re.sub(r"\s+", "", m.group(0)) for m in CALL.finditer(strip_code(f.read()))}
                if hits:
                    found[rel] = sorted(hits)
    return found


def read_allowed(path):
    allowed = {}
    if not os.path.exists(path):
        return allowed
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            file, _, why = line.partition(":")
            if not why.strip():
                raise SystemExit(f"{path}:{number}: a caller needs its reason: \"file: why\"")
            allowed[file.strip()] = why.strip()
    return allowed


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.join(here, "..", ".."))
    parser.add_argument("--allowed", default=None)
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    if not os.path.isdir(os.path.join(root, FILE_LAYER)):
        print(f"no {FILE_LAYER} under {root}")
        return 2
    allowed = read_allowed(args.allowed or os.path.join(root, "tools", "layering", "file-openers.txt"))
    found = callers(root)
    failed = False
    for file, calls in sorted(found.items()):
        if file not in allowed:
            failed = True
            print(f"{file} touches files by path outside runtime/fs/: {', '.join(calls)}")
    for file in sorted(allowed):
        if file not in found:
            failed = True
            print(f"{file} is listed as a caller but calls nothing: take it out of the list")
    if failed:
        print("Open a script's or data's path through rt::Folder / rt::PathGate / rt::File; a path no script or "
              "data names may be listed, with why, in tools/layering/file-openers.txt.")
        return 1
    print(f"only runtime/fs/ and the {len(allowed)} listed callers touch files by path")
    return 0


if __name__ == "__main__":
    sys.exit(main())
