// A corpus of TideScript programs, each run on a fresh evaluator and compared
// with its result (strings quoted, floats marked "f") or its failure text.
// Each program is also printed, and the printed form parsed again must give
// the same tree; the constructs the printer writes nothing for (final
// declarations, "??", "?.", "|" case values, package statements) and the
// details it leaves out (type parameters of "new", default argument values,
// "dynamic", case guards) keep a program from that check.
#include <gtest/gtest.h>

#include "tidescriptBase/Printer.h"
#include "tidescriptBase/Script.h"

namespace {

// Holds one program with what it must give; the Runs test compares its result, and the second test
// prints and parses it again. The text fields point at string literals, which live as long as the
// program, so the copies Google Test makes of a row stay valid. It is a plain aggregate: a row
// lists its values in this order and may leave out the last one.
struct Case {
  // Becomes the test's name through caseName, so it must not be empty, and two names that differ
  // only in spaces or punctuation would collide: "a-b" and "a b" both turn into "a_b".
  const char* name;
  const char* source;
  // Must equal the text from tstest::run exactly, including quotes, the "f" mark and the "error: "
  // prefix. 200 + 100 alone is expected as "300f", yet as a list element it is "300", because only
  // the outermost value is marked. To pin down whether a result is an integer or a float, make it
  // the program's last value rather than an element of a list.
  const char* expected;
  // Set it to false only for a program that parses but holds something the printer does not write
  // back. A syntax error needs no false here, as the round-trip test skips such a program by
  // itself. A program that fails only when run, such as "y + 1", can still make the round trip and
  // keeps the default.
  bool roundTrip = true;
};

// Rows do not depend on each other, as each run gets its own evaluator. Many operands are picked
// so that a wrong rule gives another number: 2 * 7 % 4 is 2 * 3 = 6, whereas product first would
// give 14 % 4 = 2. In 1 << 33 the count wraps at 32, leaving 1 << 1 = 2. The compound bits row
// goes 5, 7, 6, 7, 28, 14, 7. Incrementing the variable 1.5 gives 2.5, but the list element 1.5 is
// taken as 1 and becomes 2.
const Case kCorpus[] = {
    // ---- Literals and arithmetic ----
    {"precedence", "1 + 2 * 3", "7"},
    {"modulo binds tighter than product", "2 * 7 % 4", "6"},
    {"bitwise before comparison", "[6 & 3 == 2, (6 & 3) == 2]", "[true,true]"},
    {"number values", "[1 + 2, 200 + 100, 0.5 + 0.5, 7 / 2, 6 / 3]", "[3,300,1,3.5,2]"},
    {"large whole sum is a float", "200 + 100", "300f"},
    {"remainders", "[-7 % 3, 5.5 % 2]", "[-1,1.5]"},
    {"literal forms", "[0x1F, 0xFFFFFFFF, 1.5e2, 2e3, 1e-2, .25 * 4, 1., 2147483648]",
     "[31,-1,150,2000,0.01,1,1,2147483648]"},
    {"division by zero", "[1 / 0, -1 / 0]", "[Infinity,-Infinity]"},
    {"negative results are floats", "-5 * 2 + -(3)", "-13f"},
    {"concatenation", "['a' + 1 + null + true, 1 + 'a', null + null]", "[a1nulltrue,1a,nullnull]"},
    {"text as numbers", "['5' - 2, '12abc' - 0, 'abc' * 2]", "[3,12,0]"},
    {"shifts", "[1 << 33, -16 >> 2, -1 >>> 28, -1 >>> 0, 5.9 & 3, ~5]", "[2,-4,15,-1,1,-6]"},
    {"loose equality", "[true == 1, 1 == 1.0, '1' == 1, null == null, 'a' != 'b']", "[true,true,false,true,true]"},
    {"ordering", "[null <= null, null < null, null >= 0, 'a' < 'b', 2 >= 2, 1.5 > 1]",
     "[true,false,false,true,true,true]"},
    {"only true, 1 and 1.0 are true", "[if (2) 'y' else 'n', if (1) 'y' else 'n', if (1.0) 'y' else 'n', if ('x') 'y' else 'n']",
     "[n,y,y,n]"},
    {"logic", "[2 && true, 1 && true, false || 1, !2, !1]", "[false,true,true,true,false]"},
    {"short circuit", "var n = 0; function f() { n++; return true; } false && f(); true || f(); n", "0"},
    {"ternary", "var x = 5; x > 3 ? 'big' : 'small'", "'big'"},
    {"nested ternary", "var a = false; var c = true; a ? 1 : c ? 2 : 3", "2"},
    {"coalesce", "var a = null; var b = 5; [a ?? b, b ?? 7, 0 ?? 1]", "[5,5,0]", false},
    {"coalesce runs its right side", "var n = 0; function f() { n++; return 1; } var a = 3; a ?? f(); n", "1", false},
    {"coalesce assignment", "var n = 0; function f() { n++; return 9; } var a = null; a ?\?= f(); a ?\?= f(); [a, n]",
     "[9,1]", false},
    {"safe navigation", "var o = {a: 3}; var n = null; [o?.a, n?.a]", "[3,null]", false},
    {"increment", "var x = 1.5; x++; var y = null; var r1 = y++; var r2 = ++y; var s = 'ab'; s++; [x, y, r1, r2, s]",
     "[2.5,2,null,2,ab1]"},
    {"element increment keeps integers", "var a = [1.5]; var r = a[0]++; [a[0], r]", "[2,1]"},
    {"compound arithmetic", "var x = 10; x += 5; x -= 3; x *= 2; x /= 4; x %= 4; x", "2"},
    {"compound bits", "var x = 5; x |= 2; x &= 6; x ^= 1; x <<= 2; x >>= 1; x >>>= 1; x", "7"},
    {"compound text", "var s = 'a'; s += 1; s += 'b'; s", "'a1b'"},
    {"assignment runs its value first",
     "var log = []; function f(n) { log.push(n); return n; } var a = [0, 0]; a[f(1)] = f(2); a[f(3)] += f(4); log",
     "[2,1,3,4]"},
    {"arguments before the object",
     "var log = []; function f(n) { log.push(n); return n; } var o = {m: function(a, b) { return a + b; }}; "
     "var r = o.m(f(1), f(2)); [r, log]",
     "[3,[1,2]]"},
    {"chained assignment", "var a = 0; var b = 0; a = b = 4; a + b", "8"},
    {"invalid operator", "var a = 1; var b = 2; a ! b", "error: test:1: Invalid operator: !"},
    {"invalid assignment targets", "try { 1 = 2; } catch (e) { '' + e; }", "'test:1: Invalid operator: ='"},
    {"invalid compound target", "function f() return 1; f() += 1;", "error: test:1: Invalid operator: +="},
    {"invalid increment target", "3++;", "error: test:1: Invalid operator: ++"},
    {"type check node", "(5 : Int) + 1", "6"},

    // ---- Variables and scopes ----
    {"typed defaults", "var a : Int; var b : Float; var c : Bool; var d; [a, b, c, d]", "[0,0,false,null]"},
    {"several declarations", "var a = 1, b = 2, c; [a, b, c]", "[1,2,null]"},
    {"final", "final x = 1; x = 2;", "error: test:1: You cannot reassign a value to the final variable \"x\".", false},
    {"final changed by compound operators", "final x = 1; x += 1; x++; x", "3", false},
    {"typed declaration", "var x : Int = 'a';", "error: test:1: String should be Int for variable \"x\"."},
    {"typed float takes integers", "var x : Float = 1; x = 2; x", "2"},
    {"typed assignment", "var x : Int = 1;\nx = 'no';", "error: test:2: String should be Int for variable \"x\"."},
    {"typed dynamic", "var x : Dynamic = 1; x = 'a'; x", "'a'"},
    {"typed initial value runs once", "var n = 0; function f() { n++; return 1; } var x : Int = f(); n", "1"},
    {"typed maps", "var m : StringMap<Int> = []; m.set('a', 1); var i : IntMap<String> = []; i.set(2, 'x'); [m.get('a'), i.get(2)]",
     "[1,x]"},
    {"unknown variable", "y + 1", "error: test:1: Unknown variable: y"},
    {"unknown variable on its line", "var a = 1;\nvar b = 2;\nc;", "error: test:3: Unknown variable: c"},
    {"assignments reach the captured binding", "var x = 1; function f() { x = 2; } f(); x", "2"},
    {"a function sees what was declared before it", "function g() { return y; } var y = 1; g()",
     "error: test:1: Unknown variable: y"},
    {"one binding per iteration", "var fs = []; for (i in 0...3) fs.push(function() { return i; }); [fs[0](), fs[1](), fs[2]()]",
     "[0,1,2]"},
    {"counter", "function make() { var n = 0; return function() { n++; return n; }; } var c = make(); c(); c(); c()", "3"},
    {"local recursive function", "function outer() { function fact(n) { return n <= 1 ? 1 : n * fact(n - 1); } return fact(5); } outer()",
     "120"},
    {"block scope", "var x = 1; { var x = 2; } x", "1"},
    {"declared twice", "var x = 1; var x = 2; x", "2"},
    {"a declaration outside a block stays", "if (true) var y = 3; y", "3"},
    {"a declaration not run is not there", "if (false) var q = 3; q", "error: test:1: Unknown variable: q"},
    {"shadowed in a function", "var x = 1; var f = function() { var x = 2; return x; }; [f(), x]", "[2,1]"},
    {"taken along through two functions",
     "function a() { var x = 1; function b() { function c() { return x; } return c(); } return b(); } a()", "1"},
    {"two functions share a variable",
     "function make() { var n = 0; var inc = function() n++; var get = function() return n; inc(); inc(); return get(); } make()",
     "2"},
    {"declarations end with their block", "{ var z = 1; } z", "error: test:1: Unknown variable: z"},
    // A function's own declaration of a name it took along hides that variable
    // only from the declaration to the end of its block.
    {"a function's block hides a variable around it for its block only",
     "var i = 'x'; function f() { var seen = i; for (i in 0...2) {} { var i = 5; } try { var i = 6; } catch (e) {} "
     "return [seen, i]; } f()",
     "[x,x]"},
    {"a function's declaration leaves the variable around it as it was",
     "var c = 0; function f() { c++; var c = c + 10; return c; }; [f(), c]", "[11,1]"},
    {"functions cannot be rebound", "function f() {} f = 1;",
     "error: test:1: Cannot rebind this method (f) : please use 'dynamic' before method declaration"},
    {"dynamic functions can", "dynamic function f() { return 1; } f = function() { return 2; }; f()", "2", false},
    {"optional arguments", "function f(a, ?b) { return [a, b]; }; [f(1), f(1, 2, 3)]", "[[1,null],[1,2]]"},
    {"missing arguments", "function f(a, ?b) {} f();",
     "error: test:1: Invalid number of parameters. Got 0, required 1 for function 'f'"},
    {"default values are not used", "function f(?a = 5) { return a; } f()", "null", false},
    {"arrow functions", "var add = (a, b) -> a + b; var inc = x -> x + 1; var k = () -> 7; var t = (a : Int, b) -> a * b; "
                        "[add(2, 3), inc(1), k(), t(3, 4), (x -> x * 2)(21)]",
     "[5,2,7,12,42]"},
    {"function called at once", "(function(x) { return x * 2; })(4)", "8"},
    {"top-level return", "return 5; 6", "5"},
    {"a declaration followed by brackets indexes it", "function f() { return 1; } [f(), 2]", "error: test:1: Unexpected ,"},
    {"empty braces are an object", "function f() {} [1]", "<function f>"},

    // ---- Loops ----
    {"while", "var i = 0; var s = 0; while (i < 5) { s += i; i++; } s", "10"},
    {"while 2 does not run", "var n = 0; while (2) { n++; break; } n", "0"},
    {"do while", "var i = 0; do i++ while (i < 3); i", "3"},
    {"do while runs its test after continue", "var i = 0; var n = 0; do { i++; if (i < 3) continue; n++; } while (i < 5); [i, n]",
     "[5,3]"},
    {"for over a range", "var s = ''; for (i in 0...4) s += i; s", "'0123'"},
    {"empty ranges", "var n = 0; for (i in 5...2) n++; for (i in 3...3) n++; n", "0"},
    {"for over lists and maps", "var s = 0; for (x in [10, 20]) s += x; for (v in ['a' => 1, 'b' => 2]) s += v; s", "33"},
    {"for over an iterator object",
     "var k = 0; var it = {hasNext: function() return k < 3, next: function() return k++}; var out = []; for (x in it) out.push(x); out",
     "[0,1,2]"},
    {"hasNext 2 goes on", "var k = 0; var it = {hasNext: function() return k < 2 ? 2 : 0, next: function() return k++}; "
                          "var n = 0; for (x in it) n++; n",
     "2"},
    {"break and continue", "var out = []; for (i in 0...10) { if (i % 2 == 0) continue; if (i > 7) break; out.push(i); } out",
     "[1,3,5,7]"},
    {"break leaves the inner loop", "var n = 0; for (i in 0...3) for (j in 0...3) { if (j == 1) break; n++; } n", "3"},
    {"return from a loop", "function f() { for (i in 0...10) if (i == 4) return i; return -1; } f()", "4"},
    {"a guard's return and its else", "function f(n) { if (n > 1) return 10; else n = 5; return n; }; [f(2), f(0)]",
     "[10,5]"},
    {"a return whose value returns first", "function f() { return { if (true) return 1; 2; }; } f()", "1"},
    {"operands that are the same place", "var s = 'a'; var t = s + s; s += s; var n = 3; n += n; [t, s, s < t, n]",
     "[aa,aa,false,6]"},
    {"the loop variable is given back", "var i = 'outer'; for (i in 0...3) {} i", "'outer'"},
    {"a whole float bound", "var n = 200 + 100; var c = 0; for (i in 0...n) c++; c", "300f"},
    {"invalid iterator", "for (x in 5) {}", "error: test:1: Invalid iterator: 5"},
    {"iterating null", "var a = null; for (x in a) {}", "error: Null Object Reference"},
    {"fractional bound", "var n = 2.5; for (i in 0...n) {}", "error: test:1: Float should be Int"},
    {"null bound", "for (i in null...3) {}", "error: test:1: null should be Int"},
    {"text bound", "for (i in '3'...5) {}", "error: test:1: String should be Int"},
    {"Boolean bound", "for (i in true...5) {}", "error: test:1: null should be Int"},
    {"break outside a loop", "break;", "error: Invalid break"},
    {"continue outside a loop", "continue;", "error: Invalid continue"},

    // ---- Switch ----
    {"switch", "function f(x) { return switch (x) { case 1 | 2: 'low'; case 3 if (x > 2), 4: 'mid'; case _: 'other'; }; }; "
               "[f(2), f(3), f(4), f(9)]",
     "[low,mid,mid,other]", false},
    {"switch default", "var x = 5; switch (x) { case 1: 'one'; default: 'many'; }", "'many'"},
    {"switch without a match", "switch (3) { case 1: 'a'; }", "null"},
    {"switch case list", "var x = 4; switch (x) { case 1, 4: 'yes'; default: 'no'; }", "'yes'"},
    {"alternatives match a null subject", "var x = null; switch (x) { case 1 | 2: 'matched'; default: 'no'; }", "'matched'", false},
    {"three alternatives and more",
     "function f(x) { return switch (x) { case 'a' | 'b' | 'c': 'abc'; case 4 | 5 | 6 | 7: 'mid'; case (1 | 2) | 8: 'or'; "
     "default: 'no'; }; }; [f('a'), f('b'), f('c'), f(5), f(7), f(3), f(8), f(1), f('d')]",
     "[abc,abc,abc,mid,mid,or,or,no,no]", false},
    {"every alternative is worked out in order",
     "var log = []; function v(n) { log.push(n); return n; } var r = switch (2) { case v(1) | v(2) | v(3): 'x'; }; [r, log]",
     "[x,[1,2,3]]", false},

    // ---- Objects, lists, maps ----
    {"object literal", "var o = {a: 1, b: 'x',}; o.c = o.a + 1; [o.a, o.b, o.c]", "[1,x,2]"},
    {"empty object", "var o = {}; o.x = 3; o.x", "3"},
    {"lists", "var a = [3, 1, 2]; a.push(5); a[6] = 7; [a.length, a[5], a[-1], a[100]]", "[7,null,null,null]"},
    {"list literal commas", "[1 2 3].length + [1, 2, ].length", "5"},
    {"map literal", "var m = [1 => 'a', 2 => 'b']; [m.get(2), m[1]]", "[b,a]"},
    {"map kinds", "import Type; var a = [1 => 1]; var b = ['x' => 1]; var c = [1 => 1, 'x' => 2]; "
                  "[Type.getClassName(Type.getClass(a)), Type.getClassName(Type.getClass(b)), Type.getClassName(Type.getClass(c))]",
     "[IntMap,StringMap,StringMap]"},
    {"map literal needs pairs", "[1 => 1, 2]", "error: => expected"},
    {"map elements", "var m = ['a' => 1]; m['b'] = 2; m['a'] += 5; [m['a'], m['b'], m['zz']]", "[6,2,null]"},
    {"comprehension", "[for (i in 0...4) i * i]", "[0,1,4,9]"},
    {"comprehension with if", "[for (i in 0...6) if (i % 2 == 0) i]", "[0,2,4]"},
    {"comprehension over while", "var i = 0; [while (i < 3) { i++; }]", "[0,1,2]"},
    {"two comprehensions", "var a = [for (i in 0...2) i]; var b = [for (j in 0...2) j + 1]; [a.length, b[1]]", "[2,2]"},
    {"comprehension in a function", "function f() return [for (x in [1, 2]) x * 10]; f()", "[10,20]"},
    // A member of null names what was null, not the member.
    {"field of null", "var o = null; o.x", "error: test:1: Tried to access a null variable o"},
    {"method of null", "var o = null;\no.f();", "error: test:2: Tried to access a null variable o"},
    {"method of a null field", "var a = {b: null}; a.b.f(1)", "error: test:1: Tried to access a null variable a.b"},
    {"method of a null result", "function g() return null; g().f()", "error: test:1: Tried to access a null variable g()"},
    {"field of null set", "var o = null; o.x = 1", "error: test:1: Tried to access a null variable o"},
    {"field of null added to", "var o = null; o.x += 1", "error: test:1: Tried to access a null variable o"},
    {"field of null incremented", "var o = {a: null};\no.a.n++;", "error: test:2: Tried to access a null variable o.a"},
    {"field of null incremented in a function", "function f() { var o = null; --o.n; } f();",
     "error: test:1: Tried to access a null variable o"},

    // ---- Strings ----
    {"string members", "var s = 'Hello'; [s.length, s.charAt(1), s.charCodeAt(0), s.indexOf('l'), s.toUpperCase(), "
                       "s.substr(1, 3), s.substring(3, 1), s.split('l').length]",
     "[5,e,72,2,HELLO,ell,el,3]"},
    {"string extensions", "using StringTools; var s = ' ab '; [s.trim(), 'abc'.contains('b'), '5'.lpad('0', 3), 'abc'.length]",
     "[ab,true,005,3]"},
    {"safe navigation reaches extensions", "using StringTools; var s = 'x'; var f = s?.trim; f(' z ')", "'z'", false},
    {"no extensions without using", "'abc'.contains('b')", "error: Null Function Pointer"},
    {"escapes", "var s = \"a\\tb\\n'q'\"; [s.length, s.charCodeAt(1), s.indexOf(\"'\")]", "[7,9,4]"},

    // ---- Try and throw ----
    {"try and catch", "try { throw 'boom'; } catch (e) { 'caught ' + e; }", "'caught boom'"},
    {"the caught type is not checked", "try { throw 5; } catch (e : String) { e; }", "5"},
    {"caught errors", "try { nope; } catch (e) { '' + e; }", "'test:1: Unknown variable: nope'"},
    {"caught failures of the runtime", "try { var a = null; a[0]; } catch (e) { e; }", "'Null Object Reference'"},
    {"throw in a handler", "try { try { throw 1; } catch (e) { throw e + 1; } } catch (e) { e; }", "2"},
    {"try gives declarations back", "var x = 1; try { var x = 2; throw 0; } catch (e) {} x", "1"},
    {"break passes through try", "var n = 0; for (i in 0...5) { try { if (i == 2) break; n++; } catch (e) {} } n", "2"},
    {"uncaught throw", "throw 'up';", "error: up"},

    // ---- Classes, imports, type tests ----
    {"import and new", "import StringBuf; var b = new StringBuf(); b.add('a'); b.add(1); b.toString()", "'a1'"},
    {"import as", "import StringTools as ST; ST.trim('  x ')", "'x'"},
    {"import of a field", "import Math.PI; PI > 3", "true", false},
    {"new of an unknown name", "new Foo()", "error: test:1: Unknown variable: Foo"},
    {"is", "[5 is Int, 5.5 is Int, 5.5 is Float, 'a' is String, null is Int, [1] is Array, true is Bool, 3 is Dynamic]",
     "[true,false,true,true,false,true,true,true]"},
    {"is Map needs the name", "var m = ['a' => 1]; m is Map", "error: test:1: Unknown variable: Map"},
    {"package", "package my.pack; 1", "1", false},
    {"package with capitals", "package My.pack;", "error: test:1: Package path cannot have capital letters", false},
    {"package not first", "var a = 1; package x;", "error: test:1: Unexpected package", false},
    {"import after a statement", "var a = 1; import StringTools; a", "error: test:1: Unexpected import"},
    {"import after the package", "package p; import StringTools; StringTools.trim(' a ')", "'a'", false},

    // ---- Syntax errors ----
    {"unexpected token", "var x = ;", "error: test:1: Unexpected ;"},
    {"reserved name", "var if = 1;", "error: test:1: Keyword if cannot be used as variable name"},
    {"reserved word this", "final this = 2;", "error: test:1: Keyword this cannot be used as variable name"},
    {"number as name", "var 5 = 1;", "error: test:1: Missing variable identifier"},
    {"unterminated string", "var a = 1;\nvar s = 'abc\n;", "error: test:2: Unterminated string"},
    {"unterminated comment", "1;\n/* x", "error: test:2: Unterminated comment"},
    {"invalid character", "1 # 2", "error: test:1: Invalid character: '#' (35)"},
    {"error on a later line", "var x = 1;\n\nx = 'a' + ;", "error: test:3: Unexpected ;"},
    {"nothing joins a safe navigation", "var o = {a: {b: 1}}; o?.a.b;", "error: test:1: Unexpected ."},
    {"wildcard import", "import pixie.*;", "error: test:1: * not supported"},
    {"using an unknown class", "using Nope;", "error: test:1: Invalid class Nope"},
    {"return before a brace", "function f() { return }", "error: test:1: Unexpected }"},
    {"is is no name", "var is = 1;", "error: test:1: Unexpected is"},
    {"comments", "// line\n/* block\n */ 1 /**/ + /*/ 2", "3"},
};

// Google Test finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// It makes reports show the script; without it they would show the raw bytes of the struct, which
// are mostly pointers.
void PrintTo(const Case& c, std::ostream* os) { *os << c.source; }

// Goes from source to tree, to printed text, to a second tree, and returns that tree's text for
// the caller to compare with the first. It catches nothing: if the printed form does not parse,
// the exception leaves through here and fails the test that called it.
std::string roundTripped(const std::string& source) {
  // Held in a local because the printer is handed only a raw pointer to the tree.
  rt::Ref<tstest::Expr> tree = tstest::parse(source);
  std::string printed = tidescriptBase::Printer::toString(tree.get());
  // The new positions follow the printed layout, not the source. That does no harm, since treeText
  // leaves positions out.
  rt::Ref<tstest::Expr> again = tstest::parse(printed);
  // Parentheses are dropped so that the printer may add or omit them freely as long as the
  // grouping survives. If (1 + 2) * 3 were printed without its needed pair, the result would be
  // "(1+(2*3))" instead of "((1+2)*3)" and the comparison would still fail.
  return tstest::treeText(again.get(), false);
}

// Carries no state of its own; both tests below are made once per row and build what they need
// from the parameter.
class Corpus : public ::testing::TestWithParam<Case> {};

// Covers failing programs as well as working ones: run turns a script's failure into text, so an
// expected error is compared like any other result.
TEST_P(Corpus, Runs) {
  const Case& c = GetParam();
  // Compares characters, not addresses, because the left side is a std::string; two plain char
  // pointers would be compared as pointers. The source is added to the message since the test's
  // name alone does not show the program.
  EXPECT_EQ(tstest::run(c.source), c.expected) << c.source;
}

// Never runs the script, so a row whose program fails at run time is checked here too, provided
// that it parses.
TEST_P(Corpus, PrintedFormParsesBackToTheSameTree) {
  const Case& c = GetParam();
  // Declared outside the try because the comparison at the end needs the tree after the block has
  // closed.
  rt::Ref<tstest::Expr> tree;
  // Guards this first parse only. A row that is there for its syntax error, such as "var x = ;",
  // is skipped, while a failure to parse the printed form arises further down, outside this block,
  // and counts as a test failure.
  try {
    tree = tstest::parse(c.source);
  } catch (const rt::Exception&) {
    // Skipping also returns from the test body, so the lines after the handler can rely on a
    // parsed tree.
    GTEST_SKIP() << "does not parse";
  }
  // Comes after the parse, so a row that does not parse is reported as such whatever its flag
  // says, and this reason appears only for programs that do parse.
  if (!c.roundTrip) GTEST_SKIP() << "holds a construct the printer leaves out";
  // roundTripped parses the source anew, so the two sides come from separate trees and share
  // nothing. Both texts are made with `parens` false; using it on one side only would report every
  // parenthesis as a difference. The printed form in the message is worked out only when the
  // comparison fails, and shows where the printer went astray.
  EXPECT_EQ(roundTripped(c.source), tstest::treeText(tree.get(), false))
      << tidescriptBase::Printer::toString(tree.get());
}

// Google Test allows only letters, digits and underscores in these names, so every other character
// becomes one underscore and none is dropped: "only true, 1 and 1.0 are true" turns into
// "only_true__1_and_1_0_are_true", with two underscores for the comma and the space.
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  std::string n;
  // The cast is needed because std::isalnum is defined only for values of unsigned char and EOF;
  // where plain char is signed, a non-ASCII byte would arrive as a negative number. Both branches
  // are of type char, so one character is appended each time.
  for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
}

// Takes the array's size from its type, so a new row is picked up without a count to update. Names
// come from the rows and not from their index, as in "Programs/Corpus.Runs/precedence", so
// inserting a row leaves the names of the others, and filters that use them, unchanged.
INSTANTIATE_TEST_SUITE_P(Programs, Corpus, ::testing::ValuesIn(kCorpus), caseName);

}  // namespace
