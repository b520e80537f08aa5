// Calls: a call node's arguments and callee, the function value called, and
// a script function's body run in a frame of its own. A body in braces runs
// from its layout (Interp::Code below), made on its first call.
#include <deque>
#include <new>
#include <typeinfo>
#include <vector>

#include "runtime/Exception.h"
#include "tidescriptBase/ArgList.h"
#include "tidescriptBase/Interp.h"
#include "tidescriptBase/Members.h"
#include "tidescriptBase/ScriptFunction.h"

namespace tidescriptBase {

// The layout of one function body: its statements, and a node of its own
// for each constant, local name, arithmetic ("+" to "/"), comparison used
// as a condition and call of a plain callee in them. Each such node does
// what the walk does for it, in the same order and setting the current
// node as it does, without telling the node's kind or its name's scope
// apart on every visit: a name is a local of this body's frame when laid
// out, and the frame of the scope laid out for is the one its steps run
// in. Every other node, and all beneath it, is run by the walk.
//
// A layout is made for the scope of the function's body and while no
// script has given a node a new "e" (a node edited while a call runs is
// seen from the next call on); it holds the nodes it reads, and a call
// keeps it while it runs, so that one made anew under a running call (a
// tree edited, another scope) leaves that call's layout whole.
struct Interp::Code final : rt::Object {
  struct Node;
  using Run = rt::Value (*)(Interp&, const Node&);
  using Test = bool (*)(Interp&, const Node&);

  struct Node {
    Run run = nullptr;
    Test test = nullptr;  // a condition: whether it holds
    Expr* e = nullptr;
    const Node* a = nullptr;
    const Node* b = nullptr;
    const rt::Value* constant = nullptr;  // a constant: its prepared value
    int32_t slot = -1;                    // a local: its slot in the frame
    int32_t k = 0;                        // LocalInt: the constant
    int8_t op = -1;
    // What the steps that read the node run in place of its own step.
    enum Shape : uint8_t {
      Other,
      Constant,
      Local,
      Global,    // a name of no local of the frame
      LocalInt,  // an operator of a local and a constant int ("n - 1", "n < 2"), with the local's slot
    };
    Shape shape = Other;
    std::vector<const Node*> args;  // a call
  };

  // A statement of the body. The body's own "return x" and "if (c) return
  // x" give their value without the return signal, as in the walk.
  struct Statement {
    enum Kind : uint8_t { Plain, IfReturn, Return };
    Kind kind = Plain;
    Expr* e = nullptr;
    Expr* ret = nullptr;             // IfReturn, Return: the return
    const Node* cond = nullptr;      // IfReturn
    const Node* value = nullptr;     // the statement (Plain), else what is returned
    const Node* otherwise = nullptr; // IfReturn: its else branch, or null
  };

  rt::Ref<Scope> scope;
  uint64_t edits = 0;
  std::vector<Statement> statements;
  std::deque<Node> nodes;
  std::vector<rt::Ref<Expr>> held;

  // The body's layout for this call, made when missing or out of date.
  static __attribute__((always_inline)) Code& of(ScriptFunction& f) {
    auto* c = static_cast<Code*>(f.code_.get());
    if (c && c->edits == Expr::edits.load(std::memory_order_relaxed)) [[likely]]
      return *c;
    return make(f);
  }
  TS_INTERNAL static Code& make(ScriptFunction& f);

  // How deep a layout goes into an expression; deeper nodes are walked.
  static constexpr int kDepth = 32;
  const Node* expr(Expr* e, int depth);
  const Node* cond(Expr* e, int depth);
  // A local on the left, a constant int on the right: marked so.
  static bool localWithInt(Node& n) noexcept {
    if (n.a->shape != Node::Local || n.b->shape != Node::Constant || !n.b->constant->isInt()) return false;
    n.shape = Node::LocalInt;
    n.slot = n.a->slot;
    n.k = n.b->constant->asInt();
    return true;
  }
  static bool inPlace(const Node& n) noexcept { return n.shape == Node::Constant || n.shape == Node::Local; }
  Node& add(Expr* e, Run run) {
    Node& n = nodes.emplace_back();
    n.e = e;
    n.run = run;
    if (e) held.emplace_back(e);
    return n;
  }

  // ---- The steps ----
  static rt::Value walk(Interp& in, const Node& n) { return in.eval(n.e); }
  static bool walkTest(Interp& in, const Node& n) { return in.condition(n.e); }
  static rt::Value constantStep(Interp& in, const Node& n) {
    in.curExpr_ = n.e;
    return *n.constant;
  }
  // A bound local of the frame, or null.
  static __attribute__((always_inline)) const rt::Value* bound(const Interp& in, const Node& n) noexcept {
    const Slot& s = in.frame_.slots[n.slot];
    return s.box ? &s.box->d.r : s.inl.bound ? &s.inl.r : nullptr;
  }
  // Where a constant or a bound local lies; null for a local not bound.
  static __attribute__((always_inline)) const rt::Value* peek(const Interp& in, const Node& n) noexcept {
    return n.constant ? n.constant : bound(in, n);
  }
  static rt::Value local(Interp& in, const Node& n) {
    if (const rt::Value* v = bound(in, n)) {
      in.curExpr_ = n.e;
      return *v;
    }
    return in.eval(n.e);  // not bound here: the walk looks further
  }
  // A global, read from the cell the node keeps while the table is the one it was found in.
  static __attribute__((always_inline)) rt::Value global(Interp& in, const Node& n) {
    const NodeCache& c = n.e->cache;
    if (!in.frame_.dyn && in.special_.obj.isNull() && c.globalsSerial == in.variables->serial()) {
      const auto* cell = static_cast<const Globals::Cell*>(c.cell);
      if (cell->present) {
        in.curExpr_ = n.e;
        return cell->value;
      }
    }
    return in.eval(n.e);
  }
  static rt::Value globalStep(Interp& in, const Node& n) { return global(in, n); }
  // Both operands read in place, as peekBoth does.
  static __attribute__((always_inline)) bool peekBoth(Interp& in, const Node& n, const rt::Value*& x,
                                                      const rt::Value*& y) noexcept {
    if (!inPlace(*n.a) || !inPlace(*n.b) || !(y = peek(in, *n.b)) || !(x = peek(in, *n.a))) return false;
    if ((uint8_t(x->kind()) | uint8_t(y->kind())) > uint8_t(rt::Kind::Float)) return false;
    in.curExpr_ = n.b->e;
    return true;
  }
  template <int Op>
  static rt::Value arith(Interp& in, const Node& n) {
    if (in.binopsShared_) return in.eval(n.e);  // the table's entries are checked by the walk
    in.curExpr_ = n.e;
    const rt::Value *x, *y;
    if (peekBoth(in, n, x, y)) return detail::fastApply(Op, *x, *y);
    in.checkStack();
    rt::Value l = value(in, *n.a);
    if (in.pending_ != Stop::None) return rt::Value();
    rt::Value r = value(in, *n.b);
    if (in.pending_ != Stop::None) return rt::Value();
    return detail::fastApply(Op, l, r);
  }
  // The same with a local on the left and a whole-number constant on the
  // right ("n - 1"), the local an int: what peekBoth and fastApply come to
  // then, the constant's kind known beforehand.
  template <int Op>
  static rt::Value arithLocalInt(Interp& in, const Node& n) {
    if (in.binopsShared_) return in.eval(n.e);
    const rt::Value* x = bound(in, n);
    if (x && x->isInt()) [[likely]] {
      in.curExpr_ = n.b->e;
      return detail::fastApply(Op, *x, rt::Value(n.k));
    }
    return arith<Op>(in, n);
  }
  template <int Op>
  static bool compareLocalInt(Interp& in, const Node& n) {
    if (in.binopsShared_) return in.truth(n.e);
    const rt::Value* x = bound(in, n);
    if (x && x->isInt()) [[likely]] {
      in.curExpr_ = n.b->e;
      return detail::compareInts(Op, x->asInt(), n.k);
    }
    return in.comparison(n.e, Op);
  }
  static __attribute__((always_inline)) rt::Value value(Interp& in, const Node& n) { return n.run(in, n); }
  // Whether a condition holds: a comparison of a local and an int worked out here, as its step would.
  static __attribute__((always_inline)) bool holds(Interp& in, const Node& c) {
    if (c.shape == Node::LocalInt && c.op >= OpEq && !in.binopsShared_) {
      const rt::Value* x = bound(in, c);
      if (x && x->isInt()) {
        in.curExpr_ = c.b->e;
        return detail::compareInts(c.op, x->asInt(), c.k);
      }
    }
    return c.test(in, c);
  }
  static bool compare(Interp& in, const Node& n) {
    if (in.binopsShared_) return in.truth(n.e);
    const rt::Value *x, *y;
    if (peekBoth(in, n, x, y) && x->isInt() && y->isInt()) return detail::compareInts(n.op, x->asInt(), y->asInt());
    return in.comparison(n.e, n.op);
  }
  static rt::Value call(Interp& in, const Node& n);
};

const Interp::Code::Node* Interp::Code::expr(Expr* e, int depth) {
  if (!e || depth > kDepth) return &add(e, &walk);
  const ExprDef& d = e->def;
  const NodeCache& c = e->cache;
  switch (d.kind) {
    case ExprKind::EConst: {
      prepareConst(e);
      Node& n = add(e, &constantStep);
      n.constant = &c.value;
      n.shape = Node::Constant;
      return &n;
    }
    case ExprKind::EIdent:
      if (c.scope.get() == scope.get() && c.slot >= 0 && c.slot < scope->size()) {
        Node& n = add(e, &local);
        n.slot = c.slot;
        n.shape = Node::Local;
        return &n;
      }
      if (c.scope.get() == scope.get() && c.slot < 0) {
        Node& n = add(e, &globalStep);
        n.shape = Node::Global;
        return &n;
      }
      break;
    case ExprKind::EBinop: {
      const int op = opIndex(d.name);
      if (op < OpAdd || op > OpDiv || !d.a || !d.b) break;
      if (!e->cache.walk) e->cache.walk = pickWalk(e);
      static constexpr Run steps[] = {&arith<OpAdd>, &arith<OpSub>, &arith<OpMul>, &arith<OpDiv>};
      static constexpr Run localInt[] = {&arithLocalInt<OpAdd>, &arithLocalInt<OpSub>, &arithLocalInt<OpMul>,
                                         &arithLocalInt<OpDiv>};
      Node& n = add(e, steps[op - OpAdd]);
      n.op = int8_t(op);
      n.a = expr(d.a.get(), depth + 1);
      n.b = expr(d.b.get(), depth + 1);
      if (localWithInt(n)) n.run = localInt[op - OpAdd];
      return &n;
    }
    case ExprKind::ECall: {
      if (isKind(d.a.get(), ExprKind::EField)) break;
      Node& n = add(e, &call);
      n.a = expr(d.a.get(), depth + 1);
      for (const auto& x : d.list) n.args.push_back(expr(x.get(), depth + 1));
      return &n;
    }
    default: break;
  }
  return &add(e, &walk);
}

const Interp::Code::Node* Interp::Code::cond(Expr* e, int depth) {
  if (e && e->def.kind == ExprKind::EBinop && e->def.a && e->def.b && depth < kDepth) {
    const int op = opIndex(e->def.name);
    if (op >= OpEq && op <= OpLt) {
      if (!e->cache.walk) e->cache.walk = pickWalk(e);
      static constexpr Test localInt[] = {&compareLocalInt<OpEq>, &compareLocalInt<OpNeq>, &compareLocalInt<OpGte>,
                                          &compareLocalInt<OpLte>, &compareLocalInt<OpGt>,  &compareLocalInt<OpLt>};
      Node& n = add(e, &walk);
      n.test = &compare;
      n.op = int8_t(op);
      n.a = expr(e->def.a.get(), depth + 1);
      n.b = expr(e->def.b.get(), depth + 1);
      if (localWithInt(n)) n.test = localInt[op - OpEq];
      return &n;
    }
  }
  Node& n = add(e, &walk);
  n.test = &walkTest;
  return &n;
}

Interp::Code& Interp::Code::make(ScriptFunction& f) {
  auto* laid = static_cast<Code*>(f.node_->cache.code.get());
  if (laid && laid->scope.get() == f.scope_.get() && laid->edits == Expr::edits.load(std::memory_order_relaxed)) {
    f.code_ = laid;  // laid out by another function value of the same node
    return *laid;
  }
  auto code = rt::make<Code>();
  code->scope = f.scope_;
  code->edits = Expr::edits.load(std::memory_order_relaxed);
  Expr* body = f.node_->def.a.get();
  code->held.emplace_back(body);
  for (const auto& s : body->def.list) {
    Expr* st = s.get();
    Statement out;
    out.e = st;
    if (!st) {
      out.value = code->expr(st, 0);
    } else if (st->def.kind == ExprKind::EIf && isKind(st->def.b.get(), ExprKind::EReturn) && st->def.b->def.a) {
      out.kind = Statement::IfReturn;
      out.ret = st->def.b.get();
      out.cond = code->cond(st->def.a.get(), 0);
      out.value = code->expr(out.ret->def.a.get(), 0);
      if (st->def.c) out.otherwise = code->expr(st->def.c.get(), 0);
    } else if (st->def.kind == ExprKind::EReturn && st->def.a) {
      out.kind = Statement::Return;
      out.ret = st;
      out.value = code->expr(st->def.a.get(), 0);
    } else {
      out.value = code->expr(st, 0);
    }
    code->statements.push_back(out);
  }
  f.node_->cache.code = code;
  f.code_ = code;
  return *code;
}

inline __attribute__((always_inline)) rt::Value Interp::callValue(const rt::Value& fn, ArgList& args) {
  rt::Function* callable = fn.isFunction() ? fn.asFunction() : nullptr;
  ScriptFunction* f = nullptr;
  if (callable && callable == lastCalled_) {
    f = lastCalled_;
  } else if (callable && typeid(*callable) == typeid(ScriptFunction) &&
             static_cast<ScriptFunction*>(callable)->interp() == this) {
    f = lastCalled_ = static_cast<ScriptFunction*>(callable);
  }
  if (f) {
    // A call from this evaluator's own script: no new entry. When this
    // value is the function's last holder, the node last evaluated in its
    // body is kept before the function goes.
    // (The value comes back in place; the check runs after it, or as an error leaves.)
    struct KeepLast {
      Interp& in;
      ScriptFunction* f;
      ~KeepLast() {
        if (f->refCount() == 1) in.lastExpr_ = in.curExpr_;
      }
    } keep{*this, f};
    rt::Args given = args.args();
    if (given.size() == f->scope_->argSlots.size()) return bodyHere(*f, given.data(), &args);
    return callScript(*f, given, false);
  }
  return callOther(fn, args.args());
}

rt::Value Interp::callOther(const rt::Value& fn, rt::Args args) {
  cycles_.trackCall(fn, args);
  const size_t before = inPlaceBefore(fn, args);
  rt::Value r = Members::callValue(fn, args);
  countNative(before, fn, args, r);
  return r;
}

inline __attribute__((always_inline)) rt::Value Interp::evalCall(Expr* e) {
  checkStack();
  const ExprDef& d = e->def;
  ArgList args(d.list.size());
  for (const auto& a : d.list) {
    Expr* x = a.get();
    if (builtinArith(x)) new (args.next()) rt::Value(arith(x));  // made in place
    else new (args.next()) rt::Value(eval(x));
    args.added();
    if (pending_ != Stop::None) return rt::Value();
  }
  Expr* callee = d.a.get();
  if (isKind(callee, ExprKind::EField)) {
    const std::string& name = callee->def.name;
    TS_EVAL(o, callee->def.a.get());
    if (o.isNull()) {
      if (!resumeError) nullObject(callee->def.a.get());
      return fcall(o, name, args.args());
    }
    if (usingStringTools && o.isString()) return fcall(o, name, args.args());
    cycles_.trackCall(o, args.args());
    const size_t before = inPlaceBefore(o, args.args());
    rt::Value r = Members::call(o, name, args.args(), callee->cache.member);
    countNative(before, o, args.args(), r);
    return r;
  }
  TS_EVAL(fn, callee);
  return callValue(fn, args);
}

rt::Value Interp::walkCall(Interp& in, Expr* e) {
  in.curExpr_ = e;
  return in.evalCall(e);
}

// A call whose callee is no field, from its layout: evalCall's steps.
rt::Value Interp::Code::call(Interp& in, const Node& n) {
  in.curExpr_ = n.e;
  in.checkStack();
  const size_t count = n.args.size();
  ArgList args(count);
  for (const Node *const *x = n.args.data(), *const *end = x + count; x != end; ++x) {
    new (args.next()) rt::Value(value(in, **x));
    args.added();
    if (in.pending_ != Stop::None) return rt::Value();
  }
  rt::Value fn = n.a->shape == Node::Global ? global(in, *n.a) : value(in, *n.a);
  if (in.pending_ != Stop::None) return rt::Value();
  return in.callValue(fn, args);
}

// The body of a function value run in a frame of its own, with one value
// per declared argument (the caller has checked the stack).
inline __attribute__((always_inline)) rt::Value Interp::bodyHere(ScriptFunction& f, const rt::Value* values,
                                                                 ArgList* args) {
  step();
  Scope& scope = *f.scope_;
  FrameScope frame(*this, &scope);
  const size_t declared = scope.argSlots.size();
  if (scope.plainArgs) {
    Slot* slot = frame_.slots;  // fresh: all bindings empty
    if (args) {
      for (rt::Value *v = args->takeAll(), *end = v + declared; v != end; ++v, ++slot) {
        ::new (&slot->inl.r) rt::Value(std::move(*v));
        slot->inl.bound = true;
      }
    } else {
      for (const rt::Value *v = values, *end = v + declared; v != end; ++v, ++slot) {
        ::new (&slot->inl.r) rt::Value(*v);
        slot->inl.bound = true;
      }
    }
  } else {
    bindArgs(f, values);
  }
  ++depth;
  Expr* body = f.node_->def.a.get();
  rt::Value r;
  if (!isKind(body, ExprKind::EBlock)) {
    detail::moveInto(r, eval(body));
    settleIn(r);
    return r;
  }
  // A body in braces, run in place from its layout: what it declares goes with the frame.
  rt::Ref<Code> code(&Code::of(f));
  curExpr_ = body;
  for (const Code::Statement& st : code->statements) {
    if (st.kind == Code::Statement::Plain) {
      detail::moveInto(r, Code::value(*this, *st.value));
      if (pending_ != Stop::None) break;
      continue;
    }
    if (st.kind == Code::Statement::IfReturn) {
      curExpr_ = st.e;
      const bool c = Code::holds(*this, *st.cond);
      if (pending_ != Stop::None) break;
      if (!c) {
        detail::moveInto(r, st.otherwise ? Code::value(*this, *st.otherwise) : rt::Value());
        if (pending_ != Stop::None) break;
        continue;
      }
    }
    curExpr_ = st.ret;
    detail::moveInto(r, Code::value(*this, *st.value));
    if (pending_ == Stop::None) return r;
    break;
  }
  settleIn(r);
  return r;
}

void Interp::bindArgs(ScriptFunction& f, const rt::Value* values) {
  const Scope& scope = *f.scope_;
  for (size_t i = 0; i < scope.captures.size(); ++i) frame_.slots[scope.captures[i].inner].box = f.captured_[i];
  for (size_t i = 0; i < scope.argSlots.size(); ++i) {
    int32_t slot = scope.argSlots[i];
    Slot& s = frame_.slots[slot];
    if (scope.boxed[size_t(slot)]) {
      s.box = rt::make<Binding>(BindingData::of(values[i]));
    } else {
      detail::copyInto(s.inl.r, values[i]);
      s.inl.bound = true;
    }
  }
}

rt::Value Interp::runBody(ScriptFunction& f, const rt::Value* values) {
  checkStack();
  return bodyHere(f, values);
}

}  // namespace tidescriptBase
