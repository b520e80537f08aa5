#!/usr/bin/env python3
"""Writes the start-up class list of each library.

A class's reflection record is built the first time its staticClass() runs,
and a static library only links the classes something refers to. So each
library gets one generated source, <lib>/<Name>Classes.cpp, that refers to
every class the library reflects (RT_REFLECT / RT_STATIC_REFLECT) and, when
its registerAll() runs at start-up, registers each name with the builder of
its record; a script then finds any of them by name, and a record is built
on its first lookup. rt::Runtime::init runs the runtime's list; a program
runs pixie::PixieClasses::registerAll (which runs prism's and keel's) once
it has called rt::Runtime::init. Referring to the list links every class of
the library in, so only programs that need them all (the game, the
registration test) call it.

    tools/gen-classes/gen_class_lists.py [--check] [repository root]

Only files git knows (committed or added) are listed, so a class joins once
its files are added; outside a git checkout every file counts. --check writes
nothing and fails when a list is out of date (a class added or removed without
running the script again).
"""
import os
import re
import subprocess
import sys

# Library folder, C++ namespace, list class name, the lists it runs first.
LIBRARIES = [
    ("runtime", "rt", "RuntimeClasses", []),
    ("keel", "keel", "KeelClasses", []),
    ("prism", "prism", "PrismClasses", [("keel/KeelClasses.h", "keel::KeelClasses")]),
    ("pixie", "pixie", "PixieClasses", [("prism/PrismClasses.h", "prism::PrismClasses")]),
    ("laxjson", "laxjson", "LaxJsonClasses", []),
    ("tidescriptBase", "tidescriptBase", "TideScriptBaseClasses", []),
    ("tidescript", "tidescript", "TideScriptClasses", []),
    ("tidekit", "tidekit", "TideKitClasses", [("tidescriptBase/TideScriptBaseClasses.h",
                                               "tidescriptBase::TideScriptBaseClasses")]),
    ("lualink", "lualink", "LuaLinkClasses", []),
    ("pxanimate", "pxanimate", "PxAnimateClasses", [("pixie/PixieClasses.h", "pixie::PixieClasses")]),
    ("source", "game", "GameClasses", [("pxanimate/PxAnimateClasses.h", "pxanimate::PxAnimateClasses"),
                                       ("laxjson/LaxJsonClasses.h", "laxjson::LaxJsonClasses"),
                                       ("tidekit/TideKitClasses.h", "tidekit::TideKitClasses"),
                                       ("lualink/LuaLinkClasses.h", "lualink::LuaLinkClasses")]),
]

REFLECT = re.compile(r"^\s*RT_(?:STATIC_)?REFLECT\(\s*([\w:]+)\s*,\s*\"([^\"]+)\"", re.M)
DECLARE = re.compile(r"RT_(?:STATIC_)?CLASS\(\s*(\w+)\s*[,)]")
TOKEN = re.compile(r"//[^\n]*|/\*.*?\*/|\"(?:\\.|[^\"\\])*\"|'(?:\\.|[^'\\])*'|"
                   r"\bnamespace\s+([\w:]*)\s*\{|\b(?:class|struct)\s+(?:PX_\w+_API\s+)?(\w+)[^;{()]*\{|[{}]|^\s*#[^\n]*", re.S | re.M)


def scopes(text):
    """Yields (offset, enclosing C++ scope as a list of names) at every brace
    change, so the scope of any offset is the last one yielded before it."""
    stack = []
    yield 0, []
    for m in TOKEN.finditer(text):
        tok = m.group(0)
        if m.group(1) is not None:
            stack.append(m.group(1).split("::") if m.group(1) else [])
        elif m.group(2) is not None:
            stack.append([m.group(2)])
        elif tok == "{":
            stack.append(None)
        elif tok == "}":
            if stack:
                stack.pop()
        else:
            continue
        yield m.end(), [n for s in stack if s for n in s]


def scope_at(text, offset):
    found = []
    for pos, scope in scopes(text):
        if pos > offset:
            break
        found = scope
    return found


def qualified(cpp_text, offset, name):
    if name.startswith("::"):
        return name[2:]
    using = re.search(r"^\s*using\s+((?:\w+::)+)" + re.escape(name.split("::")[-1]) + r"\s*;", cpp_text, re.M)
    if using and "::" not in name:
        return using.group(1) + name
    prefix = scope_at(cpp_text, offset)
    return "::".join(prefix + [name])


def sources(root, folder, suffix):
    """The library's files with that suffix, repository-relative, sorted."""
    try:
        listed = subprocess.run(["git", "-C", root, "ls-files", "--", folder], check=True, capture_output=True,
                                text=True).stdout.split()
    except (OSError, subprocess.CalledProcessError):
        listed = [os.path.relpath(os.path.join(d, f), root)
                  for d, _, files in os.walk(os.path.join(root, folder)) for f in files]
    return sorted(p for p in listed if p.endswith(suffix) and os.path.exists(os.path.join(root, p)))


def declarations(root, folder):
    """Qualified class name -> header, for every RT_CLASS / RT_STATIC_CLASS."""
    found = {}
    for rel in sources(root, folder, ".h"):
        path = os.path.join(root, rel)
        text = open(path, encoding="utf-8").read()
        for m in DECLARE.finditer(text):
            scope = scope_at(text, m.start())
            # The macro stands inside the class body, whose name ends the scope.
            if not scope or scope[-1] != m.group(1):
                continue
            found["::".join(scope)] = os.path.relpath(path, root)
    return found


def reflected(root, folder):
    """(dotted name, qualified C++ name, source) of every reflected class."""
    out = []
    for rel in sources(root, folder, ".cpp"):
        if rel.endswith("Classes.cpp"):
            continue
        path = os.path.join(root, rel)
        text = open(path, encoding="utf-8").read()
        for m in REFLECT.finditer(text):
            if text[:m.start()].rstrip().endswith("#define"):
                continue
            out.append((m.group(2), qualified(text, m.start(), m.group(1)), os.path.relpath(path, root)))
    return out


def render(folder, namespace, name, first, classes, headers):
    lines = [
        "// Generated by tools/gen-classes/gen_class_lists.py: every class this library",
        "// reflects, built at start-up so that each one is found by name. Do not",
        "// edit; run the script again after adding or removing a reflected class.",
        '#include "%s/%s.h"' % (folder, name),
        "",
    ]
    includes = set(headers[q] for _, q, _ in classes) | {f[0] for f in first} | {"runtime/ClassInfo.h"}
    lines += ['#include "%s"' % h for h in sorted(includes)]
    lines += ["", "namespace %s {" % namespace, ""]
    lines += ["void %s::registerAll() {" % name,
              "  static bool done = false;", "  if (done) return;", "  done = true;"]
    for f in first:
        lines.append("  %s::registerAll();" % f[1])
    if classes:
        lines.append("  static const rt::registry::LazyClass classes[] = {")
        for dotted, q, _ in sorted(classes):
            lines.append('      {"%s", &::%s::staticClass},' % (dotted, q))
        lines += ["  };", "  rt::registry::addLazy(classes);"]
    lines += ["}", "", "}  // namespace %s" % namespace, ""]
    return "\n".join(lines)


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), "..", ".."))
    stale, missing = [], []
    for folder, namespace, name, first in LIBRARIES:
        headers = declarations(root, folder)
        classes = reflected(root, folder)
        for dotted, q, src in classes:
            if q not in headers:
                missing.append("%s (%s in %s): no header declares it" % (dotted, q, src))
        classes = [c for c in classes if c[1] in headers]
        text = render(folder, namespace, name, first, classes, headers)
        path = os.path.join(root, folder, name + ".cpp")
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if old != text:
            stale.append(path)
            if not check:
                open(path, "w", encoding="utf-8").write(text)
    for m in missing:
        print("not listed:", m, file=sys.stderr)
    if check and stale:
        print("out of date:", ", ".join(stale), file=sys.stderr)
        return 1
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
