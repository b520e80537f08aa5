#!/usr/bin/env python3
"""Checks that a header including runtime/ClassBuilder.h uses something of it.

  tools/layering/check_binding_includes.py [--root DIR]

The binding-list templates are heavy once expanded, and every file that
includes a header reads them. A header that only declares a reflected class
needs runtime/Object.h (RT_CLASS, RT_STATIC_CLASS) and the value headers
(Value.h, Traits.h ...), not the templates; the .cpp that writes the class's
binding list includes ClassBuilder.h itself.

What counts as a use: a name ClassBuilder.h defines (its macros, classes and
function templates, read from the file itself) written in the header's code,
not in a comment or a string. Only headers are judged (.h, .hpp, .inl);
folders whose name starts with "." or "build", and deps/, are not read.
"""
import argparse
import os
import re
import sys

TEMPLATES = "runtime/ClassBuilder.h"
HEADER_EXT = (".h", ".hpp", ".inl")
SKIP_DIRS = ("deps",)
INCLUDES_IT = re.compile(r'^\s*#\s*include\s*"' + re.escape(TEMPLATES) + '"', re.M)

DEFINE = re.compile(r"^\s*#\s*define\s+(\w+)", re.M)
CLASS = re.compile(r"\b(?:class|struct)\s+(?:PX_\w+\s+)?(\w+)\s*[:<{]")
# A function at namespace scope starts its line: "Ret name(" at column 0.
FUNCTION = re.compile(r"^(?!template\b|namespace\b|using\b|class\b|struct\b|#|//|\})[^\s(;=][^(;=]*?\b(\w+)\(", re.M)


def strip_code(text):
    """The text without comments and without the contents of string and char literals."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
            out.append(" ")
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def defined_names(path):
    """The names runtime/ClassBuilder.h gives its includers."""
    with open(path, encoding="utf-8") as f:
        code = strip_code(f.read())
    names = set(DEFINE.findall(code)) | set(CLASS.findall(code)) | set(FUNCTION.findall(code))
    names.discard("rt")
    names.discard("detail")
    return names


def headers(root):
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames
                             if not d.startswith((".", "build")) and not (dirpath == root and d in SKIP_DIRS))
        for name in sorted(filenames):
            if name.endswith(HEADER_EXT):
                full = os.path.join(dirpath, name)
                yield os.path.relpath(full, root).replace(os.sep, "/"), full


def needless_includes(root):
    """(headers including the templates, those of them that use nothing of them)."""
    templates = os.path.join(root, TEMPLATES)
    if not os.path.isfile(templates):
        raise OSError(f"no {TEMPLATES} under {root}")
    used = re.compile(r"\b(?:" + "|".join(sorted(map(re.escape, defined_names(templates)))) + r")\b")
    including, needless = [], []
    for rel, full in headers(root):
        if rel == TEMPLATES:
            continue
        with open(full, encoding="utf-8", errors="replace") as f:
            text = f.read()
        if not INCLUDES_IT.search(text):
            continue
        including.append(rel)
        code = INCLUDES_IT.sub("", strip_code(text))
        if not used.search(code):
            needless.append(rel)
    return including, needless


def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--root", default=os.path.dirname(os.path.dirname(here)))
    a = ap.parse_args(argv)
    try:
        including, needless = needless_includes(a.root)
    except OSError as e:
        print(f"binding includes: {e}", file=sys.stderr)
        return 2
    for rel in needless:
        print(f"binding includes: {rel} includes {TEMPLATES} but uses nothing of it: include runtime/Object.h "
              f"(RT_CLASS, RT_STATIC_CLASS) and the value headers it needs instead", file=sys.stderr)
    if needless:
        return 1
    print(f"binding includes: each of the {len(including)} headers including {TEMPLATES} uses it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
