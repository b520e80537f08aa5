// The walk over the node kinds: constants, names, declarations, blocks,
// conditionals, function values, list and map literals, try, object
// literals, switch, and the import, using and package statements.
#include <algorithm>

#include "runtime/Array.h"
#include "runtime/Enum.h"
#include "runtime/Exception.h"
#include "runtime/Record.h"
#include "runtime/text/StringTools.h"
#include "tidescriptBase/Error.h"
#include "tidescriptBase/Interp.h"
#include "tidescriptBase/Members.h"
#include "tidescriptBase/Resolver.h"
#include "tidescriptBase/ScriptFunction.h"
#include "tidescriptBase/Tools.h"
#include "tidescriptBase/ValueRules.h"

namespace tidescriptBase {

// Fallback walker for kinds that pickWalk gives no walker of their own, and for binary nodes whose
// operator name is unknown; the work is then done by exprSwitch.
rt::Value Interp::walkAny(Interp& in, Expr* e) { return in.exprSwitch(e); }

rt::Value Interp::walkBlock(Interp& in, Expr* e) {
  in.curExpr_ = e;
  return in.evalBlock(e);
}

rt::Value Interp::walkIdent(Interp& in, Expr* e) {
  in.curExpr_ = e;
  return in.identValue(e);
}

// Relies on the rule used throughout the walk: once pending_ is set, a break, continue or return
// is on its way out, so the result just computed has no meaning and the caller must return at
// once. Without the check after condition, a branch would run although the code is already being
// left.
rt::Value Interp::walkIf(Interp& in, Expr* e) {
  in.curExpr_ = e;
  const ExprDef& d = e->def;
  const bool c = in.condition(d.a.get());
  if (in.pending_ != Stop::None) return rt::Value();
  if (c) return in.eval(d.b.get());
  return d.c ? in.eval(d.c.get()) : rt::Value();
}

// The result travels in returnValue and pending_, not in the C++ return value, which is only a
// filler. The operand is worked out first, so a signal raised inside it wins and returnValue stays
// untouched.
rt::Value Interp::walkReturn(Interp& in, Expr* e) {
  in.curExpr_ = e;
  rt::Value v;
  if (Expr* a = e->def.a.get()) {
    v = in.eval(a);
    if (in.pending_ != Stop::None) return rt::Value();
  }
  detail::moveInto(in.returnValue, std::move(v));
  in.pending_ = Stop::SReturn;
  return rt::Value();
}

// Chooses the function that evaluates a node from its kind. Several kinds are handled both by a
// walker here and by a case in exprSwitch, so a change to one path, such as if or return, must be
// made in the other too.
Walk Interp::pickWalk(Expr* e) {
  switch (e->def.kind) {
    case ExprKind::EBlock: return &walkBlock;
    case ExprKind::ECall: return &walkCall;
    case ExprKind::EIf: return &walkIf;
    case ExprKind::EReturn: return &walkReturn;
    case ExprKind::EIdent: return &walkIdent;
    case ExprKind::EField: return &walkField;
    case ExprKind::EBinop: {
      int op = opIndex(e->def.name);
      // Every negative index is stored as the same -2, and such a node goes through walkAny to
      // evalBinop instead of an operator's own walker.
      e->cache.op = int8_t(op < 0 ? -2 : op);
      return op < 0 ? &walkAny : opWalk(op);
    }
    default: return &walkAny;
  }
}

rt::Value Interp::exprSwitch(Expr* e) {
  curExpr_ = e;
  const ExprDef& d = e->def;
  switch (d.kind) {
    case ExprKind::EConst:
      prepareConst(e);
      return e->cache.value;
    case ExprKind::EIdent: return identValue(e);
    case ExprKind::EVar:
    case ExprKind::EFinal: return evalDeclaration(e);
    case ExprKind::EParent:
    case ExprKind::EMeta:
    case ExprKind::ECheckType: return eval(d.a.get());
    case ExprKind::EBlock: return evalBlock(e);
    case ExprKind::EField: return walkField(*this, e);
    case ExprKind::ESwitchBinop: return evalSwitchBinop(e);
    case ExprKind::EBinop: return evalBinop(e);
    case ExprKind::EUnop: return evalUnop(e);
    case ExprKind::ECall: return walkCall(*this, e);
    case ExprKind::EIf: {
      const bool c = condition(d.a.get());
      if (pending_ != Stop::None) return rt::Value();
      if (c) return eval(d.b.get());
      return d.c ? eval(d.c.get()) : rt::Value();
    }
    case ExprKind::ETernary: {
      const bool c = condition(d.a.get());
      if (pending_ != Stop::None) return rt::Value();
      return c ? eval(d.b.get()) : eval(d.c.get());
    }
    case ExprKind::EWhile: whileLoop(d.a.get(), d.b.get()); return rt::Value();
    case ExprKind::EDoWhile: doWhileLoop(d.a.get(), d.b.get()); return rt::Value();
    case ExprKind::EFor: forLoopNode(e); return rt::Value();
    case ExprKind::ECoalesce: return d.flag ? coalesce2(d.a.get(), d.b.get()) : coalesce(d.a.get(), d.b.get());
    // The object is evaluated once, and a null one ends the expression before the member is looked
    // up, so a?.b gives an empty value when a is null.
    case ExprKind::ESafeNavigator: {
      TS_EVAL(o, d.a.get());
      if (o.isNull()) return rt::Value();
      return member(o, d.name, e->cache.member);
    }
    // Only the signal is set here. Enclosing blocks stop at it, and the nearest loop clears it and
    // either ends or goes on to its next round.
    case ExprKind::EBreak: pending_ = Stop::SBreak; return rt::Value();
    case ExprKind::EContinue: pending_ = Stop::SContinue; return rt::Value();
    case ExprKind::EReturn: {
      rt::Value v;
      if (d.a) {
        v = eval(d.a.get());
        if (pending_ != Stop::None) return rt::Value();
      }
      detail::moveInto(returnValue, std::move(v));
      pending_ = Stop::SReturn;
      return rt::Value();
    }
    case ExprKind::EFunction: return evalFunction(e);
    case ExprKind::EArray: return evalArrayRead(e);
    case ExprKind::EArrayDecl: return evalArrayDecl(e);
    case ExprKind::ENew: return evalNew(e);
    case ExprKind::EThrow: {
      TS_EVAL(v, d.a.get());
      raiseValue(v);
    }
    case ExprKind::ETry: return evalTry(e);
    case ExprKind::EObject: return evalObject(e);
    case ExprKind::ESwitch: return evalSwitch(e);
    case ExprKind::EUsing:
      // Name and class must both match for the flag to be set; another class under the same name
      // is bound as an ordinary variable. With no resolved value nothing is bound and no error is
      // raised.
      if (d.name == "StringTools" && d.any.isClass() && d.any.asClass() == &rt::StringTools::staticClass())
        usingStringTools = true;
      else if (!d.any.isNull())
        variables->set(d.name, d.any);
      return rt::Value();
    case ExprKind::EImport:
      if (!d.any.isNull()) variables->set(d.name, d.any);
      return rt::Value();
    case ExprKind::EPackage: return evalPackage(e);
  }
  return rt::Value();
}

// Builds the value on first use and keeps it in the node, so later evaluations reuse it. A kind
// other than CInt or CFloat is read as a string.
void Interp::prepareConst(Expr* e) {
  if (e->cache.prepared) return;
  const Const& c = e->def.constant;
  e->cache.value = c.kind == Const::CInt     ? rt::Value(c.i)
                   : c.kind == Const::CFloat ? ValueRules::number(c.f)
                                             : rt::Value(c.s);
  e->cache.prepared = true;
}

// Locals are tried first, so a local hides a global of the same name.
rt::Value Interp::identValue(Expr* e) {
  if (BindingData* b = localOf(e, e->def.name)) return b->r;
  return global(e, e->def.name);
}

// The value is that of the last statement, or empty for an empty block. The size of declared_ on
// entry marks which bindings to undo at the end. When a signal is pending the block returns
// without undoing them; a loop that takes a break winds back to its own, earlier mark.
rt::Value Interp::evalBlock(Expr* e) {
  checkStack();
  size_t old = declared_.size();
  rt::Value last;
  for (const auto& s : e->def.list) {
    detail::moveInto(last, eval(s.get()));
    if (pending_ != Stop::None) return rt::Value();
  }
  restore(old);
  return last;
}

// The initialiser runs before the name is bound, so it still sees whatever the name meant before
// this declaration.
rt::Value Interp::evalDeclaration(Expr* e) {
  checkStack();
  const ExprDef& d = e->def;
  bool isVar = d.kind == ExprKind::EVar;
  rt::Value value;
  if (d.a) {
    value = eval(d.a.get());
    if (pending_ != Stop::None) return rt::Value();
    if (d.type && typecheck && !resumeError) {
      Tools::Name ftype = Tools::ctToType(d.type.get());
      // A type name that does not lead to a class is checked by name alone, with a null class.
      rt::Value cl = ftype ? variables->get(*ftype) : rt::Value();
      if (!Tools::accepts(ftype, value, cl.isClass() ? cl.asClass() : nullptr))
        raiseError(ErrorDef::unmatchingType(ftype, Tools::getType(value), d.name));
    }
  }
  // An empty [] evaluates to a list, so a var whose declared type is a one-part map name gets an
  // empty map instead. Type parameters are not consulted: Map and ObjectMap both give an
  // ObjectMap. Finals and non-empty literals keep their value.
  if (isVar && d.type && d.a && d.type->kind == CType::CTPath && d.type->pathParts.size() == 1 &&
      d.a->is(ExprKind::EArrayDecl) && d.a->def.list.empty()) {
    const std::string& t = d.type->pathParts[0];
    if (t == "IntMap") value = rt::Value(rt::make<rt::IntMap>());
    else if (t == "Map" || t == "ObjectMap") value = rt::Value(rt::make<rt::ObjectMap>());
    else if (t == "StringMap") value = rt::Value(rt::make<rt::StringMap>());
  }
  BindingData b = BindingData::of(std::move(value));
  if (isVar) {
    b.hasT = true;
    b.t = d.type;
    b.isFinal = 0;
  } else {
    b.isFinal = 1;
  }
  declareAt(e, d.name, std::move(b));
  return rt::Value();
}

// Builds a closure by gathering one binding per capture of the body's scope, then binds the
// function's own name if it has one. That name is bound last because the value must exist first,
// which is why a self-reference needs the extra step below.
rt::Value Interp::evalFunction(Expr* e) {
  const ExprDef& d = e->def;
  if (!e->cache.bodyScope) Resolver::rootScope(e);  // a node outside any resolved tree
  rt::Ref<Scope> scope = e->cache.bodyScope;
  std::vector<rt::Ref<Binding>> captured(scope->captures.size());
  // The stored outer index is a valid slot number only if the running frame has the layout this
  // node was resolved against; otherwise each capture is looked up by name.
  bool sameLayout = e->cache.scope.get() == frame_.scope;
  for (size_t i = 0; i < scope->captures.size(); ++i) {
    const Scope::Capture& cap = scope->captures[i];
    Slot* s = sameLayout && cap.outer < frame_.size ? &frame_.slots[cap.outer]
                                                    : slotOf(nullptr, scope->names[size_t(cap.inner)], false);
    // A name that is not found leaves its entry null, which keeps captured aligned index for index
    // with scope->captures.
    if (!s) continue;
    // A boxed binding is shared, so a later assignment is seen on both sides. An inline one is
    // not: if x is 1 here and the outer code then sets it to 2, the function still reads 1.
    if (s->box) captured[i] = s->box;
    else if (s->inl.bound) captured[i] = rt::make<Binding>(s->inl);  // laid out unshared: taken as a copy
  }
  countFunction(captured.size());
  auto f = rt::make<ScriptFunction>(this, rt::Ref<Expr>(e), scope, std::move(captured));
  rt::Value fv(f);
  if (d.hasAlt) {
    // At depth 0 the name becomes a global; deeper down it takes a local slot.
    if (depth == 0) {
      variables->set(d.alt, fv);
    } else {
      Slot* s = slotOf(e, d.alt, true);
      // A function that refers to itself needs a box even if the slot would not otherwise have
      // one. The capture loop ran before this declaration, so its entry is replaced with the new
      // box; otherwise recursion would not find the function.
      bool boxed = slotBoxed(e, s) || scope->selfCapture >= 0;
      declare(s, boxed, BindingData::of(fv));
      if (scope->selfCapture >= 0 && s->box) f->captured()[size_t(scope->selfCapture)] = s->box;
    }
    if (d.flag && d.declV) {
      dynamicFuncs->set(rt::Value(d.alt), rt::Value(true));
      if (BindingData* b = localOf(e, d.alt)) b->dynamicFunc = 1;
    }
  }
  return fv;
}

namespace {
bool isObjectKey(const rt::Value& v) { return v.isHeap() && !v.isString(); }
}  // namespace

// The first element decides between list and map. After a leading =>, an element without one
// raises an error: [1 => "a", 2] evaluates the first pair and then fails at 2.
rt::Value Interp::evalArrayDecl(Expr* e) {
  checkStack();
  const auto& list = e->def.list;
  bool isMapLiteral = !list.empty() && isKind(list[0].get(), ExprKind::EBinop) && list[0]->def.name == "=>";
  if (!isMapLiteral) {
    rt::Value made(rt::make<rt::Array>());
    rt::Array& a = *made.asArray();
    a.items.reserve(list.size());
    hold(listBytes(list.size()));
    for (const auto& el : list) {
      TS_EVAL(v, el.get());
      // The link is recorded before the move, since v no longer holds the element afterwards.
      cycles_.trackLink(made, v);
      a.items.push_back(std::move(v));
    }
    return made;
  }
  // Pairs are collected first because the map's type depends on all the keys. Keys 1 and 2 give an
  // IntMap; 1 and "a" clear every flag and end in the final StringMap. Enums are tested before
  // objects, so enum keys get their own map even if they also pass as object keys.
  std::vector<std::pair<rt::Value, rt::Value>> pairs;
  bool strings = true, ints = true, objects = true, enums = true;
  for (const auto& el : list) {
    if (!isKind(el.get(), ExprKind::EBinop) || el->def.name != "=>") raiseValue(rt::Value("=> expected"));
    TS_EVAL(key, el->def.a.get());
    TS_EVAL(val, el->def.b.get());
    strings = strings && key.isString();
    ints = ints && key.isInt();
    objects = objects && isObjectKey(key);
    enums = enums && key.isEnum();
    pairs.emplace_back(std::move(key), std::move(val));
  }
  rt::Ref<rt::Map> m;
  if (ints) m = rt::make<rt::IntMap>();
  else if (strings) m = rt::make<rt::StringMap>();
  else if (enums) m = rt::make<rt::EnumValueMap>();
  else if (objects) m = rt::make<rt::ObjectMap>();
  else m = rt::make<rt::StringMap>();
  rt::Value made(m);
  countMap(pairs.size());
  for (auto& [k, v] : pairs) {
    cycles_.trackLink(made, v);
    m->set(k, std::move(v));
  }
  return made;
}

// The value is that of the body, or of the handler if the body threw. inTry is saved and put back
// on each way out, so a nested try does not switch it off for the outer one.
rt::Value Interp::evalTry(Expr* e) {
  checkStack();
  const ExprDef& d = e->def;
  size_t old = declared_.size();
  bool saved = inTry;
  inTry = true;
  rt::Value caught;
  try {
    rt::Value v = eval(d.a.get());
    inTry = saved;
    if (pending_ != Stop::None) return rt::Value();
    restore(old);
    return v;
  } catch (const rt::Exception& ex) {
    if (halted_) {  // a run stopped by its guard stays stopped
      inTry = saved;
      throw;
    }
    caught = ex.value();
  } catch (const std::exception& ex) {
    caught = rt::Value(ex.what());
  }
  // The body's leftover bindings are undone before the caught value is bound, and inTry is put
  // back before the handler runs, so an error thrown there counts as the outer code's.
  restore(old);
  inTry = saved;
  declareAt(e, d.name, BindingData::of(std::move(caught)));
  TS_EVAL(v, d.b.get());
  restore(old);
  return v;
}

rt::Value Interp::evalObject(Expr* e) {
  checkStack();
  auto r = rt::make<rt::Record>();
  rt::Value obj(r);
  countRecord(e->def.fields.size());
  for (const ObjectField& f : e->def.fields) {
    TS_EVAL(v, f.e.get());
    cycles_.trackLink(obj, v);
    r->set(f.name, std::move(v));
  }
  return obj;
}

// Case values are evaluated lazily, in order, up to the first that matches and passes its guard;
// only that case's expression runs, without falling through to the next.
rt::Value Interp::evalSwitch(Expr* e) {
  checkStack();
  const ExprDef& d = e->def;
  TS_EVAL(val, d.a.get());
  for (const SwitchCase& c : d.cases) {
    for (const auto& v : c.values) {
      // A plain _ is skipped without being evaluated, so it never matches here; the default is
      // held in d.b.
      if (isKind(v.get(), ExprKind::EIdent) && v->def.name == "_" && !v->def.flag) continue;
      TS_EVAL(cv, v.get());
      if (!ValueRules::looseEquals(cv, val)) continue;
      if (c.ifExpr) {
        TS_EVAL(g, c.ifExpr.get());
        // A failed guard moves on to the next value of the same case, so the guard can run more
        // than once.
        if (!ValueRules::isTrue(g)) continue;
      }
      return eval(c.expr.get());
    }
  }
  return d.b ? eval(d.b.get()) : rt::Value();
}

rt::Value Interp::evalSwitchBinop(Expr* e) {
  const ExprDef& d = e->def;
  TS_EVAL(p, d.a.get());
  // The parser makes a case's outermost "|" the alternatives; the ones to its
  // left (case A | B | C) are alternatives too, not a bitwise or of A and B,
  // while brackets keep an or: case (A | B) | C. Every alternative is worked
  // out, in order; the first equal to the subject is the case's value.
  rt::Value found;
  bool matched = false;
  // Splits nested | nodes and compares each leaf with the subject, which was evaluated once. For
  // subject 3, 1 | 2 | 3 has three leaves and matches the last, while (1 | 2) | 4 matches its
  // first leaf, whose value is 3. False means a signal is pending, not that nothing matched.
  auto alternatives = [&](auto& self, Expr* x) -> bool {
    if (isKind(x, ExprKind::EBinop) && x->def.name == "|") return self(self, x->def.a.get()) && self(self, x->def.b.get());
    rt::Value v = eval(x);
    if (pending_ != Stop::None) return false;
    if (!matched && ValueRules::looseEquals(p, v)) {
      matched = true;
      found = std::move(v);
    }
    return true;
  };
  if (!alternatives(alternatives, d.b.get()) || !alternatives(alternatives, d.c.get())) return rt::Value();
  return found;
}

// The path fails if lower-casing changes it, as with my.Pkg. With resumeError set the check is
// skipped and the path is still handed on. A script without an instance method setPackagePath is
// left alone.
rt::Value Interp::evalPackage(Expr* e) {
  const std::string& path = e->def.name;
  if (path != rt::StringTools::toLowerCase(path) && !resumeError)
    raiseError(ErrorDef::make(ErrorDef::ECustom, "Package path cannot have capital letters"));
  if (script) {
    const rt::MethodInfo* m = script->classInfo().findMethod("setPackagePath");
    if (m && !m->isStatic) {
      rt::Value arg(path);
      m->call(script, rt::Args(&arg, 1));
    }
  }
  return rt::Value();
}

}  // namespace tidescriptBase
