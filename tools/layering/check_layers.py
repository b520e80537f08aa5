#!/usr/bin/env python3
"""Checks every quoted #include against the layering rules.

  tools/layering/check_layers.py [--root DIR] [--rules FILE] [--known FILE]
  tools/layering/check_layers.py --write-known   (lists today's upward includes)

The rules file names, per scope, which unit may include which:

  [packages]            the top-level folders (one library each)
  pixie: prism          files under pixie/ may include prism/ (and, through
                        prism's own line, whatever prism may include)
  [pixie]               folders inside the package pixie/
  math: util            pixie/math may include pixie/util
  .: math util          "." is the files directly in pixie/
  [roots]               composition roots, one file a line (no colon):
  pixie/PixieClasses.cpp  may include every header of its own package; its
                        includes of other packages keep to [packages]

A unit may always include itself. Permission is transitive. A unit is a
folder or files of the package: a name ending in a source extension or
holding a "*" is a pattern of files ("PxBasic.h" that one file, "util/Timer.*"
a header and its source, "util/PxTimer*" those and the files named on from
them). A file belongs to the one pattern that matches it (two are an error),
else to the nearest folder its scope names (pixie/input/mouse to "input" when
only "input" is named); a package with no scope of its own is free inside. A header that does not exist in the tree (a
generated one, another library's) is not judged.

The known file lists the upward includes that are still to be fixed, one
"file -> header" a line. The check fails on an upward include missing from it
(a new one) and on a line that no longer holds (a fixed one: take it out).
"""
import argparse
import fnmatch
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_EXT = (".h", ".hpp", ".cpp", ".inl")


# Where the parsed rules keep the composition roots (not a scope name one can write).
ROOTS = " roots"


class RulesError(Exception):
    pass


def parse_rules(path):
    scopes = {}  # scope name ("packages" or a package) -> {unit: set(allowed)}
    scope = None
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            if line.startswith("[") and line.endswith("]"):
                scope = line[1:-1].strip()
                if not scope or scope in scopes:
                    raise RulesError(f"{path}:{n}: empty or repeated scope [{scope}]")
                scopes[scope] = {}
                continue
            if scope == "roots":
                if ":" in line or " " in line:
                    raise RulesError(f"{path}:{n}: [roots] takes one file a line")
                roots = scopes.setdefault(ROOTS, set())
                if line in roots:
                    raise RulesError(f"{path}:{n}: repeated root '{line}'")
                roots.add(line)
                continue
            if scope is None or ":" not in line:
                raise RulesError(f"{path}:{n}: expected a [scope] and then 'unit: units...'")
            unit, rest = line.split(":", 1)
            unit = unit.strip()
            if not unit or unit in scopes[scope]:
                raise RulesError(f"{path}:{n}: empty or repeated unit '{unit}'")
            scopes[scope][unit] = set(rest.split())
    if "packages" not in scopes:
        raise RulesError(f"{path}: no [packages] scope")
    roots = scopes.pop(ROOTS, set())
    scopes.pop("roots", None)
    for name, units in scopes.items():
        for unit, allowed in units.items():
            for a in allowed:
                if a not in units:
                    raise RulesError(f"{path}: [{name}] {unit} names '{a}', which has no line of its own")
    rules = {name: closure(units) for name, units in scopes.items()}
    rules[ROOTS] = roots
    return rules


def closure(units):
    out = {}
    for unit in units:
        seen, todo = set(), list(units[unit])
        while todo:
            u = todo.pop()
            if u not in seen:
                seen.add(u)
                todo.extend(units[u])
        out[unit] = seen
    return out


def is_pattern(unit):
    return "*" in unit or unit.endswith(SOURCE_EXT)


def unit_of(scope_units, rel_path):
    """The unit of a file inside a package: the pattern that matches it, else
    its nearest named folder ("." for the package's root)."""
    hits = [u for u in scope_units if is_pattern(u) and fnmatch.fnmatchcase(rel_path, u)]
    if len(hits) > 1:
        raise RulesError(f"{rel_path} matches more than one file unit: {', '.join(sorted(hits))}")
    if hits:
        return hits[0]
    parts = os.path.dirname(rel_path).split("/") if os.path.dirname(rel_path) else []
    while parts:
        cand = "/".join(parts)
        if cand in scope_units:
            return cand
        parts.pop()
    return "." if "." in scope_units else None


def split(path):
    pkg, _, rest = path.partition("/")
    return pkg, rest


def upward_includes(root, rules):
    packages = rules["packages"]
    for r in sorted(rules[ROOTS]):
        if split(r)[0] not in packages or not os.path.isfile(os.path.join(root, r)):
            raise RulesError(f"the root {r} is not a file of a package")
    for pkg, units in rules.items():
        patterns = [u for u in units if pkg not in ("packages", ROOTS) and is_pattern(u)]
        if not patterns:
            continue
        files = []
        for dirpath, _, filenames in os.walk(os.path.join(root, pkg)):
            files += [os.path.relpath(os.path.join(dirpath, n), os.path.join(root, pkg)).replace(os.sep, "/")
                      for n in filenames if n.endswith(SOURCE_EXT)]
        for unit in sorted(patterns):
            if not fnmatch.filter(files, unit):
                raise RulesError(f"[{pkg}] names the file unit {unit}, which matches no file")
        for f in sorted(files):
            unit_of(units, f)
    found = []
    for pkg in sorted(packages):
        top = os.path.join(root, pkg)
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith(SOURCE_EXT):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                with open(full, encoding="utf-8", errors="replace") as f:
                    for line in f:
                        m = INCLUDE.match(line)
                        if m and not allowed(rel, m.group(1), root, rules):
                            found.append((rel, m.group(1)))
    return found


def allowed(src, target, root, rules):
    packages = rules["packages"]
    tpkg, tpath = split(target)
    if tpkg not in packages or not os.path.isfile(os.path.join(root, target)):
        return True  # not one of ours: a system, generated or outside header
    spkg, spath = split(src)
    if spkg != tpkg:
        return tpkg in packages[spkg]
    if src in rules[ROOTS]:
        return True
    units = rules.get(spkg)
    if not units:
        return True
    su, tu = unit_of(units, spath), unit_of(units, tpath)
    if su is None or tu is None or su == tu:
        return True
    return tu in units[su]


def read_known(path):
    known = set()
    if not path or not os.path.exists(path):
        return known
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.split("#", 1)[0].strip()
            if line:
                src, _, target = line.partition("->")
                known.add((src.strip(), target.strip()))
    return known


def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--root", default=os.path.dirname(os.path.dirname(here)))
    ap.add_argument("--rules", default=os.path.join(here, "rules.txt"))
    ap.add_argument("--known", default=os.path.join(here, "known-upward.txt"))
    ap.add_argument("--write-known", action="store_true", help="write today's upward includes to the known file")
    a = ap.parse_args(argv)
    try:
        rules = parse_rules(a.rules)
        found = upward_includes(a.root, rules)
    except (OSError, RulesError) as e:
        print(f"layering: {e}", file=sys.stderr)
        return 2
    if a.write_known:
        with open(a.known, "w", encoding="utf-8") as f:
            f.write("# Upward includes still to be fixed (tools/layering/check_layers.py --write-known).\n")
            for src, target in found:
                f.write(f"{src} -> {target}\n")
        print(f"layering: {len(found)} upward includes written to {a.known}")
        return 0
    known = read_known(a.known)
    new = [e for e in found if e not in known]
    gone = sorted(known - set(found))
    for src, target in new:
        print(f"layering: {src} includes {target}, which its layer may not include", file=sys.stderr)
    for src, target in gone:
        print(f"layering: {src} -> {target} is listed as known but no longer found: take the line out of "
              f"{os.path.basename(a.known)}", file=sys.stderr)
    if new or gone:
        return 1
    print(f"layering: every include keeps to the rules ({len(known)} known upward includes left to fix)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
