#!/usr/bin/env python3
"""Runs the layering check over a small tree (fixture/) with one change per
case: an include added or a line of the known list, and what the check must say."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # the case scripts leave nothing in the source tree
from fixture_cases import report, write_files  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "..", "tools", "layering", "check_layers.py")

# (case, files to add {path: text}, known list, rules to append, exit code, text the output must hold)
CASES = [
    ("the tree as it is keeps the rules", {}, "", "", 0, "keeps to the rules"),
    ("a lower package including a higher one fails",
     {"low/Up.cpp": '#include "high/top/Top.h"\n'}, "", "", 1, "low/Up.cpp includes high/top/Top.h"),
    ("a lower folder including a higher one fails",
     {"high/base/Up.cpp": '#include "high/top/Top.h"\n'}, "", "", 1, "high/base/Up.cpp includes high/top/Top.h"),
    ("an unnamed folder belongs to its named parent, both ways",
     {"high/base/deep/Deep.cpp": '#include "high/top/sub/Sub.h"\n'}, "", "", 1,
     "high/base/deep/Deep.cpp includes high/top/sub/Sub.h"),
    ("an include the known list names passes",
     {"high/base/Up.cpp": '#include "high/top/Top.h"\n'}, "high/base/Up.cpp -> high/top/Top.h\n", "", 0,
     "1 known upward"),
    ("a known line that no longer holds fails, so the list only shrinks",
     {}, "high/base/Gone.cpp -> high/top/Top.h\n", "", 1, "no longer found"),
    ("a permission is transitive across the scope's lines",
     {"high/top/Far.cpp": '#include "low/Low.h"\n'}, "", "", 0, "keeps to the rules"),
    ("a rule naming a unit with no line of its own is refused",
     {}, "", "extra: nowhere\n", 2, "'nowhere'"),
    ("a composition root may include every folder of its package",
     {"high/base/All.cpp": '#include "high/top/Top.h"\n'}, "", "[roots]\nhigh/base/All.cpp\n", 0,
     "keeps to the rules"),
    ("a file beside a root still may not",
     {"high/base/All.cpp": "", "high/base/Up.cpp": '#include "high/top/Top.h"\n'}, "",
     "[roots]\nhigh/base/All.cpp\n", 1, "high/base/Up.cpp includes high/top/Top.h"),
    ("a root's includes of other packages keep to the package rules",
     {"low/All.cpp": '#include "high/top/Top.h"\n'}, "", "[roots]\nlow/All.cpp\n", 1,
     "low/All.cpp includes high/top/Top.h"),
    ("a file named as its own unit is open to the folders its line stands under",
     {"high/top/Face.h": '#include "high/base/Base.h"\n', "high/mid/Use.cpp": '#include "high/top/Face.h"\n'}, "",
     "top/Face.h: base\nmid: top/Face.h\n", 0, "keeps to the rules"),
    ("the rest of that file's folder is not",
     {"high/top/Face.h": "", "high/mid/Use.cpp": '#include "high/top/Top.h"\n'}, "",
     "top/Face.h: base\nmid: top/Face.h\n", 1, "high/mid/Use.cpp includes high/top/Top.h"),
    ("a file named as its own unit keeps to its own line",
     {"high/top/Face.h": '#include "high/top/Top.h"\n'}, "", "top/Face.h: base\n", 1,
     "high/top/Face.h includes high/top/Top.h"),
    ("a name's unit takes its header and its source",
     {"high/top/Tool.h": "", "high/top/Tool.cpp": '#include "high/top/Tool.h"\n#include "high/top/Top.h"\n'}, "",
     "top/Tool.*: base\n", 1, "high/top/Tool.cpp includes high/top/Top.h"),
    ("a file two units match is refused",
     {"high/top/Tool.h": ""}, "", "top/Tool.*: base\ntop/To*: base\n", 2, "more than one file unit"),
    ("a file unit that matches no file is refused",
     {}, "", "top/Gone.*: base\n", 2, "top/Gone.*, which matches no file"),
    ("a root that is no file of a package is refused",
     {}, "", "[roots]\nhigh/Gone.cpp\n", 2, "high/Gone.cpp is not a file"),
]


def run_case(files, known, extra_rules):
    with tempfile.TemporaryDirectory() as tmp:
        root = os.path.join(tmp, "tree")
        shutil.copytree(os.path.join(HERE, "fixture"), root)
        write_files(root, files)
        rules = os.path.join(root, "rules.txt")
        with open(rules, "a", encoding="utf-8") as f:
            f.write(extra_rules)
        known_path = os.path.join(root, "known.txt")
        with open(known_path, "w", encoding="utf-8") as f:
            f.write(known)
        r = subprocess.run([sys.executable, CHECK, "--root", root, "--rules", rules, "--known", known_path],
                           capture_output=True, text=True)
        return r.returncode, r.stdout + r.stderr


def main():
    return report((name, lambda f=files, k=known, e=extra: run_case(f, k, e), code, text)
                  for name, files, known, extra, code, text in CASES)


if __name__ == "__main__":
    sys.exit(main())
