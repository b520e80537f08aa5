// The evaluator as a host sees it: globals, function values called later,
// the special object, type checks, error suppression, the run guard, the
// memory limit and the recursion limit, trace, reflected objects, the evaluator by name, and
// the script values it frees as it ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Weak.h"
#include "runtime/fs/PathGate.h"
#include "runtime/sys/Log.h"
#include "runtime/sys/ScriptAccount.h"
#include "tidescriptBase/Script.h"
#include "tests/support/HostHeldCycles.h"
#include "tests/support/ModScript.h"

namespace {

// An engine-like object: a property with accessors, a field, a method, and
// the package-path receiver a script host has.
class Thing : public rt::Object {
  RT_CLASS(Thing, rt::Object)

 public:
  double x = 0;
  int32_t calls = 0;
  std::string path;
  double get_x() const { return x; }
  double set_x(double v) { return x = v; }
  int32_t twice(int32_t v) {
    ++calls;
    return v * 2;
  }
  void setPackagePath(const std::string& p) { path = p; }
  void fail() { throw rt::Exception("Thing failed"); }
  static int32_t count;
};
int32_t Thing::count = 7;

}  // namespace

RT_REFLECT(Thing, "test.Thing") {
  c.property("x", &Thing::x, &Thing::get_x, &Thing::set_x)
      .field("calls", &Thing::calls)
      .method("twice", &Thing::twice)
      .method("setPackagePath", &Thing::setPackagePath)
      .method("fail", &Thing::fail)
      .staticField("count", &Thing::count)
      .constructor<>();
}

namespace {

using tidescriptBase::Expr;
using tidescriptBase::ExprDef;
using tidescriptBase::ExprKind;
using tidescriptBase::Interp;
using tstest::parse;
using tstest::run;

// A host's call of a script function: the script runs (its errors are the host's to catch).
rt::Value callGlobal(Interp& in, const std::string& name, std::vector<rt::Value> args = {}) {
  rt::PathGate::Script running(in.origin);
  return rt::reflect::call(in.variables->get(name), rt::Args(args));
}

TEST(Host, FunctionsStayForLaterCalls) {
  auto in = rt::make<Interp>();
  EXPECT_EQ(run("var top = 10; function add(a, b) { return a + b + top; } 1", in.get()), "1");
  EXPECT_EQ(callGlobal(*in, "add", {rt::Value(1), rt::Value(2)}).toInt(), 13);
  // A later run sees the functions of the first, not its top-level variables.
  EXPECT_EQ(run("add(0, 0)", in.get()), "10");
  EXPECT_EQ(run("top", in.get()), "error: test:1: Unknown variable: top");
  // Host values are globals of the script.
  in->variables->set("hostValue", rt::Value(41));
  EXPECT_EQ(run("hostValue + 1", in.get()), "42");
  in->resetVariables();
  EXPECT_EQ(run("add", in.get()), "error: test:1: Unknown variable: add");
  EXPECT_EQ(run("trace == null", in.get()), "false");
}

TEST(Host, HostCallsArrangeArguments) {
  auto in = rt::make<Interp>();
  run("function f(a, ?b, c) { return [a, b, c]; }", in.get());
  EXPECT_EQ(callGlobal(*in, "f", {rt::Value(1), rt::Value(2)}).toString(), "[1,null,2]");
  EXPECT_EQ(callGlobal(*in, "f", {rt::Value(1), rt::Value(2), rt::Value(3), rt::Value(4)}).toString(), "[1,2,3]");
  try {
    callGlobal(*in, "f", {rt::Value(1)});
    FAIL();
  } catch (const rt::Exception& e) {
    EXPECT_EQ(tstest::failureText(e), "test:1: Invalid number of parameters. Got 1, required 2 for function 'f'");
  }
}

TEST(Host, FunctionsOutliveTheirEvaluator) {
  rt::Value f;
  {
    auto in = rt::make<Interp>();
    run("function outer() { var n = 1; function inner2() return 1; function inner() { return n + inner2(); } return inner; } "
        "var keep = outer();",
        in.get());
    f = callGlobal(*in, "outer");
    EXPECT_EQ(rt::reflect::call(f, {}).toInt(), 2);
  }
  // The program's call (a timer that outlived the script) does nothing: it
  // must not unwind the program's loop. Script code that calls it fails.
  rt::Value got;
  EXPECT_NO_THROW(got = rt::reflect::call(f, {}));
  EXPECT_TRUE(got.isNull());
  rt::PathGate::Script running(rt::PathGate::none());
  EXPECT_THROW(rt::reflect::call(f, {}), rt::Exception);
}

// Script values that hold each other are freed with the evaluator (the
// sanitized build's leak check sees any left); `watch` names the values that
// must be gone afterwards.
TEST(Host, CyclesOfScriptValuesGoWithTheEvaluator) {
  struct Case {
    const char* what;
    const char* src;
  };
  const Case cases[] = {
      {"list pushed into itself", "var a = []; a.push(a); watch(a);"},
      {"record naming itself", "var r = {}; r.self = r; watch(r);"},
      {"map holding itself", "var m = ['k' => 1]; m['k'] = m; watch(m);"},
      {"function in its own list", "var fs = []; fs.push(function() return fs); watch(fs);"},
      {"pair naming each other", "var x = {}; var y = [x]; x.y = y; watch(x); watch(y);"},
      {"literal item written back", "var q = [1]; var w = {q: q}; q[0] = w; watch(q); watch(w);"},
      {"nested list given its holder", "var p = [[]]; p[0].push(p); watch(p);"},
      {"a function's local", "function f() { var l = []; l.push(l); watch(l); return 0; } f();"},
      {"a host-set global", "g.push(g); watch(g);"},
      {"list a kept function took along",
       "function mk() { var c = []; c.push(c); watch(c); return function() return c.length; } g.push(mk()); g[0]();"},
  };
  for (const Case& c : cases) {
    std::vector<rt::Weak<rt::Object>> watched;
    {
      auto in = rt::make<Interp>();
      in->variables->set("watch", rt::Value(rt::fn([&watched](rt::Args a) {
        watched.emplace_back(a[0].asObject());
        return rt::Value();
      })));
      in->variables->set("g", rt::Value(rt::make<rt::Array>()));
      EXPECT_EQ(run(std::string(c.src) + " 'done'", in.get()), "'done'") << c.what;
    }
    EXPECT_FALSE(watched.empty()) << c.what;
    for (const auto& w : watched) EXPECT_FALSE(w) << c.what << ": a value outlived the evaluator";
  }
}

// What the host still holds stays whole, with what it reaches, also when a
// freed cycle pointed at it; a later run of the evaluator still sees its
// globals as they were.
TEST(Host, ValuesTheHostHoldsStayWhole) {
  std::vector<rt::Value> held;
  rt::Weak<rt::Object> loop;
  {
    auto in = rt::make<Interp>();
    in->variables->set("hold", rt::Value(rt::fn([&held](rt::Args a) {
      held.push_back(a[0]);
      return rt::Value();
    })));
    in->variables->set("g", rt::Value(rt::make<rt::Array>()));
    EXPECT_EQ(run("var inner = [1]; var outer = [inner]; inner.push(outer); hold(inner);"
                  "var shared = [2]; hold(shared); var l = [shared]; l.push(l); g.push(l); g.push(g); 0",
                  in.get()),
              "0");
    EXPECT_EQ(run("g.length", in.get()), "2");
    loop = rt::Weak<rt::Object>(in->variables->get("g").asArray()->items[0].asObject());
  }
  EXPECT_FALSE(loop);
  pxtest::expectHostHeldListsWhole(held);
}

TEST(Host, SpecialObject) {
  auto in = rt::make<Interp>();
  auto thing = rt::make<Thing>();
  thing->x = 5;
  in->variables->set("x", rt::Value(1));
  in->variables->set("twice", rt::Value(2));
  in->setSpecialObject({rt::Value(thing), std::nullopt, std::nullopt});
  EXPECT_EQ(run("[x, twice]", in.get()), "[5,2]");  // methods only with includeFunctions
  in->setSpecialObject({rt::Value(thing), true, std::nullopt});
  EXPECT_EQ(run("twice(4)", in.get()), "8");
  in->setSpecialObject({rt::Value(thing), true, std::vector<std::string>{"x"}});
  EXPECT_EQ(run("x", in.get()), "1");
  EXPECT_EQ(run("calls = 3;", in.get()), "error: test:1: Unknown variable: calls");
  in->setSpecialObject({rt::Value(rt::record({{"y", rt::Value("rec")}})), std::nullopt, std::nullopt});
  EXPECT_EQ(run("y", in.get()), "'rec'");
}

TEST(Host, GlobalAssignmentsAreTypeChecked) {
  auto in = rt::make<Interp>();
  in->variables->set("g", rt::Value(1));
  in->variables->set("n", rt::Value());
  EXPECT_EQ(run("g = 2.5; g", in.get()), "error: test:1: Float should be Int for variable \"g\".");
  EXPECT_EQ(run("n = 5;", in.get()), "error: test:1: Int should be null for variable \"n\".");
  EXPECT_EQ(run("g = null; n = null; g", in.get()), "null");
  in->typecheck = false;
  EXPECT_EQ(run("var x : Int = 'a'; var m : Map<String, Int> = []; [x, m]", in.get()), "[a,{}]");
  EXPECT_EQ(run("import Type; var m : Map<String, Int> = []; var w : WeakMap<Int> = []; var s : StringMap<Int> = [1]; "
                "[Type.getClassName(Type.getClass(m)), w.length, s.length]",
                in.get()),
            "[ObjectMap,0,1]");
}

TEST(Host, SuppressedErrors) {
  auto in = rt::make<Interp>();
  in->resumeError = true;
  EXPECT_EQ(run("var a = nope; var o = null; o.f = 3; [a, o.f, new Missing(), x = 1]", in.get()), "[null,null,null,1]");
  EXPECT_EQ(run("final f = 1; f = 2;", in.get()), "null");
  // The plain-string failures stay raised.
  EXPECT_EQ(run("var n = null; n()", in.get()), "error: Null Function Pointer");
}

TEST(Host, DeepRecursionStops) {
  auto in = rt::make<Interp>();
  EXPECT_EQ(run("function f(n) return f(n + 1); f(0)", in.get()), "error: test:1: Stack overflow");
  // Caught at a shallower level, the script goes on; the evaluator stays usable.
  EXPECT_EQ(run("function g(n) return g(n + 1); var r = try g(0) catch (e) 'caught'; r", in.get()), "'caught'");
  EXPECT_EQ(run("function h(n) return n == 0 ? 0 : 1 + h(n - 1); h(200)", in.get()), "200");
}

TEST(Host, RunGuardStopsEndlessScripts) {
  auto in = rt::make<Interp>();
  in->maxSteps = 10000;
  EXPECT_EQ(run("while (true) {}", in.get()), "error: test:1: Script run limit reached");
  // A script cannot catch the stop.
  EXPECT_EQ(run("while (true) try { while (true) {} } catch (e) {}", in.get()), "error: test:1: Script run limit reached");
  EXPECT_EQ(run("function f() {} try { while (true) f(); } catch (e) 1;", in.get()), "error: test:1: Script run limit reached");
  // Each run from the host starts with the whole budget.
  EXPECT_EQ(run("var n = 0; for (i in 0...5000) n++; n", in.get()), "5000f");
  in->maxSteps = 0;
  in->maxSeconds = 0.05;
  EXPECT_EQ(run("var i = 0; while (true) i++;", in.get()), "error: test:1: Script run limit reached");
  EXPECT_EQ(run("function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); } fib(60)", in.get()),
            "error: test:1: Script run limit reached");
  // A host call of a script function is guarded as well.
  run("function spin() { while (true) {} }", in.get());
  EXPECT_THROW(callGlobal(*in, "spin"), rt::Exception);
}

TEST(Host, RunGuardReadsTheClockAfterAHostCallOnALongListOrText) {
  // The time was read every few thousand steps, whatever a step did: a loop
  // whose every round had the host change the letters of a text of four
  // megabytes, or search a list of half a million items, froze the game for
  // seconds to minutes past its time.
  auto in = rt::make<Interp>();
  in->maxSeconds = 0.05;
  for (const char* work : {"s.toUpperCase()", "a.indexOf(1)"}) {
    rt::Value rounds = rt::record({{"n", 0}});
    in->variables->set("rounds", rounds);
    const std::string script = "var s = 'x'; for (i in 0...22) s = s + s; var a = []; a[500000] = 0;\n"
                               "while (true) { " + std::string(work) + "; rounds.n++; }";
    EXPECT_EQ(run(script, in.get()), "error: test:2: Script run limit reached") << work;
    // Stopped at its time, a few rounds in, not at the next check of the steps.
    EXPECT_LT(rounds.asRecord()->get("n").toInt(), 1000) << work;
  }
}

TEST(Host, RunGuardReadsTheClockAfterWorkOnALongText) {
  // Texts compared, a number read from a text, a list compared with a text
  // by its own text: each took a step however long the text or however many
  // values it held, so a loop that did one of them each round with texts of
  // megabytes ran on for minutes before the clock was read again.
  struct Account : rt::ScriptAccount {
    void keep(rt::Object&, size_t) override {}
    void warn(const std::string&) override {}
  } account;
  account.outOfTime = &Interp::outOfTime;  // as the game's host gives its scripts
  auto in = rt::make<Interp>();
  in->account = &account;
  in->maxSeconds = 0.05;
  for (const char* work : {"s == t", "s < t", "d - 0", "d | 0", "big == 'x'", "'x' < big",
                           "switch (big) { case 'x': 0; default: 1; }", "many == 'x'"}) {
    rt::Value rounds = rt::record({{"n", 0}});
    in->variables->set("rounds", rounds);
    const std::string script =
        "var s = 'x'; var d = '1'; for (i in 0...22) { s = s + s; d = d + d; } var t = s + ''; var big = [s];\n"
        "var many = []; for (i in 0...30) many = [many, many];\n"
        "while (true) { " + std::string(work) + "; rounds.n++; }";
    EXPECT_EQ(run(script, in.get()), "error: test:3: Script run limit reached") << work;
    EXPECT_LT(rounds.asRecord()->get("n").toInt(), 1000) << work;
  }
  // With no loop or call left to stop at, the run stops at such work itself.
  std::string straight = "var s = 'x'; for (i in 0...22) s = s + s; var t = s + '';\n";
  for (int i = 0; i < 4000; ++i) straight += "s == t; ";
  EXPECT_EQ(run(straight + "'done'", in.get()), "error: test:2: Script run limit reached");
}

TEST(Host, ARunStartedInsideAnotherRunEndsByThatRunsTime) {
  // A host function of one script that runs another script's function: each
  // inner run had its own whole budget, so a loop of such calls spent a
  // second at every turn and read its own clock only every few thousand.
  auto outer = rt::make<Interp>();
  auto inner = rt::make<Interp>();
  outer->maxSeconds = 0.05;
  inner->maxSeconds = 1;
  run("function spin() { while (true) {} }", inner.get());
  outer->variables->set("other", rt::Value(rt::fn([&](rt::Args) {
    try {
      callGlobal(*inner, "spin");
    } catch (const rt::Exception&) {
    }
    return rt::Value();
  })));
  rt::Value rounds = rt::record({{"n", 0}});
  outer->variables->set("rounds", rounds);
  EXPECT_EQ(run("while (true) { other(); rounds.n++; }", outer.get()), "error: test:1: Script run limit reached");
  EXPECT_LE(rounds.asRecord()->get("n").toInt(), 1);
  // Alone, the inner script still has its own budget.
  EXPECT_EQ(run("var n = 0; for (i in 0...5000) n++; n", inner.get()), "5000f");
}

TEST(Host, ATextSearchedForALongAlmostMatchingTextIsAnsweredInOneGo) {
  // A search compared the whole needle at every place of the text: one
  // call with a text of four megabytes and a needle of two ran for minutes,
  // past the run's time, which is read only between the script's steps.
  auto in = rt::make<Interp>();
  const std::string script = "var s = 'a'; for (i in 0...22) s = s + s; var n = 'a'; for (i in 0...21) n = n + n;\n"
                             "var sub = n + 'b'; var hit = s + 'b';\n"
                             "[s.indexOf(sub), s.lastIndexOf(sub), hit.indexOf(sub) == hit.length - sub.length,\n"
                             " hit.lastIndexOf(sub) == hit.length - sub.length, hit.lastIndexOf(sub, 5)]";
  EXPECT_EQ(run(script, in.get()), "[-1,-1,true,true,-1]");
}

// A function body in braces runs from its layout, made on its first call;
// one without braces is walked. Each expression and condition gives in the
// first what it gives in the second, for arguments of every kind and for
// ints at the edge of the small ones, past which a result is a float.
TEST(Host, LaidOutBodiesGiveWhatTheWalkGives) {
  const char* values[] = {"n + 1", "n - 1", "n * 200", "n / 2", "1 - n", "n + n", "n - (n + 1)", "g(n) + 1", "g(n - 1) * n"};
  const char* conditions[] = {"n < 2", "n >= 255", "n == 1", "n != 1.5", "2 > n", "n <= g(n)"};
  const char* args[] = {"254", "255", "-1", "-2", "0", "1.5", "2147483647", "'a'", "null", "true", "[1]"};
  const std::string g = "function g(m) return m; ";
  for (const std::string a : args) {
    for (const std::string v : values) {
      const std::string walked = run(g + "function f(n) return " + v + "; f(" + a + ")");
      EXPECT_EQ(run(g + "function f(n) { return " + v + "; } f(" + a + ")"), walked) << v << " of " << a;
    }
    for (const std::string c : conditions) {
      const std::string walked = run(g + "function f(n) return " + c + " ? 'yes' : 'no'; f(" + a + ")");
      EXPECT_EQ(run(g + "function f(n) { if (" + c + ") return 'yes'; return 'no'; } f(" + a + ")"), walked)
          << c << " of " << a;
    }
  }
  EXPECT_EQ(run("function f(n) { return n + 1; } f(254)"), "255");
  EXPECT_EQ(run("function f(n) { return n + 1; } f(255)"), "256f");
  EXPECT_EQ(run("function f(n) { if (n < 2) return 'small'; return 'large'; }; [f(1), f(1.5), f(2)]"),
            "[small,small,large]");
}

// What a laid-out body calls is looked for at every call, its operators are
// the table's as it is then, and its recursion and steps are held to the
// same limits, with the same messages.
TEST(Host, LaidOutBodiesFollowTheirNamesAndLimits) {
  struct Case {
    const char* script;
    const char* result;
  };
  const Case cases[] = {
      // The callee rebound between calls, to another function and then to no function.
      {"dynamic function g(n) { return n + 1; } function f(n) { return g(n); } var a = f(1); "
       "g = function(n) { return n * 10; }; var b = f(2); interp.variables.set('g', 5); [a, b, try f(1) catch (e) 'no call']",
       "[2,20,no call]"},
      // The function redefined while its calls run: they go on as they were; the next call is the new one.
      {"dynamic function f(n) { if (n < 1) return redefine(); return f(n - 1) + 1; } "
       "function redefine() { f = function(n) { return 100; }; return 0; }; [f(3), f(3)]",
       "[3,100]"},
      // A local callee, and a call of what a call gave.
      {"function f(n) { var h = function(m) { return m * 2; }; return h(n) + h(n + 1); } f(3)", "14"},
      {"function mk() { return function(m) { return m + 1; }; } function f(n) { return mk()(n); } f(4)", "5"},
      // Too few arguments for the function called.
      {"function g(a, b) { return b; } function f(n) { return g(n); } f(1)",
       "error: test:1: Invalid number of parameters. Got 1, required 2 for function 'g'"},
      // Deep recursion stops; caught at a shallower level, the script goes on.
      {"function f(n) { return f(n + 1); } f(0)", "error: test:1: Stack overflow"},
      {"function f(n) { return f(n + 1) + 1; } var r = try f(0) catch (e) 'caught'; r", "'caught'"},
      // Operators replaced by name after the body was laid out.
      {"function f(n) { if (n < 2) return n + 1; return 'big'; } var a = f(1); "
       "interp.binops.set('+', function(x, y) return 42); interp.binops.set('<', function(x, y) return false); [a, f(1)]",
       "[2,big]"},
  };
  for (const Case& c : cases) {
    auto in = rt::make<Interp>();
    in->variables->set("interp", rt::Value(in));
    EXPECT_EQ(run(c.script, in.get()), c.result) << c.script;
    in->variables->remove("interp");  // the evaluator held itself
  }
  auto in = rt::make<Interp>();
  in->maxSteps = 10000;
  EXPECT_EQ(run("function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); } fib(40)", in.get()),
            "error: test:1: Script run limit reached");
}

// A node given a new "e" after its function was laid out is run as it now is.
TEST(Host, AnEditedBodyIsLaidOutAgain) {
  auto in = rt::make<Interp>();
  rt::Ref<Expr> tree = parse("function f(n) { return n + 1; }");
  in->execute(tree.get());
  EXPECT_EQ(run("f(5)", in.get()), "6");
  Expr* plus = tree.get();
  while (plus && !plus->is(ExprKind::EBinop))
    plus = plus->is(ExprKind::EBlock) ? plus->def.list.front().get()
           : plus->is(ExprKind::EReturn) || plus->is(ExprKind::EFunction) ? plus->def.a.get()
                                                                           : nullptr;
  ASSERT_NE(plus, nullptr);
  ExprDef minus = plus->def;
  minus.name = "-";
  in->set(rt::Value(rt::Ref<Expr>(plus)), "e", minus.toValue());
  EXPECT_EQ(run("f(5)", in.get()), "4");
}

TEST(Host, GrowthPastTheBudgetStopsTheRun) {
  auto in = rt::make<Interp>();
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"var s = 'x'; while (true) s = s + s;", "Text too long"},
      {"var s = 'x'; while (true) s += s;", "Text too long"},
      {"var a = []; a[100000000] = 1;", "Array too long"},
      // Caught, the growth still counts: the run stops and the script cannot catch that.
      {"var s = 'x'; var k = []; while (true) try { s = s + s; } catch (e) { k.push(s.substr(1) + k.length); }",
       "Script memory limit reached"},
  };
  for (const Case& c : cases) {
    const std::string got = run(c.script, in.get());
    EXPECT_NE(got.find(c.error), std::string::npos) << c.script << ": " << got;
  }
  // The next run has its own budget.
  EXPECT_EQ(run("var s = 'ab'; for (i in 0...10) s = s + s; s.length", in.get()), "2048");
}

// An evaluator with the memory limit, and the host's classes that grow things
// in place or make them (text, lists, maps) under their own names.
rt::Ref<Interp> limited(size_t bytes) {
  auto in = rt::make<Interp>();
  in->maxHeldBytes = bytes;
  in->maxSteps = 50'000'000;  // a miss ends in the run limit, not in a hang
  for (const char* name : {"StringTools", "Std", "StringBuf", "IntMap"})
    in->variables->set(name, rt::Value(rt::registry::findClass(name)));
  return in;
}

TEST(Host, WhatAScriptKeepsFromRunToRunIsLimited) {
  auto in = limited(size_t(4) << 20);
  run("var k = []; function make(keep) { var t = []; for (i in 0...2000) t.push('item ' + i); if (keep) k.push(t); }",
      in.get());
  // Made and dropped, many times the limit goes by without a stop.
  for (int i = 0; i < 100; ++i) callGlobal(*in, "make", {rt::Value(false)});
  EXPECT_FALSE(in->memoryExceeded());
  EXPECT_LT(in->measureHeld(), size_t(1) << 20);
  // Kept a little each run, it adds up: the run that passes the limit stops.
  int runs = 0;
  std::string stopped;
  for (; runs < 100 && stopped.empty(); ++runs) {
    try {
      callGlobal(*in, "make", {rt::Value(true)});
    } catch (const rt::Exception& e) {
      stopped = e.what();
    }
  }
  EXPECT_NE(stopped.find("Script memory limit reached"), std::string::npos) << stopped;
  EXPECT_GT(runs, 5);
  EXPECT_LT(runs, 60);
  EXPECT_TRUE(in->memoryExceeded());
  EXPECT_GT(in->measureHeld(), size_t(3) << 20);  // the stopped run's own list is gone
  // From then on nothing of the script runs, not even what would keep nothing.
  EXPECT_EQ(run("1 + 1", in.get()), "error: test:1: Script memory limit reached");
  EXPECT_THROW(callGlobal(*in, "make", {rt::Value(false)}), rt::Exception);
}

// What only a running call's locals hold counts as well: in the frame of the
// outermost call and in frames deep enough to lie in a later block of slots.
TEST(Host, TheLocalsOfRunningCallsCount) {
  std::string locals;
  for (int i = 0; i < 60; ++i) locals += "var v" + std::to_string(i) + " = " + std::to_string(i) + "; ";
  const std::string f = "function f(d) { " + locals +
                        "if (d > 0) return f(d - 1); var t = []; while (true) t.push('item ' + t.length); } ";
  for (int depth : {0, 40}) {
    auto in = limited(size_t(1) << 20);
    const std::string got = run(f + "f(" + std::to_string(depth) + ");", in.get());
    EXPECT_NE(got.find("Script memory limit reached"), std::string::npos) << depth << ": " << got;
  }
}

TEST(Host, GrowthThroughHostCallsAndLiteralsCounts) {
  const char* const scripts[] = {
      "var a = []; while (true) a.push(1);",
      "var s = 'x'; while (true) s = [s, s].join('');",  // past the text limit of joins, made by the host
      "var s = 'x'; while (true) s = Std.string([s, s]);",
      "var s = 'x'; while (true) s = StringTools.replace(s, 'x', 'xx');",
      "var s = StringTools.lpad('', 'x', 16 << 20);",
      "var b = new StringBuf(); b.add('x'); while (true) b.add(b.toString());",
      "var m = new IntMap(); var i = 0; while (true) m.set(i++, i);",
      "var m = new IntMap(); var i = 0; while (true) m[i++] = i;",
      "var r = {}; var i = 0; while (true) Reflect.setField(r, 'f' + i++, i);",
      "var k = []; while (true) k.push({a: 1});",
      "var k = []; while (true) k.push([1, 2]);",
      "var k = []; while (true) k.push(function() return k);",
      // Dropped along the way, what is still held is what counts.
      "var k = []; var i = 0; while (true) { var t = []; for (j in 0...100) t.push(j); if (i++ % 2 == 0) k.push(t); }",
  };
  for (const char* script : scripts) {
    auto in = limited(size_t(8) << 20);
    in->variables->set("Reflect", rt::Value(rt::registry::findClass("Reflect")));
    const std::string got = run(script, in.get());
    EXPECT_NE(got.find("Script memory limit reached"), std::string::npos) << script << ": " << got;
    EXPECT_TRUE(in->memoryExceeded()) << script;
  }
}

TEST(Host, Trace) {
  std::vector<std::string> lines;
  auto hook = [&](std::string_view file, int32_t line, std::string_view msg) {
    lines.push_back(rt::Log::formatLine(file, line, msg));
  };
  rt::Log::setHook(hook);
  EXPECT_EQ(run("1;\ntrace('hi', 1, [2]); trace();"), "null");
  rt::Log::setHook(nullptr);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "test:2: hi,1,[2]");
  EXPECT_EQ(lines[1], "test:2: null");

  // Its line is held to the room of the script's mod: forty texts of a
  // quarter megabyte are no line for a mod with four megabytes left.
  lines.clear();
  rt::Log::setHook(hook);
  pxtest::ModScript mod(4);
  auto in = rt::make<Interp>();
  in->account = &mod;
  std::string many = "var s = 'x'; for (i in 0...18) s = s + s; trace('t'";
  for (int i = 0; i < 40; ++i) many += ", s";
  EXPECT_EQ(run(many + ");", in.get()).substr(0, 23), "error: trace would take");
  EXPECT_EQ(run("trace('t', 'a', 'b');", in.get()), "null");
  rt::Log::setHook(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "test:1: t,a,b");
}

TEST(Host, ReflectedObjects) {
  auto in = rt::make<Interp>();
  auto thing = rt::make<Thing>();
  in->variables->set("obj", rt::Value(thing));
  EXPECT_EQ(run("obj.x = 2.5; obj.x += 1; obj.x++; [obj.x, obj.twice(21), obj.calls, obj.missing]", in.get()),
            "[4.5,42,1,null]");
  EXPECT_EQ(thing->x, 4.5);
  EXPECT_EQ(run("import test.Thing; var t = new Thing(); t.x = 3; [t.x, Thing.count, t is Thing, 5 is Thing]", in.get()),
            "[3,7,true,false]");
  EXPECT_EQ(run("obj.nothing = 1;", in.get()), "error: test.Thing has no field nothing");
  // A failure of the host reaches the script as text.
  EXPECT_EQ(run("try obj.fail() catch (e) e", in.get()), "'Thing failed'");
  // What escapes names the script's place in the failure's frames.
  try {
    in->execute(tstest::parse("1;\nobj.fail();").get());
    FAIL();
  } catch (const rt::Exception& e) {
    ASSERT_FALSE(e.stack().empty());
    EXPECT_EQ(e.stack()[0], "test:2");
  }
  // A method read as a value keeps its object.
  EXPECT_EQ(run("var m = obj.twice; m(5)", in.get()), "10");
}

TEST(Host, PackageGoesToTheScriptObject) {
  auto in = rt::make<Interp>();
  auto host = rt::make<Thing>();
  in->script = host.get();
  EXPECT_EQ(run("package my.place; 1", in.get()), "1");
  EXPECT_EQ(host->path, "my.place");
  // setScr takes only script objects of the host layer.
  EXPECT_TRUE(in->setScr(rt::Value(host)).isNull());
  EXPECT_EQ(in->script, nullptr);
}

TEST(Host, EvaluatorByName) {
  auto in = rt::make<Interp>();
  in->variables->set("interp", rt::Value(in));
  EXPECT_EQ(run("interp.variables.set('made', 3); made", in.get()), "3");
  EXPECT_EQ(run("interp.typecheck = false; var x : Int = 'ok'; x", in.get()), "'ok'");
  // An operator replaced by name; the others stay as they were.
  EXPECT_EQ(run("interp.binops.set('+', function(a, b) return 42); [1 + 2, 3 * 4]", in.get()), "[42,12]");
  in->initOps();
  EXPECT_EQ(run("1 + 2", in.get()), "3");
  EXPECT_EQ(run("var loc = 5; interp.locals.get('loc').r", in.get()), "5");
  EXPECT_EQ(run("[interp.depth, interp.resolve('made'), interp.getMapValue(['k' => 2], 'k')]", in.get()), "[0,3,2]");
  EXPECT_EQ(run("interp.getMapValue([1], 0)", in.get()), "error: Invalid Cast");
  EXPECT_EQ(run("var it = interp.makeIterator([4, 5]); [it.next(), it.next(), it.hasNext()]", in.get()), "[4,5,false]");
  EXPECT_EQ(run("import tidescriptBase.Interp;", in.get()), "null");
  in->variables->remove("interp");  // the evaluator held itself
}

TEST(Host, StringToolsFunctionsAreUnbound) {
  EXPECT_EQ(run("using StringTools; var f = 'abc'.trim; f(' x ')"), "'x'");
  EXPECT_EQ(run("using StringTools; 'ab'.rpad('.', 4) + 'ff'.hex()"), "'ab..0'");
  EXPECT_EQ(run("import Map; var m = ['a' => 1]; [m is Map, [1] is Map]"), "[true,false]");
}

TEST(Host, NestedRunFromAHostCallback) {
  auto in = rt::make<Interp>();
  rt::Ref<tstest::Expr> inner = tstest::parse("var a = 2; a * 21", "inner");
  in->variables->set("runInner", rt::Value(rt::fn([&](rt::Args) { return in->execute(inner.get()); })));
  EXPECT_EQ(run("var a = 1; var r = runInner(); [a, r]", in.get()), "[1,42]");
}

TEST(Host, MetadataNodesGiveTheirTarget) {
  // The parser makes no metadata node; one built by hand runs its target.
  tstest::ExprDef meta(tstest::ExprKind::EMeta);
  meta.name = "keep";
  meta.list.push_back(tstest::parse("nope"));
  meta.a = tstest::parse("6 * 7");
  auto node = rt::make<tstest::Expr>(std::move(meta), 0, 0, rt::Value("m"), 1);
  auto in = rt::make<Interp>();
  EXPECT_EQ(in->execute(node.get()).toInt(), 42);
}

TEST(Host, BreakInsideAFunctionDoesNotLeaveTheCallersLoop) {
  EXPECT_EQ(run("function f() { break; } for (i in 0...3) f();"), "error: Invalid break");
}

}  // namespace

// A field read or written at one place of the script is found in records of
// any layout, also once a field before it is gone.
TEST(Host, RecordFieldsAreFoundWhereverTheySit) {
  auto in = rt::make<Interp>();
  in->variables->set("Reflect", rt::Value(rt::registry::findClass("Reflect")));
  EXPECT_EQ(run("function get(o) return o.x; function put(o, v) { o.x = v; return o.x; }\n"
                "var a = {x: 1, y: 2}; var b = {y: 3, x: 4};\n"
                "var seen = [get(a), get(b), get({z: 5}), get(a), put(b, 6), put({}, 7), get(b)];\n"
                "Reflect.deleteField(a, 'x'); seen.push(get(a)); Reflect.deleteField(b, 'y');\n"
                "seen.push(get(b)); seen.push(put(b, 8)); seen.push(Reflect.fields(b).length); seen;",
                in.get()),
            "[1,4,null,1,6,7,6,null,6,8,1]");
}
