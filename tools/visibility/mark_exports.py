#!/usr/bin/env python3
"""Puts a package's export macro on the declarations its headers share.

The packages build with hidden symbols; what another library, the program,
the tests, benches or demos may reach carries the package's macro
(`PX_<PACKAGE>_API`, defined by cmake/Targets.cmake):

- every class, struct or union defined at namespace scope, templates and
  specialisations included (their members, type information and static data
  then stay one copy across the libraries);
- every free function or function template declared at namespace scope and
  defined elsewhere, and every `extern` variable;
- inline functions, function templates and non-constant inline variables whose
  static storage has to be one copy for the whole program.

  mark_exports.py [--check] SOURCE_ROOT

The packages and their folders are read from the px_library lines of the
root's CMakeLists.txt. With --check nothing is written: the declarations that
lack their mark are listed and the exit code is 1. Over marked headers it
changes nothing.
"""
import pathlib
import re
import sys

CLASS_KEYS = ("class", "struct", "union")
# A static variable or data member (not a constant, not a static function).
STATIC_STORAGE = re.compile(r"\b(?:static|thread_local)\s+(?!constexpr\b|const\b|_assert)(?:inline\s+)?[^;(){}]*[;={]")
SKIP_FIRST = {"template", "using", "typedef", "static_assert", "namespace", "enum", "static", "friend", "return",
              "constexpr", "consteval"}


def mask(text):
    """The text with comments, literals and preprocessor lines blanked out
    (same length, newlines kept), so braces and keywords can be counted."""
    out = list(text)
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c in " \t":
            i += 1
            continue
        if line_start and c == "#":
            # A directive, with its continuation lines.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out[i] = " "
                    i += 2
                    continue
                out[i] = " "
                i += 1
            continue
        line_start = c == "\n"
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                out[i] = " "
                i += 1
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            for k in range(i, j):
                if out[k] != "\n":
                    out[k] = " "
            i = j
            continue
        m = re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', text[i:i + 24])
        if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            end = text.find(")" + m.group(1) + '"', i + m.end())
            end = n if end < 0 else end + len(m.group(1)) + 2
            for k in range(i + 1, end - 1):
                if out[k] != "\n":
                    out[k] = " "
            i = end
            continue
        if c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():  # digit separator 1'000
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            for k in range(i + 1, min(j, n)):
                out[k] = " "
            i = j + 1
            continue
        i += 1
    return "".join(out)


def skip_angles(s, i):
    """Index after the template argument list that opens at s[i] == '<'."""
    depth = 0
    while i < len(s):
        if s[i] == "<":
            depth += 1
        elif s[i] == ">":
            depth -= 1
            if depth == 0:
                return i + 1
        elif s[i] in "({":
            i = skip_paren(s, i)
            continue
        i += 1
    return i


def skip_paren(s, i):
    close = {"(": ")", "{": "}", "[": "]"}[s[i]]
    depth = 0
    while i < len(s):
        if s[i] in "([{":
            depth += 1
        elif s[i] in ")]}":
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def head(stmt, start):
    """Offset in stmt after the leading template heads, attributes and
    `requires` clauses, from start (whitespace skipped)."""
    i = start
    while True:
        while i < len(stmt) and stmt[i].isspace():
            i += 1
        if stmt.startswith("template", i) and re.match(r"template\s*<", stmt[i:]):
            i = skip_angles(stmt, stmt.index("<", i))
            continue
        if stmt.startswith("[[", i):
            j = stmt.find("]]", i)
            i = len(stmt) if j < 0 else j + 2
            continue
        return i


def words(s):
    return re.findall(r"[A-Za-z_]\w*", s)


def depth0(s, chars):
    """Positions of chars in s outside any brackets."""
    found = []
    depth = 0
    for k, ch in enumerate(s):
        if depth == 0 and ch in chars:
            found.append(k)
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
    return found


class Header:
    def __init__(self, text, macro):
        self.text = text
        self.macro = macro
        self.m = mask(text)
        self.inserts = set()  # offsets in text where the macro goes
        self.unknown = []

    def mark(self, at):
        # Already marked: the macro follows.
        rest = self.text[at:].lstrip()
        if rest.startswith(self.macro):
            return
        self.inserts.add(at)

    def statement(self, s, e, ends_with, body=None):
        """A namespace-scope statement m[s:e], closed by ';' or opening '{'."""
        stmt = self.m[s:e]
        if not stmt.strip():
            return None
        h = head(stmt, 0)
        is_template = bool(re.match(r"\s*template\s*<", stmt))
        rest = stmt[h:]
        ws = words(rest)
        if not ws:
            return None
        first = ws[0]
        if first == self.macro or first == "extern" and re.match(r'\s*extern\s*"', self.text[s + h:]):
            return None
        if first in CLASS_KEYS:
            if ends_with == "{":
                # A class template's instantiations need the one copy only
                # for static storage and for the type information of
                # polymorphic (or derived) ones; the rest (builders, handles)
                # stays inside each library that instantiates it.
                specialised = re.match(r"\s*template\s*<\s*>", stmt)
                derived = re.search(r"[^:]:(?!:)", rest)
                if is_template and not specialised and not derived and not (
                        body is not None and (re.search(r"\b(virtual|override)\b", body) or STATIC_STORAGE.search(body))):
                    return None
                k = rest.index(first) + len(first)
                self.mark(s + h + k + 1 if rest[k:k + 1] == " " else s + h + k)
                return "class"
            return None  # a forward declaration
        if first in SKIP_FIRST:
            return None
        if first == "extern":
            if len(ws) > 1 and ws[1] == "template":
                return None
            self.mark(s + h + rest.index("extern"))
            return None
        parens = depth0(rest, "(")
        equals = [k for k in depth0(rest, "=") if rest[k + 1:k + 2] != "=" and rest[k - 1:k] not in "=!<>"]
        is_var = not parens or (equals and equals[0] < parens[0])
        if "operator" in ws and parens:
            is_var = False
        inline = "inline" in ws[:ws.index("operator")] if "operator" in ws else "inline" in ws
        if is_var:
            if first == "inline" and "const" not in ws[:3] and "constexpr" not in ws:
                self.mark(s + h)
            return None
        # A function.
        if ends_with == ";":
            if not inline and "constexpr" not in ws[:3] and "delete" not in words(rest[rest.rfind(")"):]):
                self.mark(s + h)
            return None
        if (inline or is_template) and body is not None and STATIC_STORAGE.search(body):
            self.mark(s + h)
        return None

    def run(self):
        m = self.m
        stack = []  # "ns" or "class" or "other"; with (start, stmt start) for others
        stmt_start = 0
        i, n = 0, len(m)
        while i < n:
            c = m[i]
            at_ns = all(k[0] == "ns" for k in stack)
            if c == "{":
                if m.count("(", stmt_start, i) > m.count(")", stmt_start, i):
                    # Braces inside a parameter list (a default argument).
                    stack.append(("brace",))
                    i += 1
                    continue
                if at_ns:
                    stmt = m[stmt_start:i]
                    ws = words(stmt)
                    if ws and (ws[0] == "namespace" or ws[0] == "inline" and ws[1:2] == ["namespace"]
                               or re.match(r'\s*extern\s*"', self.text[stmt_start:i])):
                        stack.append(("ns",))
                    elif ws and ws[0] == "enum" or "enum" in ws[:3] and ws[0] in ("typedef",):
                        stack.append(("other", None, None))
                    else:
                        # Decided when the block closes (function bodies need theirs).
                        if self.classhead(stmt_start, i):
                            stack.append(("class", stmt_start, i))
                        else:
                            stack.append(("other", stmt_start, i))
                else:
                    stack.append(("inner",))
                i += 1
                stmt_start = i
                continue
            if c == "}":
                top = stack.pop() if stack else ("ns",)
                if top[0] == "brace":
                    i += 1
                    continue
                if top[0] in ("other", "class") and top[1] is not None and all(k[0] == "ns" for k in stack):
                    self.statement(top[1], top[2], "{", body=m[top[2]:i])
                i += 1
                stmt_start = i
                continue
            if c == ";":
                if at_ns:
                    self.statement(stmt_start, i, ";")
                i += 1
                stmt_start = i
                continue
            i += 1

    def classhead(self, s, e):
        stmt = self.m[s:e]
        h = head(stmt, 0)
        ws = words(stmt[h:])
        return bool(ws) and ws[0] in CLASS_KEYS

    def result(self):
        out = self.text
        for at in sorted(self.inserts, reverse=True):
            out = out[:at] + self.macro + " " + out[at:]
        return out


def packages(root):
    """(folder, macro) of every package library CMakeLists.txt makes."""
    text = (root / "CMakeLists.txt").read_text()
    return [(root / d, f"PX_{n.upper()}_API") for n, d in re.findall(r"^px_library\(\s*(\w+)\s+(\w+)", text, re.M)]


def main(argv):
    check = "--check" in argv
    show = "--show" in argv
    args = [a for a in argv if a not in ("--check", "--show")]
    if len(args) != 1:
        print(__doc__)
        return 2
    missing = 0
    for root, macro in packages(pathlib.Path(args[0])):
        for path in sorted(root.rglob("*.h")):
            text = path.read_text()
            h = Header(text, macro)
            h.run()
            if not h.inserts:
                continue
            missing += 1
            if show or check:
                for at in sorted(h.inserts):
                    line = text.count("\n", 0, at) + 1
                    print(f"{path}:{line}: {macro} missing: {text.splitlines()[line - 1].strip()}")
            else:
                path.write_text(h.result())
    return 1 if check and missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
