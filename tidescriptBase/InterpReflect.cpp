// The evaluator's fields and operations by name.
#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "tidescriptBase/Interp.h"

namespace tidescriptBase {

namespace {

// An array gives a copy of its items; any other value, null included, gives an empty list, so a
// script that passes null as arguments makes a call without any. Being a copy, the list does not
// change if the called code alters the script's array.
std::vector<rt::Value> listOf(const rt::Value& v) {
  if (v.isArray()) return v.asArray()->items;
  return {};
}

// Borrows the node. The Ref that each lambda below takes by value holds the node for the length of
// the call, so the pointer must not be kept beyond it.
Expr* node(const rt::Ref<Expr>& e) { return e.get(); }

// An unset optional becomes null, which keeps "not given" apart from a given false or an empty
// list. specialOf reads the same three fields back, so the two must change together.
rt::Value specialRecord(const Interp::SpecialObject& s) {
  return rt::record({{"obj", s.obj},
                     {"includeFunctions", s.includeFunctions ? rt::Value(*s.includeFunctions) : rt::Value()},
                     {"exclusions", s.exclusions ? rt::toValue(*s.exclusions) : rt::Value()}});
}

// Null gives a default SpecialObject, so a script that writes null to specialObject puts it back
// to that state. A null includeFunctions stays unset, while false is stored as a set value of
// false.
Interp::SpecialObject specialOf(const rt::Value& r) {
  Interp::SpecialObject s;
  if (r.isNull()) return s;
  s.obj = r.get("obj");
  rt::Value inc = r.get("includeFunctions");
  if (!inc.isNull()) s.includeFunctions = inc.toBool();
  rt::Value ex = r.get("exclusions");
  if (!ex.isNull()) s.exclusions = rt::fromValue<std::vector<std::string>>(ex);
  return s;
}

}  // namespace

// Entries that evaluate nodes, apart from execute, run inside i.enter, and a new one that walks
// nodes directly should do the same. The entries that work on ready values (get, set, call, fcall
// and the like) go straight to the evaluator. Writing script passes through setScr, as the method
// of that name does. restore raises a negative depth to 0 before the cast, since -1 as a size_t
// would be a huge index, and error treats a missing flag as false.
RT_REFLECT(Interp, "tidescriptBase.Interp") {
  using I = Interp;
  using E = rt::Ref<Expr>;
  // Writing null installs a newly made table, so variables is not left null by a script's
  // assignment.
  c.property("variables", [](I& i) { return i.variables; },
             [](I& i, rt::Ref<Globals> g) { i.variables = g ? g : rt::make<Globals>(); })
      .field("dynamicFuncs", &I::dynamicFuncs)
      .readonly("locals", [](I& i) { return i.localsSnapshot(); })
      .property("binops", [](I& i) { return i.binops(); }, [](I& i, rt::Ref<rt::StringMap> m) { i.setBinops(m); })
      .field("depth", &I::depth)
      .field("inTry", &I::inTry)
      .readonly("declared", [](I& i) { return i.declaredSnapshot(); })
      .field("returnValue", &I::returnValue)
      .field("typecheck", &I::typecheck)
      .field("usingStringTools", &I::usingStringTools)
      .property("script", [](I& i) { return rt::Value(i.script); }, [](I& i, rt::Value v) { i.setScr(v); })
      .readonly("curExpr", [](I& i) { return rt::Ref<Expr>(i.curExpr()); })
      .property("specialObject", [](I& i) { return specialRecord(i.specialObject()); },
                [](I& i, rt::Value r) { i.setSpecialObject(specialOf(r)); })
      .field("resumeError", &I::resumeError)
      .field("inFunc", &I::inFunc)
      .readonly("fileOrigin", [](I& i) { return i.origin ? *i.origin : std::string(); })
      .field("maxSteps", &I::maxSteps)
      .field("maxSeconds", &I::maxSeconds)
      .method("execute", [](I& i, E e) { return i.execute(node(e)); })
      .method("resetVariables", &I::resetVariables)
      .method("exprReturn", [](I& i, E e) { return i.enter([&] { return i.exprReturn(node(e)); }); })
      .method("expr", [](I& i, E e) { return i.enter([&] { return i.expr(node(e)); }); })
      .method("resolve", [](I& i, std::string n) { return i.resolve(n); })
      .method("setVar", [](I& i, std::string n, rt::Value v) { i.setVar(n, v); })
      .method("duplicate", [](I&, rt::Ref<rt::StringMap> m) { return m ? rt::Value(m->copy()) : rt::Value(); })
      .method("restore", [](I& i, int32_t old) { i.restore(size_t(std::max(0, old))); })
      .method("error", [](I& i, rt::Value k, std::optional<bool> f) { return i.error(k, f.value_or(false)); })
      .method("rethrow", [](I& i, rt::Value v) { i.rethrow(v); })
      .method("posInfos", &I::posInfos)
      .method("setScr", [](I& i, rt::Value v) { return i.setScr(v); })
      .method("get", [](I& i, rt::Value o, std::string f) { return i.get(o, f); })
      .method("set", [](I& i, rt::Value o, std::string f, rt::Value v) { return i.set(o, f, v); })
      .method("fcall", [](I& i, rt::Value o, std::string f, rt::Value args) {
        // The list is a named local so that it lives until fcall returns; the same holds for call
        // and cnew below.
        std::vector<rt::Value> a = listOf(args);
        return i.fcall(o, f, rt::Args(a));
      })
      .method("call", [](I& i, rt::Value o, rt::Value fn, rt::Value args) {
        std::vector<rt::Value> a = listOf(args);
        return i.call(o, fn, rt::Args(a));
      })
      .method("cnew", [](I& i, std::string cl, rt::Value args) {
        std::vector<rt::Value> a = listOf(args);
        return i.cnew(cl, rt::Args(a));
      })
      .method("checkIs", [](I& i, E a, E b) { return i.enter([&] { return rt::Value(i.checkIs(node(a), node(b))); }); })
      .staticMethod("isMap", [](rt::Value v) { return Interp::isMap(v); })
      .method("getMapValue", [](I&, rt::Value m, rt::Value k) { return Interp::getMapValue(m, k); })
      .method("setMapValue", [](I&, rt::Value m, rt::Value k, rt::Value v) { Interp::setMapValue(m, k, v); })
      .method("stringToolsFunction", [](I& i, rt::Value o, std::string f, rt::Value args) {
        std::vector<rt::Value> a = listOf(args);
        // The callee is told whether arguments were given at all: null passes nullptr, while an
        // empty array passes a pointer to a span of no items. A value that is neither null nor an
        // array also counts as given, with no items.
        rt::Args span(a);
        return i.stringToolsFunction(o, f, args.isNull() ? nullptr : &span);
      })
      .method("initOps", &I::initOps)
      .method("assign", [](I& i, E t, E v) { return i.enter([&] { return i.assign(node(t), node(v)); }); })
      .method("assignOp", [](I& i, std::string op, rt::Value fn) { i.assignOp(op, fn); })
      .method("evalAssignOp", [](I& i, std::string op, rt::Value fn, E t, E v) {
        return i.enter([&] { return i.evalAssignOp(op, fn, node(t), node(v)); });
      })
      .method("increment", [](I& i, E t, bool prefix, int32_t step) {
        return i.enter([&] { return i.increment(node(t), prefix, step); });
      })
      .method("coalesce", [](I& i, E a, E b) { return i.enter([&] { return i.coalesce(node(a), node(b)); }); })
      .method("coalesce2", [](I& i, E a, E b) { return i.enter([&] { return i.coalesce2(node(a), node(b)); }); })
      .method("whileLoop", [](I& i, E c, E b) {
        // A loop has no value of its own, so the lambda hands enter a null to return; doWhileLoop
        // and forLoop do likewise.
        return i.enter([&] {
          i.whileLoop(node(c), node(b));
          return rt::Value();
        });
      })
      .method("doWhileLoop", [](I& i, E c, E b) {
        return i.enter([&] {
          i.doWhileLoop(node(c), node(b));
          return rt::Value();
        });
      })
      .method("forLoop", [](I& i, std::string n, E it, E b) {
        return i.enter([&] {
          i.forLoop(n, node(it), node(b));
          return rt::Value();
        });
      })
      .method("makeIterator", [](I& i, rt::Value v) { return i.makeIterator(v); })
      .constructor<>();
}

}  // namespace tidescriptBase
