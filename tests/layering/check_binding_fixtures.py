#!/usr/bin/env python3
"""Runs the binding-include check over a small tree made in a temp folder:
the real runtime/ClassBuilder.h and, per case, a few files beside it."""
import os
import sys
import tempfile

sys.dont_write_bytecode = True  # the case scripts leave nothing in the source tree
from fixture_cases import report, run_check, write_files  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.join(HERE, "..", "..")
CHECK = os.path.join(REPO, "tools", "layering", "check_binding_includes.py")
INC = '#include "runtime/ClassBuilder.h"\n'

# (case, files {path: text}, lines appended to ClassBuilder.h, exit code, text the output must hold)
CASES = [
    ("a header writing a binding list passes",
     {"pkg/Gallery.h": INC + 'RT_REFLECT(Gallery, "pkg.Gallery") {}\n'}, "", 0, "each of the 1 headers"),
    ("headers using the builder class or a function template of it pass",
     {"pkg/Bind.h": INC + "template <class C> void bindAll(rt::ClassBuilder<C>& c) {}\n",
      "pkg/Build.h": INC + "inline rt::ClassInfo& thing() { return rt::buildClass<Thing>(slot, nullptr, nullptr); }\n"},
     "", 0, "each of the 2 headers"),
    ("a header that only declares a class fails",
     {"pkg/Thing.h": INC + "class Thing : public rt::Object { RT_CLASS(Thing, rt::Object) };\n"
                           "class Tools { RT_STATIC_CLASS(Tools) };\n"}, "", 1,
     "pkg/Thing.h includes runtime/ClassBuilder.h but uses nothing"),
    ("names in comments and strings are no use",
     {"pkg/Said.h": INC + "// see RT_REFLECT and ClassBuilder<C>\n/* buildClass */\n"
                          'const char* s = "RT_STATIC_REFLECT";\n'}, "", 1, "pkg/Said.h includes"),
    ("a name that only starts like one of its names is no use",
     {"pkg/Near.h": INC + "int RT_REFLECTED = 0; struct ClassBuilderish {};\n"}, "", 1, "pkg/Near.h includes"),
    ("one needless header fails the tree even beside a good one",
     {"pkg/Good.h": INC + 'RT_REFLECT(Good, "pkg.Good") {}\n', "pkg/deep/Bad.h": INC + "int x;\n"}, "", 1,
     "pkg/deep/Bad.h includes"),
    ("a name the templates header gains counts without changing the check",
     {"pkg/New.h": INC + "RT_BIND_LATER(New)\n"}, "#define RT_BIND_LATER(Cls)\n", 0, "each of the 1 headers"),
    ("source files and build folders are not judged",
     {"pkg/Thing.cpp": INC, "build/gen/Gen.h": INC, "pkg/Plain.h": '#include "runtime/Object.h"\n'}, "", 0,
     "each of the 0 headers"),
]


def run(files, extra, with_templates=True):
    with tempfile.TemporaryDirectory() as root:
        if with_templates:
            os.makedirs(os.path.join(root, "runtime"))
            with open(os.path.join(REPO, "runtime", "ClassBuilder.h"), encoding="utf-8") as f:
                text = f.read()
            with open(os.path.join(root, "runtime", "ClassBuilder.h"), "w", encoding="utf-8") as f:
                f.write(text + extra)
        write_files(root, files)
        return run_check(CHECK, "--root", root)


def main():
    cases = [(name, lambda f=files, e=extra: run(f, e), code, text) for name, files, extra, code, text in CASES]
    cases.append(("a tree without the templates header is refused", lambda: run({}, "", False), 2, "no runtime"))
    return report(cases)

if __name__ == "__main__":
    sys.exit(main())
