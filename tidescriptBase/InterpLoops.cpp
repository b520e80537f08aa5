// Loops, iterators and the signals that leave them.
#include <cmath>

#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/Record.h"
#include "tidescriptBase/Interp.h"
#include "tidescriptBase/InterpIterator.h"
#include "tidescriptBase/Members.h"
#include "tidescriptBase/ValueRules.h"

namespace tidescriptBase {

#define TS_BODY(body)                                    \
  do {                                                   \
    eval(body);                                          \
    if (pending_ != Stop::None) {                        \
      if (pending_ == Stop::SBreak) {                    \
        pending_ = Stop::None;                           \
        goto done;                                       \
      }                                                  \
      if (pending_ != Stop::SContinue) return;           \
      pending_ = Stop::None;                             \
    }                                                    \
  } while (0)

void Interp::whileLoop(Expr* cond, Expr* body) {
  size_t old = declared_.size();
  while (true) {
    const bool c = condition(cond);
    if (pending_ != Stop::None) return;
    if (!c) break;
    step();
    TS_BODY(body);
  }
done:
  restore(old);
}

void Interp::doWhileLoop(Expr* cond, Expr* body) {
  size_t old = declared_.size();
  while (true) {
    step();
    TS_BODY(body);
    const bool c = condition(cond);
    if (pending_ != Stop::None) return;
    if (!c) break;
  }
done:
  restore(old);
}

void Interp::forLoop(const std::string& name, Expr* it, Expr* body) {
  // A loop built from its parts: the variable is looked up by name.
  ExprDef d(ExprKind::EFor);
  d.name = name;
  d.a = rt::Ref<Expr>(it);
  d.b = rt::Ref<Expr>(body);
  auto node = rt::make<Expr>(std::move(d), it ? it->pmin : 0, body ? body->pmax : 0, it ? it->origin : rt::Value(),
                             it ? it->line : 0);
  forLoopNode(node.get());
}

namespace {

// A list's iterator as a value with hasNext and next.
rt::Value listIterator(rt::Ref<rt::Array> list) {
  auto pos = std::make_shared<size_t>(0);
  auto it = rt::make<rt::Record>();
  it->set("hasNext", rt::Value(rt::fn([list, pos](rt::Args) { return rt::Value(*pos < list->size()); }, "hasNext")));
  it->set("next", rt::Value(rt::fn([list, pos](rt::Args) { return list->get((*pos)++); }, "next")));
  return rt::Value(it);
}

bool hasMember(const rt::Value& v, const char* name) {
  if (v.isRecord()) return !v.asRecord()->get(name).isNull();
  MemberCache c;
  return !Members::get(v, name, c).isNull();
}

// The list a value iterates as, when it is one (a list, or what its iterator gives).
rt::Array* asList(const rt::Value& v) { return v.isArray() ? v.asArray() : nullptr; }

}  // namespace

// What a value iterates as: a list as it is, otherwise what its "iterator"
// member gives (a failure of that call leaves the value as it was), checked
// for "hasNext" and "next" unless it is a list.
rt::Value Interp::iterable(const rt::Value& value) {
  if (value.isNull()) throw rt::NullReference();
  rt::Value v = value;
  if (!v.isArray() && !Members::get(v, "iterator").isNull()) {
    try {
      v = Members::callValue(Members::get(v, "iterator"), {});
    } catch (const rt::Exception&) {
      if (halted_) throw;
      v = value;
    }
  }
  if (!v.isArray() && (v.isNull() || !hasMember(v, "hasNext") || !hasMember(v, "next")))
    error(ErrorDef::make(ErrorDef::EInvalidIterator, v.toString()));
  return v;
}

rt::Value Interp::makeIterator(const rt::Value& value) {
  rt::Value v = iterable(value);
  if (v.isArray()) return listIterator(rt::Ref<rt::Array>(v.asArray()));
  return v;
}

void Interp::forLoopNode(Expr* e) {
  const ExprDef& d = e->def;
  size_t old = declared_.size();
  Slot* s = slotOf(e, d.name, true);
  bool boxed = slotBoxed(e, s);
  declared_.push_back({s, s->box, s->inl});  // the binding the loop variable hides, given back at the end
  Expr* it = d.a.get();
  bool finished;
  if (isKind(it, ExprKind::EBinop) && it->def.name == "..." &&
      (!binopsShared_ || opEntry(it).asObject() == builtin_[OpInterval])) {
    finished = rangeLoop(e, s, boxed);
  } else {
    rt::Value v = eval(it);
    if (pending_ != Stop::None) return;
    finished = iterate(e, s, boxed, v);
  }
  if (finished) restore(old);
}

// The body of one iteration with the loop variable bound to v: false when the
// loop ends at once (a break), with `leave` set when it must not wind back.
#define TS_ITERATION(v)                                   \
  do {                                                    \
    step();                                               \
    bindSlot(s, boxed, v);                                \
    eval(body);                                           \
    if (pending_ != Stop::None) {                         \
      if (pending_ == Stop::SBreak) {                     \
        pending_ = Stop::None;                            \
        return true;                                      \
      }                                                   \
      if (pending_ != Stop::SContinue) return false;      \
      pending_ = Stop::None;                              \
    }                                                     \
  } while (0)

namespace {

// Each iteration binds the variable anew; a shared binding that nothing else
// holds is renewed in place.
inline __attribute__((always_inline)) void bindSlot(Slot* s, bool boxed, rt::Value v) {
  if (boxed) {
    if (s->box && s->box->refCount() == 1) {
      s->box->d = BindingData::of(v);
    } else {
      s->box = rt::make<Binding>(BindingData::of(v));
    }
  } else {
    BindingData& b = s->inl;
    detail::moveInto(b.r, std::move(v));
    if (b.t) b.t.reset();
    b.bound = true;
    b.hasT = false;
    b.isFinal = b.dynamicFunc = -1;
  }
}

}  // namespace

bool Interp::rangeLoop(Expr* e, Slot* s, bool boxed) {
  Expr* range = e->def.a.get();
  Expr* body = e->def.b.get();
  curExpr_ = range;
  checkStack();
  rt::Value a = eval(range->def.a.get());
  if (pending_ != Stop::None) return false;
  rt::Value b = eval(range->def.b.get());
  if (pending_ != Stop::None) return false;
  InterpIterator::check(*this, a, b);
  int32_t max = ValueRules::toInt(b);
  for (int32_t i = ValueRules::toInt(a); i < max; ++i) TS_ITERATION(rt::Value(i));
  return true;
}

bool Interp::iterate(Expr* e, Slot* s, bool boxed, const rt::Value& value) {
  Expr* body = e->def.b.get();
  rt::Value v = iterable(value);
  if (rt::Array* list = asList(v)) {
    rt::Ref<rt::Array> hold(list);
    for (size_t i = 0; i < list->size(); ++i) TS_ITERATION(list->get(i));
    return true;
  }
  if (auto* range = v.objectAs<InterpIterator>()) {
    rt::Ref<InterpIterator> hold(range);
    while (range->hasNext()) TS_ITERATION(rt::Value(range->next()));
    return true;
  }
  MemberCache hasNextCache, nextCache;
  while (true) {
    rt::Value more = Members::call(v, "hasNext", {}, hasNextCache);
    if (more.isNull() || ValueRules::toInt(more) == 0) break;
    rt::Value item = Members::call(v, "next", {}, nextCache);
    TS_ITERATION(item);
  }
  return true;
}

// ---- InterpIterator ----

namespace {

bool wholeInt(const rt::Value& v) {
  if (v.isInt()) return true;
  if (!v.isFloat()) return false;
  double d = v.asFloat();
  return d >= -2147483648.0 && d <= 2147483647.0 && d == std::trunc(d);
}

std::string className(const rt::Value& v) {
  if (v.isString()) return "String";
  if (v.isArray()) return "Array";
  if (v.isObject() || v.isBytes()) return v.asObject()->classInfo().name;
  return "null";
}

}  // namespace

void InterpIterator::check(Interp& in, const rt::Value& a, const rt::Value& b) {
  if (in.resumeError) return;
  auto fail = [&](const std::string& m) { in.raiseError(ErrorDef::make(ErrorDef::ECustom, m)); };
  if (a.isNull() || b.isNull()) fail("null should be Int");
  if (a.isFloat() && !wholeInt(a)) fail("Float should be Int");
  if (b.isFloat() && !wholeInt(b)) fail("Float should be Int");
  if (!wholeInt(a)) fail(className(a) + " should be Int");
  if (!wholeInt(b)) fail(className(b) + " should be Int");
}

InterpIterator::InterpIterator(Interp& in, Expr* start, Expr* end) {
  rt::Value a = in.eval(start);
  if (in.pending_ != Stop::None) return;
  rt::Value b = in.eval(end);
  if (in.pending_ != Stop::None) return;
  check(in, a, b);
  min = ValueRules::toInt(a);
  max = ValueRules::toInt(b);
}

RT_REFLECT(InterpIterator, "tidescriptBase.InterpIterator") {
  c.field("min", &InterpIterator::min)
      .field("max", &InterpIterator::max)
      .method("hasNext", &InterpIterator::hasNext)
      .method("next", &InterpIterator::next)
      // Made by name from an evaluator and the two bound nodes, which it
      // evaluates as the operator "..." does.
      .constructorWith<rt::Ref<Interp>, rt::Ref<Expr>, rt::Ref<Expr>>(
          [](rt::Ref<Interp> in, rt::Ref<Expr> start, rt::Ref<Expr> end) {
            if (!in) throw rt::NullReference();
            rt::Ref<InterpIterator> range;
            in->enter([&] {
              range = rt::make<InterpIterator>(*in, start.get(), end.get());
              return rt::Value();
            });
            return range;
          });
}

}  // namespace tidescriptBase
