#!/usr/bin/env python3
"""The export marker's own cases: what it marks in a header and what it leaves.

Each case is a header's text and the text the marker makes of it (M stands
for the package's macro); a marked text stays as it is when marked again.
"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools" / "visibility"))
import mark_exports  # noqa: E402

CASES = [
    ("a class, its members left alone",
     "namespace a {\nclass X : public Y {\n public:\n  void f();\n  struct In { int g(); };\n};\n}\n",
     "namespace a {\nclass M X : public Y {\n public:\n  void f();\n  struct In { int g(); };\n};\n}\n"),
    ("forward declarations, enums, aliases, static and constexpr functions",
     "class X;\ntemplate <class T> struct Y;\nenum class E : int { A, B };\nusing F = void (*)(int);\n"
     "static int h(int);\nconstexpr int k(int v) { return v; }\ninline constexpr int kN = 3;\n",
     None),
    ("free functions, attributes, operators and function templates declared for elsewhere",
     "namespace a::b {\nint f(int x);\n[[nodiscard]] bool g() noexcept;\nbool operator==(const X&, const X&);\n"
     "template <class T> T parse(const char* s);\n}\n",
     "namespace a::b {\nM int f(int x);\n[[nodiscard]] M bool g() noexcept;\nM bool operator==(const X&, const X&);\n"
     "template <class T> M T parse(const char* s);\n}\n"),
    ("a default argument in braces does not end the declaration",
     "Value list(std::initializer_list<Value> items = {});\nvoid raise(int k, Value arg = {}) noexcept;\n",
     "M Value list(std::initializer_list<Value> items = {});\nM void raise(int k, Value arg = {}) noexcept;\n"),
    ("class templates with statics or virtuals and every specialisation; builders stay inside",
     "template <class T>\nstruct Slot { static int n; };\ntemplate <>\nstruct Slot<int> { static int m(); };\n"
     "template <class T> class Cell { T& get() { static T t; return t; } };\n"
     "template <class T> class Face { virtual ~Face(); };\ntemplate <class T> class Of : public Obj { T v; };\n"
     "template <class T> class Builder { static Builder make(int); T& self(); };\n",
     "template <class T>\nstruct M Slot { static int n; };\ntemplate <>\nstruct M Slot<int> { static int m(); };\n"
     "template <class T> class M Cell { T& get() { static T t; return t; } };\n"
     "template <class T> class M Face { virtual ~Face(); };\ntemplate <class T> class M Of : public Obj { T v; };\n"
     "template <class T> class Builder { static Builder make(int); T& self(); };\n"),
    ("inline code: only static storage needs the one copy",
     "inline int plain(int v) { return v * 2; }\ninline Reg& shared() { static Reg r; return r; }\n"
     "template <class T> int& perType() { static int n = 0; return n; }\ninline int counter = 0;\n"
     "inline const std::string kName = \"n\";\nextern double speed;\n",
     "inline int plain(int v) { return v * 2; }\nM inline Reg& shared() { static Reg r; return r; }\n"
     "template <class T> M int& perType() { static int n = 0; return n; }\nM inline int counter = 0;\n"
     "inline const std::string kName = \"n\";\nM extern double speed;\n"),
    ("comments, strings and macro bodies are not code",
     "// class Gone { };\n/* int f(); */\n#define DECL(X) \\\n  struct X {  \\\n  };\n"
     "const char* const kText = \"class Y { int g(); };\";\nextern \"C\" {\nint c_call(void);\n}\n",
     "// class Gone { };\n/* int f(); */\n#define DECL(X) \\\n  struct X {  \\\n  };\n"
     "const char* const kText = \"class Y { int g(); };\";\nextern \"C\" {\nM int c_call(void);\n}\n"),
]


def mark(text):
    h = mark_exports.Header(text, "M")
    h.run()
    return h.result()


def main():
    failed = 0
    for name, text, want in CASES:
        want = text if want is None else want
        got = mark(text)
        again = mark(got)
        if got != want or again != got:
            failed += 1
            print(f"FAIL {name}:\n--- got\n{got}--- want\n{want}--- marked again\n{again}")
    print(f"{len(CASES) - failed} of {len(CASES)} cases hold")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
