#!/usr/bin/env python3
"""Runs the file-open check over small trees made in a temp folder: a file
layer, and per case a few sources and a list of allowed callers."""
import os
import sys
import tempfile

sys.dont_write_bytecode = True  # the case scripts leave nothing in the source tree
from fixture_cases import report, run_check, write_files  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "..", "tools", "layering", "check_file_opens.py")
LAYER = {"runtime/fs/Folder.cpp": "int f() { return ::open(p, O_RDONLY); }\n"
                                  "bool g() { return std::filesystem::exists(p); }\n"}

# (case, files {path: text}, allowed list text, exit code, text the output must hold)
CASES = [
    ("the file layer itself may open", {}, "", 0, "the 0 listed callers"),
    ("a system call outside it fails",
     {"source/backend/Loader.cpp": "int f(const char* p) { return ::open(p, O_RDONLY); }\n"}, "", 1,
     "source/backend/Loader.cpp touches files by path outside runtime/fs/: ::open("),
    ("std::filesystem, an alias of it, fopen and a stream fail",
     {"keel/A.cpp": "bool a() { return std::filesystem::is_regular_file(p); }\n",
      "prism/B.cpp": "namespace fs = std::filesystem;\nvoid b() { fs::create_directories(p); }\n",
      "pixie/C.cpp": "FILE* c() { return fopen(p, \"r\"); }\n",
      "tidekit/D.h": "inline void d() { std::ofstream out(p); }\n"}, "", 1, "tidekit/D.h touches"),
    ("lexical path work, methods of the same names and words in comments pass",
     {"source/E.cpp": "std::string e(const std::string& s) { return std::filesystem::path(s).lexically_normal(); }\n"
                      "void f(Door& d) { d.open(1); lib->remove(x); Folder::open(p); }\n"
                      "// ::open(p) and std::filesystem::exists(p)\nconst char* t = \"fopen(p)\";\n"}, "", 0,
     "the 0 listed callers"),
    ("a listed caller passes",
     {"source/F.cpp": "int f() { return ::open(\"/proc/self/statm\", O_RDONLY); }\n"},
     "# the list\nsource/F.cpp: the kernel's own file\n", 0, "the 1 listed callers"),
    ("a listed file that no longer calls fails",
     {"source/G.cpp": "int g() { return 1; }\n"}, "source/G.cpp: once opened a file\n", 1,
     "source/G.cpp is listed as a caller but calls nothing"),
    ("a listed caller with no reason is refused",
     {"source/H.cpp": "int h() { return ::stat(p, &st); }\n"}, "source/H.cpp\n", 1, "needs its reason"),
    ("tests and build folders are not read",
     {"tests/T.cpp": "int t() { return ::open(p, 0); }\n", "source/build/Gen.cpp": "int u() { return ::open(p, 0); }\n"},
     "", 0, "the 0 listed callers"),
]


def run(files, allowed, with_layer=True):
    with tempfile.TemporaryDirectory() as root:
        write_files(root, {**(LAYER if with_layer else {}), **files})
        listed = os.path.join(root, "allowed.txt")
        with open(listed, "w", encoding="utf-8") as f:
            f.write(allowed)
        return run_check(CHECK, "--root", root, "--allowed", listed)


def main():
    cases = [(name, lambda f=files, a=allowed: run(f, a), code, text) for name, files, allowed, code, text in CASES]
    cases.append(("a tree without the file layer is refused", lambda: run({}, "", False), 2, "no runtime/fs/"))
    return report(cases)


if __name__ == "__main__":
    sys.exit(main())
