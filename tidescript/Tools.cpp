/*
 * Steps through the syntax tree one level at a time. Both iter and map check the node with nodeOf
 * and pass it to walk, which hands each direct sub-expression to a callback and rebuilds the node
 * from the answers. Neither goes deeper by itself, so a callback that wants the whole tree must
 * call again on what it receives. The reflected methods at the end offer the same operations to
 * callers that pass functions as values.
 */
#include "tidescript/Tools.h"

#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"

namespace tidescript {

using rt::Value;
using E = ExprK;

namespace {

// Visits (or, with `out`, rebuilds) the direct sub-expressions of one node:
// `sub` is called on each in order and gives what goes in its place.
template <class Sub>
Value walk(const rt::EnumValue& n, Sub&& sub) {
  // Works on a copy of the argument list, so the node passed in keeps its own. Arguments the
  // switch does not touch are carried over unchanged.
  std::vector<Value> p = n.params;
  // For parts that may be absent, such as the third argument of EIf: null stays null and the
  // callback is not called.
  auto opt = [&](Value& v) {
    if (!v.isNull()) v = sub(v);
  };
  auto list = [&](Value& v) {
    if (!v.isArray()) return;
    std::vector<Value> out;
    for (const Value& e : v.asArray()->items) out.push_back(sub(e));
    v = listOf(std::move(out));
  };
  switch (E(n.index)) {
    // These have no sub-expressions, so the same node is returned and not a copy. The cast is
    // there because Value takes a non-const pointer.
    case E::EConst: case E::EIdent: case E::EBreak: case E::EContinue: return Value(const_cast<rt::EnumValue*>(&n));
    case E::EVar: opt(p[2]); break;
    case E::EParent: case E::EThrow: p[0] = sub(p[0]); break;
    case E::EBlock: case E::EArrayDecl: list(p[0]); break;
    case E::EField: case E::ECheckType: p[0] = sub(p[0]); break;
    // Argument 0 is not visited; the operands are 1 and 2, in that order.
    case E::EBinop: p[1] = sub(p[1]); p[2] = sub(p[2]); break;
    case E::EUnop: p[2] = sub(p[2]); break;
    case E::ECall: p[0] = sub(p[0]); list(p[1]); break;
    case E::EIf: p[0] = sub(p[0]); p[1] = sub(p[1]); opt(p[2]); break;
    case E::EWhile: case E::EDoWhile: case E::EArray: p[0] = sub(p[0]); p[1] = sub(p[1]); break;
    case E::EFor: p[1] = sub(p[1]); p[2] = sub(p[2]); break;
    case E::EFunction: p[1] = sub(p[1]); break;
    case E::EReturn: opt(p[0]); break;
    case E::ENew: list(p[1]); break;
    case E::ETry: p[0] = sub(p[0]); p[3] = sub(p[3]); break;
    case E::EObject: {
      std::vector<Value> out;
      // Each field becomes a new record holding just name and e.
      if (p[0].isArray())
        for (const Value& f : p[0].asArray()->items) out.push_back(rt::record({{"name", f.get("name")}, {"e", sub(f.get("e"))}}));
      p[0] = listOf(std::move(out));
      break;
    }
    case E::ETernary: p[0] = sub(p[0]); p[1] = sub(p[1]); p[2] = sub(p[2]); break;
    case E::ESwitch: {
      p[0] = sub(p[0]);
      std::vector<Value> cases;
      if (p[1].isArray())
        for (const Value& c : p[1].asArray()->items) {
          // A case's values are visited before its expr, and the default in p[2] comes after all
          // cases.
          Value values = c.get("values");
          list(values);
          cases.push_back(rt::record({{"values", values}, {"expr", sub(c.get("expr"))}}));
        }
      p[1] = listOf(std::move(cases));
      opt(p[2]);
      break;
    }
    case E::EMeta: list(p[1]); p[2] = sub(p[2]); break;
  }
  return mkExpr(E(n.index), std::move(p));
}

// Raises ECustom for anything but an Expr value, null included. The reference is good only while
// the value is held.
const rt::EnumValue& nodeOf(const Value& e) {
  const rt::EnumValue* n = exprNode(e);
  if (!n) raiseError(ErrorK::ECustom, Value("Invalid expression " + e.toString()));
  return *n;
}

}  // namespace

void Tools::iter(const Value& e, const Visit& f) {
  // Handing s back satisfies walk, whose rebuilt node is then dropped.
  walk(nodeOf(e), [&](const Value& s) {
    f(s);
    return s;
  });
}

// mk returns its first argument, so the result is the rebuilt node.
Value Tools::map(const Value& e, const Rebuild& f) { return mk(walk(nodeOf(e), f), e); }

RT_REFLECT(Tools, "tidescript.Tools") {
  c.staticMethod("iter", [](Value e, Value f) { Tools::iter(e, [&](const Value& s) { rt::reflect::call(f, rt::Args(&s, 1)); }); })
      .staticMethod("map", [](Value e, Value f) { return Tools::map(e, [&](const Value& s) { return rt::reflect::call(f, rt::Args(&s, 1)); }); })
      .staticMethod("expr", [](Value e) { return Tools::expr(e); })
      .staticMethod("mk", [](Value e, Value p) { return Tools::mk(e, p); });
}

}  // namespace tidescript
