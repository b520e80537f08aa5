// The evaluator: one row per script with the value it gives or the value it throws.
#include <gtest/gtest.h>

#include <chrono>

#include "runtime/Record.h"
#include "runtime/Weak.h"
#include "runtime/Reflect.h"
#include "runtime/ds/Map.h"
#include "tidescript/Classic.h"
#include "tidescript/TideScriptClasses.h"
#include "tidescript/Tools.h"
#include "tests/support/HostHeldCycles.h"

using namespace classictest;

namespace {

struct Case {
  const char* src;
  const char* want;
};

void table(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(run(c.src), c.want) << c.src;
}

TEST(ClassicInterp, ValueRules) {
  table({
      {"7 / 2", "3.5"},
      {"7 % 2", "1"},
      {"-7 % 2", "-1"},
      {"1 / 0", "Infinity"},
      {"1 << 33", "2"},
      {"-1 >>> 28", "15"},
      {"-1 >>> 0", "-1"},
      {"-8 >> 1", "-4"},
      {"6 & 3 | 8 ^ 1", "11"},
      {"'a' + 1", "a1"},
      {"1 + 2.5", "3.5"},
      {"true + 1", "true1"},
      {"null + null", "nullnull"},
      {"null + 1", "null1"},
      {"1 == true", "true"},
      {"1.0 == 1", "true"},
      {"2 == true", "false"},
      {"null == false", "false"},
      {"null == null", "true"},
      {"'1' == 1", "false"},
      {"[1, 2] == '[1,2]'", "true"},
      {"var a = [1]; a == a", "true"},
      {"[1] == [1]", "false"},
      {"null < 1", "false"},
      {"null > 1", "false"},
      {"null <= 1", "false"},
      {"null <= null", "true"},
      {"'b' > 'a'", "true"},
      {"'10' < 9", "false"},
      {"'10' > 9", "false"},
      {"-null", "0"},
      {"~null", "-1"},
      {"!null", "true"},
      {"!1", "false"},
      {"'2' * '3'", "6"},
      {"if (1) 'then' else 'else'", "then"},
      {"if (2) 'then' else 'else'", "else"},
      {"if ('true') 'then' else 'else'", "else"},
  });
}

TEST(ClassicInterp, VariablesAndAssignment) {
  table({
      {"null; true; false", "false"},
      {"trace == null", "false"},
      {"nothing", "!EUnknownVariable(nothing)"},
      {"x = 5; x", "5"},
      {"x = 1; { var x = 2; x = 3; } x", "1"},
      {"var x = 1; { var x = x + 1; x; }", "2"},
      {"{ var y = 1; } y", "!EUnknownVariable(y)"},
      {"x += 1", "!EUnknownVariable(x)"},
      {"(x) = 1", "!EInvalidOp(=)"},
      {"1 += 1", "!EInvalidOp(+=)"},
      {"1++", "!EInvalidOp(++)"},
      {"var a = [1.5]; [a[0]++, a[0]]", "[1,2]"},
      {"var x = 1.5; [x++, x]", "[1.5,2.5]"},
      {"var x = 's'; x++; x", "s1"},
      {"var x = 1; [++x, x--, x]", "[2,2,1]"},
      {"var o = {a: 1}; o.a += 2; o.a++; o.a", "4"},
      {"var m = [1 => 2]; m[1] += 3; m[1]++; m[1]", "6"},
      {"var a = [1, 2]; a[1] *= 5; a", "[1,10]"},
      {"var x = 2; x <<= 3; x >>>= 1; x", "8"},
      {"true = 5; true", "5"},
      {"1 => 2", "!EInvalidOp(=>)"},
  });
}

TEST(ClassicInterp, Lists) {
  table({
      {"[1, 2, 3][1]", "2"},
      {"[1, 2, 3][5]", "null"},
      {"[1, 2, 3][-1]", "null"},
      {"var a = []; a[2] = 1; a", "[null,null,1]"},
      {"var a = []; a[-1] = 1", "!ECustom(Invalid index -1)"},
      {"var a = null; a[0]", "!Null Object Reference"},
      {"var a = null; a[0] = 1", "!Null Object Reference"},
      {"[for (i in 0...3) i * 2]", "[0,2,4]"},
      {"[for (i in 0...5) if (i % 2 == 0) i]", "[0,2,4]"},
      {"var a = [1, 2]; a.push(3); a.length", "3"},
  });
}

TEST(ClassicInterp, MapLiterals) {
  table({
      {"var m = [1 => 'a', 2 => 'b']; m[2]", "b"},
      {"var m = ['a' => 1, 'a' => 2]; m['a']", "2"},
      {"['a' => 1, 2 => 3]", "!Inconsistent key types"},
      {"[1, 2 => 3]", "!EInvalidOp(=>)"},
      {"[1 => 2, 3]", "!=> expected"},
      {"var k = [1]; var j = {}; var m = [k => 'list', j => 'object']; [m[k], m[j]]", "[list,object]"},
      {"var m = [1 => 2]; m[5]", "null"},
  });
  auto in = rt::make<tidescript::Interp>();
  tidescript::Parser p;
  EXPECT_NE(in->execute(p.parseString("[1 => 2]")).objectAs<rt::IntMap>(), nullptr);
  EXPECT_NE(in->execute(p.parseString("['a' => 2]")).objectAs<rt::StringMap>(), nullptr);
}

TEST(ClassicInterp, LoopsAndSignals) {
  table({
      {"var s = 0; for (i in 0...3) s += i; s", "3"},
      {"var s = 0; for (i in 3...0) s += 1; s", "0"},
      {"var s = ''; for (x in ['a', 'b']) s += x; s", "ab"},
      {"var s = 0; for (v in [1 => 10, 2 => 20]) s += v; s", "30"},
      {"for (i in 5) 1", "!EInvalidIterator(5)"},
      {"for (i in null) 1", "!Null Object Reference"},
      {"var i = 0; var n = 0; while (i < 5) { i++; if (i == 2) continue; n++; } n", "4"},
      {"var n = 0; do n++ while (false); n", "1"},
      {"var i = 0; do { i++; if (i < 3) continue; break; } while (true); i", "3"},
      {"var i = 0; while (true) { i++; if (i == 3) break; } i", "3"},
      {"break", "!Invalid break"},
      {"continue", "!Invalid continue"},
      {"return 4; 5", "4"},
      {"1 + (break)", "!Invalid break"},
      {"var fs = []; for (i in 0...3) fs.push(function() return i); [fs[0](), fs[1](), fs[2]()]", "[0,1,2]"},
      {"var f = null; for (i in 0...3) if (i == 1) f = function() return i; f()", "1"},
      {"var i = 'outer'; for (i in 0...3) {} i", "outer"},
      {"var n = 0; for (i in 0...3) { try { if (i == 1) break; } catch (e : Dynamic) {} n++; } n", "1"},
      {"var r = try { var n = 0; while (true) { n++; if (n > 2) nothing; } } catch (e : Dynamic) e; r",
       "EUnknownVariable(nothing)"},
  });
}

TEST(ClassicInterp, Functions) {
  table({
      {"function f(a, ?b) return [a, b]; f(1)", "[1,null]"},
      {"function f(a, ?b) return [a, b]; f(1, 2, 3)", "[1,2]"},
      {"function f(a, ?b) return a; f()", "!ECustom(Invalid number of parameters. Got 0, required 1 for function 'f')"},
      {"var f = function(a) return a; f()", "!ECustom(Invalid number of parameters. Got 0, required 1)"},
      {"function g(?a, b) return [a, b]; g(1)", "[null,1]"},
      {"function g(?a, b) return [a, b]; g(1, 2)", "[1,2]"},
      {"function f() return 1; f; f()", "1"},
      {"function outer() { function inner(n) return n == 0 ? 0 : inner(n - 1) + 1; return inner(3); } outer()", "3"},
      {"function outer() { function inner() return 1; return 0; } outer(); inner", "!EUnknownVariable(inner)"},
      {"var log = []; function a() { log.push('a'); return 1; } function b() { log.push('b'); return 2; } "
       "function f(x, y) { log.push('f'); return x + y; }; [f(a(), b()), log]", "[3,[a,b,f]]"},
      {"var log = []; var o = {m: function(v) return v}; function x() { log.push('x'); return 1; }; "
       "(function() { log.push('obj'); return o; })().m(x()); log", "[x,obj]"},
      {"var c = 0; var inc = function() c++; inc(); inc(); c", "2"},
      {"var o = null; o.f()", "!EInvalidAccess(f)"},
      {"var o = null; o.f", "!EInvalidAccess(f)"},
      {"var o = null; o.f = 1", "!EInvalidAccess(f)"},
      {"(x -> x * 2)(4)", "8"},
      {"((a, b) -> a + b)(1, 2)", "3"},
      {"'abc'.length", "3"},
      {"5()", "!Int is not a function"},
  });
}

// A call reads the cells its function captured: later assignments to them
// show, names declared later do not, and the call's own names hide them
// only for as long as the call or its blocks last.
TEST(ClassicInterp, CallsSeeTheirCapturedCells) {
  table({
      {"var x = 1; var f = function() return x; x = 2; f()", "2"},
      {"var f = function() return y; var y = 1; f()", "!EUnknownVariable(y)"},
      {"var x = 1; var f = function() { { var x = 5; } return x; }; f()", "1"},
      {"var x = 1; var f = function() { var x = 2; x = 3; return x; }; [f(), x]", "[3,1]"},
      {"var a = 1; var f = function(a) { a = 9; return a; }; [f(2), a]", "[9,1]"},
      {"var x = 1; var f = function() x = 7; f(); x", "7"},
      {"function mk() { var n = 0; return function() return ++n; } var c = mk(); c(); c(); var d = mk(); [c(), d()]",
       "[3,1]"},
      {"function outer(a) return function(b) return function(c) return a + b + c; outer(1)(2)(3)", "6"},
      {"var fs = []; for (i in 0...3) fs.push(function() return i); [fs[0](), fs[2]()]", "[0,2]"},
      {"function f(a, a) return a; f(1, 2)", "2"},
  });
}

// A name is found in whichever frame runs it, however that frame laid out
// its names: calls of one function that declare different names, frames of
// a recursion, and a name read before and after a local of that name comes
// and goes in the same frame.
TEST(ClassicInterp, NamesAreFoundHoweverAFrameLaysThemOut) {
  table({
      {"function h(flag) { if (flag) { var p = 1; } var q = flag ? 10 : 20; return q; }; [h(true), h(false), h(true)]",
       "[10,20,10]"},
      {"function r(n, ?extra) { if (n > 0) { var a = n; var b = r(n - 1); return a * 10 + b; } var b = 7; return b; } "
       "r(3)", "67"},
      {"var x = 'g'; var out = []; for (i in 0...2) { out.push(x); var x = i; out.push(x); } out", "[g,0,g,1]"},
      {"var s = 0; function add(v) { s += v; return s; } for (i in 0...3) { var t = 1; s += t; add(i); } s", "6"},
      {"var s = 'a'; for (i in 0...2) s += i; var n = 1; n += 'b'; [s, n]", "[a01,1b]"},
      {"function h(x) { var y = x + 1; return y; } function k(x) { var z = x * 2; return z; } "
       "function two(a, b) return a - b; [h(1), k(5), two(9, 4), h(3), two(1, 1), k(1)]", "[2,10,5,4,0,2]"},
  });
}

// A throw out of a function that no try surrounds leaves its frame in place
// until the next execute; what that frame reads stays alive meanwhile.
TEST(ClassicInterp, AFrameLeftByAThrowStaysReadable) {
  auto in = rt::make<tidescript::Interp>();
  tidescript::Parser p;
  Value thrower = p.parseString("var k = 4; (function(q) { var w = q + k; throw w; })(1)");
  EXPECT_EQ(outcome([&] { return in->execute(thrower); }), "!5");
  thrower = Value();
  EXPECT_EQ(outcome([&] { return in->evaluate(p.parseString("[q, w, k]")); }), "[1,5,4]");
  EXPECT_EQ(run(*in, "k"), "!EUnknownVariable(k)");
}

// The same tree run again after the host changed the globals or the operator
// table reads what the tables hold now, wherever the entries moved to.
TEST(ClassicInterp, RerunsFollowTheTablesAsTheHostChangesThem) {
  auto in = rt::make<tidescript::Interp>();
  tidescript::Parser p;
  Value names = p.parseString("[a, b]");
  Value sum = p.parseString("1 + 2");
  auto again = [&](const Value& tree) { return outcome([&] { return in->execute(tree); }); };
  in->setVar("a", Value(1));
  in->setVar("b", Value(2));
  EXPECT_EQ(again(names), "[1,2]");
  in->variables->remove(Value("a"));
  in->setVar("a", Value(3));
  EXPECT_EQ(again(names), "[3,2]");
  in->variables->remove(Value("b"));
  EXPECT_EQ(again(names), "!EUnknownVariable(b)");
  in->resetVariables();
  in->setVar("b", Value(6));
  EXPECT_EQ(again(names), "!EUnknownVariable(a)");
  EXPECT_EQ(again(sum), "3");
  in->binops->set(Value("+"), Value(rt::fn([](rt::Args) { return Value("plus"); })));
  EXPECT_EQ(again(sum), "plus");
  in->binops->remove(Value("+"));
  EXPECT_EQ(again(sum), "!EInvalidOp(+)");
  in->initOps();
  EXPECT_EQ(again(sum), "3");
  // Another evaluator running the same tree has tables of its own.
  auto other = rt::make<tidescript::Interp>();
  other->setVar("a", Value(8));
  other->setVar("b", Value(9));
  EXPECT_EQ(outcome([&] { return other->execute(names); }), "[8,9]");
}

TEST(ClassicInterp, SwitchTryAndObjects) {
  table({
      {"switch (2) { case 1: 'one'; case 2: 'two'; case 2: 'again'; }", "two"},
      {"switch (3) { case 1: 'one'; }", "null"},
      {"switch (3) { case 1: 'one'; default: 'other'; }", "other"},
      {"switch (1) { case 1: var a = 1; a + 1; case 2: 'b'; }", "2"},
      {"var n = 0; function v() { n++; return 2; } switch (2) { case 1, v(), v(): 'hit'; } n", "1"},
      {"try throw 5 catch (e : String) e", "5"},
      {"try nothing catch (e : Dynamic) e", "EUnknownVariable(nothing)"},
      {"try throw {a: 1} catch (e : Dynamic) e.a", "1"},
      {"try { var x = 1; throw x; } catch (e : Dynamic) x", "!EUnknownVariable(x)"},
      {"throw 'out'", "!out"},
      {"function f() { try return 1 catch (e : Dynamic) 2; return 3; } f()", "1"},
      {"{a: 1, b: 'x'}.b", "x"},
      {"var o = {}; o.z = 3; o.z", "3"},
      {"@m(1) 5", "5"},
      {"(5 : Int)", "5"},
  });
}

TEST(ClassicInterp, RunawayRecursionEndsAndTheNextRunWorks) {
  auto in = rt::make<tidescript::Interp>();
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(run(*in, "function f(n) return f(n + 1); f(0)"), "!ECustom(Stack overflow)");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));  // not a hang
  EXPECT_EQ(run(*in, "var t = try f(0) catch (e : Dynamic) 'caught'; t"), "caught");
  EXPECT_EQ(in->depth, 0);
  EXPECT_EQ(run(*in, "1 + 1"), "2");
  // A deep tree made by hand (the parser refuses one) still ends in the stack error.
  Value e = tidescript::mkExpr(tidescript::ExprK::EConst, {tidescript::mkConst(tidescript::ConstK::CInt, Value(1))});
  for (int i = 0; i < 200000; ++i) e = tidescript::mkExpr(tidescript::ExprK::EParent, {e});
  EXPECT_EQ(outcome([&] { return in->execute(e); }), "!ECustom(Stack overflow)");
  // Taken apart from the top, so that freeing it does not recurse as deep.
  while (tidescript::isExpr(e, tidescript::ExprK::EParent)) e = std::move(e.asEnum()->params[0]);
  EXPECT_EQ(run(*in, "[1][0]"), "1");
}

TEST(ClassicInterp, MissingNodesAreErrors) {
  tidescript::Parser p;
  p.resumeErrors = true;
  auto in = rt::make<tidescript::Interp>();
  for (const char* src : {"1 +", "-", "if (", "[for (i in ) i]", "{a: }", "f(,)", "x = ", "switch 1 { case : }"}) {
    Value tree = p.parseString(src);
    std::string got = outcome([&] { return in->execute(tree); });
    EXPECT_EQ(got.substr(0, 1), "!") << src << " gave " << got;
  }
  EXPECT_EQ(outcome([&] { return in->execute(Value(3)); }), "!ECustom(Invalid expression 3)");
  // Trees made wrongly by hand: an operator that is no text, a constant that is no Const.
  using tidescript::ExprK;
  using tidescript::mkExpr;
  Value one = mkExpr(ExprK::EConst, {tidescript::mkConst(tidescript::ConstK::CInt, Value(1))});
  EXPECT_EQ(outcome([&] { return in->execute(mkExpr(ExprK::EUnop, {Value(5), Value(true), one})); }), "!EInvalidOp(5)");
  EXPECT_EQ(outcome([&] { return in->execute(mkExpr(ExprK::EConst, {Value(7)})); }),
            "!ECustom(Invalid expression EConst(7))");
  // A bad node in a branch that does not run is no error.
  Value branch = mkExpr(ExprK::EIf, {mkExpr(ExprK::EIdent, {Value("false")}), Value(), one});
  EXPECT_EQ(outcome([&] { return in->execute(branch); }), "1");
}

// A tree nested deeper than the evaluator lays out at once (one a host
// built) runs like a shallow one: assignments, calls of methods and map
// literals deep inside it see their targets, callees and pairs, at whatever
// depth the part laid out later begins.
TEST(ClassicInterp, DeepTreesRunLikeShallowOnes) {
  struct Deep {
    const char* src;
    const char* value;
    const char* after;  // "[x, o.n]" once it ran
  };
  const Deep cases[] = {
      {"x = 5", "5", "[5,0]"},   {"x += 5", "5", "[5,0]"},   {"x++", "0", "[1,0]"},
      {"o.n = 5", "5", "[0,5]"}, {"o.f(5)", "10", "[0,0]"}, {"[1 => 5][1]", "5", "[0,0]"},
  };
  tidescript::Parser p;
  for (const Deep& c : cases)
    for (int depth = 250; depth < 262; ++depth) {
      auto in = rt::make<tidescript::Interp>();
      run(*in, "x = 0; o = {n: 0, f: function(v) return v * 2}; 0");
      Value e = p.parseString(c.src);
      for (int i = 0; i < depth; ++i) e = tidescript::mkExpr(tidescript::ExprK::EParent, {e});
      EXPECT_EQ(outcome([&] { return in->evaluate(e); }), c.value) << c.src << " at " << depth;
      EXPECT_EQ(run(*in, "[x, o.n]"), c.after) << c.src << " at " << depth;
    }
}

// A function outlives the run that made it, and later runs call it; the
// parts of a host's tree it was made from are kept with it.
TEST(ClassicInterp, FunctionsOutliveTheirRun) {
  auto in = rt::make<tidescript::Interp>();
  EXPECT_EQ(run(*in, "function f(n) return n < 2 ? n : f(n - 1) + f(n - 2); var k = 2; g = function() return k; 0"),
            "0");
  EXPECT_EQ(run(*in, "[f(10), g()]"), "[55,2]");
  Value h = in->resolve(std::string("g"));
  EXPECT_EQ(outcome([&] { return rt::reflect::call(h, {}); }), "2");
}

TEST(ClassicInterp, StepBudget) {
  auto in = rt::make<tidescript::Interp>();
  in->maxSteps = 10000;
  EXPECT_EQ(run(*in, "while (true) try { while (true) {} } catch (e : Dynamic) {}"), "!ECustom(Step limit)");
  // Loops made only of the steps worked out in place, and calls, stop too.
  EXPECT_EQ(run(*in, "var s = 0; for (i in 0...100000000) s += i; s"), "!ECustom(Step limit)");
  EXPECT_EQ(run(*in, "var s = 0; while (true) s += 1"), "!ECustom(Step limit)");
  EXPECT_EQ(run(*in, "function f(n) return n; var s = 0; while (true) s = s + f(1)"), "!ECustom(Step limit)");
  EXPECT_EQ(run(*in, "1 + 2"), "3");
}

TEST(ClassicInterp, TraceHandsTextAndPosition) {
  std::vector<std::string> seen;
  tidescript::Interp::traceOutput = [&](const std::string& text, const Value& pos) { seen.push_back(text + " " + show(pos)); };
  run("trace(1, 2, 3); trace('x'); trace()");
  tidescript::Interp::traceOutput = nullptr;
  EXPECT_EQ(seen, (std::vector<std::string>{"1 {tidescript,0,[2,3]}", "x {tidescript,0}", "null {tidescript,0}"}));
}

// Script values that hold each other are freed with the evaluator (the
// sanitized build's leak check sees any left), but what the host still holds
// stays whole, together with what it reaches.
TEST(ClassicInterp, CyclesOfScriptValuesGoWithTheEvaluator) {
  std::vector<rt::Weak<rt::Object>> watched;
  std::vector<Value> held;
  {
    auto in = rt::make<tidescript::Interp>();
    in->setVar("watch", Value(rt::fn([&watched](rt::Args a) {
      watched.emplace_back(a[0].asObject());
      return Value();
    })));
    in->setVar("hold", Value(rt::fn([&held](rt::Args a) {
      held.push_back(a[0]);
      return Value();
    })));
    EXPECT_EQ(run(*in, R"(
      var a = []; a.push(a); watch(a);
      var fs = []; fs.push(function() return fs); watch(fs);
      var r = {}; r.self = r; watch(r);
      var m = ['k' => 1]; m['k'] = m; watch(m);
      var x = {}; var y = [x]; x.y = y; watch(x); watch(y);
      var c = [1].copy(); c.push(c); watch(c);
      g = []; g.push(g); watch(g);
      function f() { var local = []; local.push(local); watch(local); return 0; }
      f();
      var inner = [1]; var outer = [inner]; inner.push(outer); hold(inner);
      var shared = [2]; hold(shared); var loop = [shared]; loop.push(loop); watch(loop);
      'done'
    )"), "done");
    // A later run of the same evaluator keeps the earlier run's globals.
    EXPECT_EQ(run(*in, "g.length"), "1");
  }
  ASSERT_EQ(watched.size(), 10u);
  for (size_t i = 0; i < watched.size(); ++i) EXPECT_FALSE(watched[i]) << "value " << i << " outlived the evaluator";
  pxtest::expectHostHeldListsWhole(held);
}

TEST(ClassicInterp, HostsReachTheEvaluatorByName) {
  tidescript::TideScriptClasses::registerAll();
  rt::ClassInfo* cls = rt::registry::findClass("tidescript.Interp");
  ASSERT_NE(cls, nullptr);
  Value in = rt::reflect::createInstance(*cls, {});
  Value parser = rt::reflect::createInstance(*rt::registry::findClass("tidescript.Parser"), {});
  Value src("return 6 * 7");
  Value tree = rt::reflect::callMethod(parser, "parseString", rt::Args(&src, 1));
  EXPECT_EQ(rt::reflect::callMethod(in, "execute", rt::Args(&tree, 1)), Value(42.0));
  // Through `expr` a signal reaches its caller as the signal value itself.
  EXPECT_EQ(outcome([&] { return rt::reflect::callMethod(in, "expr", rt::Args(&tree, 1)); }), "!SReturn");
  // The operator table is an ordinary field: an entry a host adds works for later runs.
  rt::Value table = rt::reflect::getProperty(in, "binops");
  table.objectAs<rt::StringMap>()->set(Value("=>"), Value(rt::fn([](rt::Args) { return Value("pair"); })));
  Value pairSrc("1 => 2");
  Value pairTree = rt::reflect::callMethod(parser, "parseString", rt::Args(&pairSrc, 1));
  EXPECT_EQ(rt::reflect::callMethod(in, "execute", rt::Args(&pairTree, 1)), Value("pair"));
  Value made("tidescript.Parser");
  Value args = tidescript::listOf({});
  Value cnewArgs[] = {made, args};
  EXPECT_TRUE(rt::reflect::callMethod(in, "cnew", rt::Args(cnewArgs, 2)).objectAs<tidescript::Parser>());
  EXPECT_EQ(rt::registry::findEnum("tidescript._Interp.Stop")->ctors[2].name, "SReturn");
  EXPECT_EQ(rt::registry::findEnum("tidescript.Expr")->ctors[26].name, "ECheckType");
}

// A host (the debugger console) sets the locals and the declaration stack by
// name: the next expression reads the cells it gave, a restore unwinds what
// it declared, and duplicate gives a new map of the same cells.
TEST(ClassicInterp, HostsSetTheLocalsAndTheDeclarationStack) {
  tidescript::TideScriptClasses::registerAll();
  Value in = rt::reflect::createInstance(*rt::registry::findClass("tidescript.Interp"), {});
  Value parser = rt::reflect::createInstance(*rt::registry::findClass("tidescript.Parser"), {});
  auto parse = [&](const char* text) {
    Value src(text);
    return rt::reflect::callMethod(parser, "parseString", rt::Args(&src, 1));
  };
  auto cell = rt::make<tidescript::VariableCell>(Value(5));
  auto mine = rt::make<rt::StringMap>();
  mine->set(Value("x"), Value(cell));
  rt::reflect::setProperty(in, "locals", Value(mine));
  Value twice = parse("x * 2");
  EXPECT_EQ(rt::reflect::callMethod(in, "expr", rt::Args(&twice, 1)), Value(10));
  auto entry = [](const Value& map) { return map.objectAs<rt::StringMap>()->get(Value("x")); };
  EXPECT_EQ(entry(rt::reflect::getProperty(in, "locals")), Value(cell));

  Value mineValue(mine);
  Value dup = rt::reflect::callMethod(in, "duplicate", rt::Args(&mineValue, 1));
  EXPECT_NE(dup, mineValue);
  EXPECT_EQ(entry(dup), Value(cell));

  // "x" declared over nothing: restoring to an empty stack takes it away.
  rt::reflect::setProperty(in, "declared", tidescript::listOf({rt::record({{"n", Value("x")}, {"old", Value()}})}));
  EXPECT_EQ(rt::reflect::getProperty(in, "declared").at(0).get("n"), Value("x"));
  Value none(0);
  rt::reflect::callMethod(in, "restore", rt::Args(&none, 1));
  EXPECT_EQ(rt::reflect::getProperty(in, "declared").length(), 0);
  EXPECT_NE(outcome([&] { return rt::reflect::callMethod(in, "expr", rt::Args(&twice, 1)); }), "10");

  // Values of the wrong kind are refused with a message, and change nothing.
  rt::reflect::setProperty(in, "locals", Value(mine));
  for (auto [name, value] : {std::pair{"locals", Value(3)}, std::pair{"declared", tidescript::listOf({Value(1)})},
                             std::pair{"declared", tidescript::listOf({rt::record({{"n", Value(1)}})})}})
    EXPECT_THROW(rt::reflect::setProperty(in, name, value), rt::Exception) << name;
  EXPECT_EQ(rt::reflect::callMethod(in, "expr", rt::Args(&twice, 1)), Value(10));
}

TEST(ClassicTools, VisitingOrderAndRebuilding) {
  tidescript::Parser p;
  p.allowMetadata = true;
  const Case cases[] = {
      {"if (a) b", "a b"},
      {"if (a) b else c", "a b c"},
      {"return;", ""},
      {"f(a, b)", "f a b"},
      {"do a while (b)", "EParent(b) a"},
      {"for (i in a) b", "a b"},
      {"switch (s) { case 1, 2: x; default: y; }", "EParent(s) 1 2 x y"},
      {"{a: 1, b: 2}", "1 2"},
      {"try a catch (e : Dynamic) b", "a b"},
      {"@m(1) x", "1 x"},
      {"new A(1, 2)", "1 2"},
      {"x", ""},
  };
  for (const Case& c : cases) {
    Value e = p.parseString(c.src);
    std::string seen;
    tidescript::Tools::iter(e, [&](const Value& s) { seen += (seen.empty() ? "" : " ") + show(s); });
    EXPECT_EQ(seen, c.want) << c.src;
    Value copy = tidescript::Tools::map(e, [](const Value& s) { return s; });
    EXPECT_EQ(show(copy), show(e)) << c.src;
    bool leaf = tidescript::isExpr(e, tidescript::ExprK::EIdent);
    EXPECT_EQ(copy.asObject() == e.asObject(), leaf) << c.src;
  }
  // Default values of arguments are not visited; a rebuilt node holds f's results.
  p.allowTypes = true;
  Value fn = p.parseString("function (a = 1) b");
  std::string seen;
  tidescript::Tools::iter(fn, [&](const Value& s) { seen += show(s); });
  EXPECT_EQ(seen, "b");
  Value sum = p.parseString("a + b");
  Value swapped = tidescript::Tools::map(sum, [](const Value& s) {
    return tidescript::mkExpr(tidescript::ExprK::EIdent, {Value(show(s) + "2")});
  });
  EXPECT_EQ(show(swapped), "(a2 + b2)");
  EXPECT_EQ(show(tidescript::Tools::map(p.parseString("switch (1) { case 1: 2; }"), [](const Value& s) { return s; })),
            "ESwitch(EParent(1),[{[1],2}],_)");
}

}  // namespace
