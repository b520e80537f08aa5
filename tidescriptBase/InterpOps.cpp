// Binary operators, assignment, compound assignment, increment and "??".
#include <cmath>

#include "runtime/Array.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/Traits.h"
#include "tidescriptBase/Error.h"
#include "tidescriptBase/Interp.h"
#include "tidescriptBase/InterpIterator.h"
#include "tidescriptBase/Members.h"
#include "tidescriptBase/Tools.h"
#include "tidescriptBase/ValueRules.h"

namespace tidescriptBase {

namespace {

// An operator's number is its position here, so the order must match the Op constants: "+" is 0,
// "==" is 11 and "+=" is 22. The compound assignments stand last, which lets initOps and walkOp
// test for them with op >= OpAddAssign.
const char* const kOps[] = {"+",  "-",  "*",  "/",   "%",  "&",  "|",  "^",  "<<", ">>",  ">>>",
                            "==", "!=", ">=", "<=",  ">",  "<",  "||", "&&", "=",  "is",  "...",
                            "+=", "-=", "*=", "/=",  "%=", "&=", "|=", "^=", "<<=", ">>=", ">>>="};
// This catches a missing or extra spelling, but not two that are swapped.
static_assert(sizeof(kOps) / sizeof(kOps[0]) == Interp::OpCount);

// A missing or null argument gives a null node, so an operator function called with too few
// arguments still reaches the operator's own handling of an absent operand.
Expr* nodeArg(rt::Args a, size_t i) {
  if (i >= a.size() || a[i].isNull()) return nullptr;
  return rt::fromValue<rt::Ref<Expr>>(a[i]).get();
}

// A joined text within the limit; past it the join is refused before it is made.
void checkJoin(size_t a, size_t b) {
  // A join of exactly kMaxTextBytes is still allowed.
  if (a + b > Interp::kMaxTextBytes)
    Interp::refuseGrowth("Text too long: joining " + std::to_string(a) + " and " + std::to_string(b) +
                         " bytes is past the limit of " + std::to_string(Interp::kMaxTextBytes));
  Interp::grow(a + b, Interp::textBytes(a + b));
}

// Two numbers are added as floats; any other pair is joined as text, so 1 + "2" gives "12".
rt::Value addValues(const rt::Value& l, const rt::Value& r) {
  if (l.isNumber() && r.isNumber()) return ValueRules::number(ValueRules::toFloat(l) + ValueRules::toFloat(r));
  std::string a = l.toString();
  std::string b = r.toString();
  checkJoin(a.size(), b.size());
  a += b;
  return rt::Value(std::move(a));
}

// A value plus the step of "++" or "--".
rt::Value addStep(const rt::Value& v, int32_t step) {
  // On a text the step is appended in decimal: "a" becomes "a1" with ++ and "a-1" with --. The 12
  // bytes counted for it are enough for any int32_t, whose longest form, -2147483648, has 11
  // characters.
  if (v.isString()) {
    checkJoin(v.asString().size(), 12);
    return rt::Value(v.asString() + std::to_string(step));
  }
  return ValueRules::number(ValueRules::toFloat(v) + step);
}

// The value of a built-in operator that is neither arithmetic nor assigning.
template <int Op>
inline __attribute__((always_inline)) rt::Value plainOf(const rt::Value& l, const rt::Value& r) {
  // Comparing two ints is settled here without applyOp, so neither conversion to float nor the
  // look at the run's state takes place. For the other operators this test is dropped at compile
  // time.
  if constexpr (Op == Interp::OpLt || Op == Interp::OpGt || Op == Interp::OpLte || Op == Interp::OpGte ||
                Op == Interp::OpEq || Op == Interp::OpNeq) {
    if (l.isInt() && r.isInt()) return rt::Value(detail::compareInts(Op, l.asInt(), r.asInt()));
  }
  return Interp::applyOp(Op, l, r);
}

}  // namespace

// A number out of range gives an empty text, so the -1 of opIndex can be passed in when building
// an error.
const char* Interp::opText(int op) noexcept { return op >= 0 && op < OpCount ? kOps[op] : ""; }

int Interp::opIndex(const std::string& text) noexcept {
  for (int i = 0; i < OpCount; ++i)
    if (text == kOps[i]) return i;
  return -1;
}

namespace {

// A compound operator shares the case of its plain one, because this step just combines two
// values; storing the result is left to the caller. Operators that work on nodes, such as "&&",
// "=" and "is", have no case and give null.
rt::Value opValue(int op, const rt::Value& l, const rt::Value& r) {
  using V = ValueRules;
  using I = Interp;
  switch (op) {
    case I::OpAdd:
    case I::OpAddAssign: return addValues(l, r);
    case I::OpSub:
    case I::OpSubAssign: return V::number(V::toFloat(l) - V::toFloat(r));
    case I::OpMul:
    case I::OpMulAssign: return V::number(V::toFloat(l) * V::toFloat(r));
    // Division is done on floats even for two ints, so 7 / 2 hands 3.5 to number.
    case I::OpDiv:
    case I::OpDivAssign: return V::number(V::toFloat(l) / V::toFloat(r));
    case I::OpMod:
    // The remainder takes the sign of the left operand, as fmod does: -7 % 3 is -1.
    case I::OpModAssign: return V::number(std::fmod(V::toFloat(l), V::toFloat(r)));
    case I::OpAnd:
    case I::OpAndAssign: return rt::Value(V::toInt(l) & V::toInt(r));
    case I::OpOr:
    case I::OpOrAssign: return rt::Value(V::toInt(l) | V::toInt(r));
    case I::OpXor:
    case I::OpXorAssign: return rt::Value(V::toInt(l) ^ V::toInt(r));
    case I::OpShl:
    // The count is masked to 0..31, since C++ leaves a shift of an int by 32 or more undefined: 1
    // << 33 shifts by 1 and gives 2. The left side is shifted as unsigned so that bits may move
    // into the sign.
    case I::OpShlAssign: return rt::Value(int32_t(uint32_t(V::toInt(l)) << (V::toInt(r) & 31)));
    case I::OpShr:
    // The signed shift keeps the sign, so -8 >> 1 is -4.
    case I::OpShrAssign: return rt::Value(V::toInt(l) >> (V::toInt(r) & 31));
    case I::OpUShr:
    // Shifting as unsigned fills with zeros, so -8 >>> 1 is 2147483644. A count of 0 keeps all the
    // bits, and -1 >>> 0 is -1 again after the cast.
    case I::OpUShrAssign: return rt::Value(int32_t(uint32_t(V::toInt(l)) >> (V::toInt(r) & 31)));
    case I::OpEq: return rt::Value(V::looseEquals(l, r));
    case I::OpNeq: return rt::Value(!V::looseEquals(l, r));
    // Greater-or-equal swaps the operands of lessEq instead of negating less, so two values with
    // no order between them are not made true by the negation.
    case I::OpGte: return rt::Value(V::lessEq(r, l));
    case I::OpLte: return rt::Value(V::lessEq(l, r));
    case I::OpGt: return rt::Value(V::less(r, l));
    case I::OpLt: return rt::Value(V::less(l, r));
    default: return rt::Value();
  }
}

}  // namespace

// Being static, this has no interpreter at hand and finds the current one through running_, which
// may be null. The result is computed first, because it is that work which may set halted_.
rt::Value Interp::applyOp(int op, const rt::Value& l, const rt::Value& r) {
  rt::Value v = opValue(op, l, r);
  // Work on a long text reads the run's clock (ValueRules): once that finds
  // the time spent, the run stops here, also in code with no loop or call
  // of its own to stop at. (Memory the host kept past the limit stops the
  // run at its next step, as before.)
  if (Interp* in = running_; in && in->halted_ && !in->overMemory_) [[unlikely]]
    in->checkRun();
  return v;
}

// Each built-in is entered twice: in the table under its text, and in builtin_ under its number.
// evalBinop compares the two to tell whether an entry is still the built-in one.
void Interp::initOps() {
  binops_ = rt::make<rt::StringMap>();
  std::shared_ptr<Interp*> self = self_;
  for (int op = 0; op < OpCount; ++op) {
    rt::Ref<rt::Function> f;
    if (op >= OpAddAssign) {
      // The compound operators are made from their combining function.
      auto combine = rt::fn([op](rt::Args a) {
        // Missing arguments are taken as null values.
        return applyOp(op, a.size() > 0 ? a[0] : rt::Value(), a.size() > 1 ? a[1] : rt::Value());
      }, kOps[op]);
      assignOp(kOps[op], rt::Value(combine));
      // assignOp makes the function and puts it in the table itself, so it is read back from there
      // for builtin_.
      builtin_[op] = binops_->get(rt::Value(kOps[op])).asFunction();
      continue;
    }
    // The function receives expression nodes, not values, so that the operator decides what is
    // evaluated and when. It holds the shared cell and reads the interpreter from it on each call,
    // throwing once the cell is null.
    f = rt::fn([self, op](rt::Args a) {
      Interp* in = *self;
      if (!in) throw rt::NullReference();
      return in->builtinOp(op, nodeArg(a, 0), nodeArg(a, 1));
    }, kOps[op]);
    builtin_[op] = f.get();
    binops_->set(rt::Value(kOps[op]), rt::Value(f));
  }
}

// The function entered here takes the target and value nodes, while `combine` takes the two values
// read from them; evalAssignOp does the reading and the writing around it.
void Interp::assignOp(const std::string& op, rt::Value combine) {
  std::shared_ptr<Interp*> self = self_;
  binops_->set(rt::Value(op), rt::Value(rt::fn([self, op, combine](rt::Args a) {
    Interp* in = *self;
    if (!in) throw rt::NullReference();
    return in->evalAssignOp(op, combine, nodeArg(a, 0), nodeArg(a, 1));
  }, op)));
}

// Whoever receives the table may change it at any time, so from here on evalBinop looks the
// operator up instead of going straight to the built-in code.
const rt::Ref<rt::StringMap>& Interp::binops() {
  binopsShared_ = true;
  return binops_;
}

// A null table is replaced by an empty one, so binops_ can be used without a null test; with it,
// evalBinop reports every operator as invalid.
void Interp::setBinops(rt::Ref<rt::StringMap> table) {
  binopsShared_ = true;
  binops_ = table ? std::move(table) : rt::make<rt::StringMap>();
}

// The entry of the node's operator: its position in the table is kept, and
// checked against the table on each use.
rt::Value Interp::opEntry(Expr* e) {
  // A cached position counts only for the same table, within its present size, and with the same
  // key object still there. If entries move, the key no longer matches and the table is searched
  // again. The function is read from the table on each use, so a replaced one takes effect at
  // once.
  NodeCache& c = e->cache;
  const auto& entries = binops_->entries();
  if (c.opMap == binops_.get() && c.opIndex >= 0 && size_t(c.opIndex) < entries.size() &&
      entries[size_t(c.opIndex)].first.asObject() == c.value.asObject())
    return entries[size_t(c.opIndex)].second;
  c.opMap = binops_.get();
  c.opIndex = -1;
  c.value = rt::Value();
  // When nothing matches, opIndex stays -1 and the next use searches again, so an operator added
  // later is found.
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].first.isString() && entries[i].first.asString() == e->def.name) {
      c.opIndex = int32_t(i);
      c.value = entries[i].first;
      return entries[i].second;
    }
  return rt::Value();
}

// There are three routes: straight to the built-in while the table has not been shared, the same
// after finding that the entry is unchanged, and otherwise a call of the function in the table.
rt::Value Interp::evalBinop(Expr* e) {
  NodeCache& c = e->cache;
  // -1 means not yet looked up and -2 means not a built-in name, so the search by text runs once
  // per node in either case.
  if (c.op == -1) {
    int i = opIndex(e->def.name);
    c.op = int8_t(i < 0 ? -2 : i);
  }
  Expr* a = e->def.a.get();
  Expr* b = e->def.b.get();
  if (!binopsShared_) {
    if (c.op >= 0) return builtinOp(c.op, a, b);
    return error(ErrorDef::make(ErrorDef::EInvalidOp, e->def.name));
  }
  rt::Value fn = opEntry(e);
  if (fn.isNull()) return error(ErrorDef::make(ErrorDef::EInvalidOp, e->def.name));
  if (c.op >= 0 && fn.asObject() == builtin_[c.op]) return builtinOp(c.op, a, b);
  // A replaced or added operator gets the nodes themselves and must evaluate them; an absent
  // operand is passed as null.
  rt::Value args[] = {a ? rt::Value(a) : rt::Value(), b ? rt::Value(b) : rt::Value()};
  return Members::callValue(fn, rt::Args(args, 2));
}

// ---- The built-in operators, one small function each ----


template <int Op>
inline __attribute__((always_inline)) rt::Value Interp::opPlain(Expr* a, Expr* b) {
  // If peekBoth yields both operands, they are used through the pointers at once, without a stack
  // check. Otherwise the left is evaluated before the right.
  const rt::Value *x, *y;
  if (peekBoth(a, b, x, y)) return plainOf<Op>(*x, *y);
  checkStack();
  TS_EVAL(l, a);
  TS_EVAL(r, b);
  return plainOf<Op>(l, r);
}

// A built-in comparison as a condition, its operands evaluated in turn.
bool Interp::comparison(Expr* c, int op) {
  // False is also the answer when evaluating an operand left a stop pending, so a caller must look
  // at pending_ before taking it as the result of the comparison.
  curExpr_ = c;
  checkStack();
  rt::Value l = eval(c->def.a.get());
  if (pending_ != Stop::None) return false;
  rt::Value r = eval(c->def.b.get());
  if (pending_ != Stop::None) return false;
  if (l.isInt() && r.isInt()) return detail::compareInts(op, l.asInt(), r.asInt());
  return ValueRules::isTrue(applyOp(op, l, r));
}

// As in comparison, a pending stop gives false, and the value is then not tested at all.
bool Interp::truth(Expr* c) {
  rt::Value v = eval(c);
  return pending_ == Stop::None && ValueRules::isTrue(v);
}

// The right side is evaluated only if the left is not true. The result is a bool, not one of the
// operands.
inline __attribute__((always_inline)) rt::Value Interp::opBoolOr(Expr* a, Expr* b) {
  checkStack();
  TS_EVAL(l, a);
  if (ValueRules::isTrue(l)) return rt::Value(true);
  TS_EVAL(r, b);
  return rt::Value(ValueRules::isTrue(r));
}

// The right side is evaluated only if the left is true, so in false && f() the call is not made.
inline __attribute__((always_inline)) rt::Value Interp::opBoolAnd(Expr* a, Expr* b) {
  checkStack();
  TS_EVAL(l, a);
  if (!ValueRules::isTrue(l)) return rt::Value(false);
  TS_EVAL(r, b);
  return rt::Value(ValueRules::isTrue(r));
}

rt::Value Interp::opIs(Expr* a, Expr* b) {
  checkStack();
  // checkIs gets the nodes, not values. Its answer means nothing if a stop came up on the way,
  // hence the test before it is used.
  bool r = checkIs(a, b);
  if (pending_ != Stop::None) return rt::Value();
  return rt::Value(r);
}

rt::Value Interp::opInterval(Expr* a, Expr* b) {
  checkStack();
  // The iterator is built from the unevaluated bounds and may leave a stop pending; it is then
  // dropped.
  auto it = rt::make<InterpIterator>(*this, a, b);
  if (pending_ != Stop::None) return rt::Value();
  return rt::Value(it);
}

// A local of this frame held in place (not shared), when the node names one.
inline Slot* Interp::plainLocal(Expr* target) noexcept {
  // A slot number is valid only for the scope it was resolved in, so a node cached for another
  // scope must not index this frame's slots.
  if (!target || target->def.kind != ExprKind::EIdent || target->cache.scope.get() != frame_.scope) return nullptr;
  int32_t slot = target->cache.slot;
  if (slot < 0) return nullptr;
  Slot* s = &frame_.slots[slot];
  // A boxed or unbound slot gives null, which sends the caller to its general path.
  return !s->box && s->inl.bound ? s : nullptr;
}

template <int Op>
inline __attribute__((always_inline)) rt::Value Interp::opCompound(Expr* target, Expr* value) {
  // A local combined with a value that runs nothing, both scalars, is read,
  // combined and written in place; the rest goes through a step of its own,
  // which keeps this one small.
  if (Slot* s = plainLocal(target)) {
    const rt::Value* in = value ? peek(value) : nullptr;
    // Heap values are kept out: x += 1 on an int ends here, while s += "a" on a text goes to
    // compoundAny.
    if (in && !in->isHeap() && !s->inl.r.isHeap()) {
      curExpr_ = value;
      detail::moveInto(s->inl.r, detail::fastApply(Op, s->inl.r, *in));
      return s->inl.r;
    }
  }
  return compoundAny<Op>(target, value);
}

template <int Op>
__attribute__((noinline)) rt::Value Interp::compoundAny(Expr* target, Expr* value) {
  checkStack();
  if (Slot* s = plainLocal(target)) {
    // Read, combined and written in place; the target is read before the value runs.
    curExpr_ = target;
    // The copy fixes the old value before the right side can change the variable: with x at 1, x
    // += (x = 10) adds 1 and 10 and stores 11.
    rt::Value x = s->inl.r;
    TS_EVAL(y, value);
    if (!s->inl.bound) return detail::fastApply(Op, x, y);
    detail::moveInto(s->inl.r, detail::fastApply(Op, x, y));
    return s->inl.r;
  }
  return compound(Op, target, value, rt::Value());
}

// The value is already evaluated when the object is. A record is tried first through
// writeRecordField, and when that declines, setField does the work.
inline __attribute__((always_inline)) rt::Value Interp::assignField(Expr* target, const rt::Value& v) {
  const ExprDef& t = target->def;
  TS_EVAL(o, t.a.get());
  if (o.isRecord() && writeRecordField(o, t.name, v, target->cache.member)) return v;
  if (o.isNull()) nullObject(t.a.get());  // raises unless errors resume
  return setField(o, t.name, v, target->cache.member);
}

// The value is evaluated before any part of the target, so a().x = b() calls b first. Compound
// assignment goes the other way round.
inline __attribute__((always_inline)) rt::Value Interp::opAssign(Expr* target, Expr* value) {
  checkStack();
  TS_EVAL(v, value);
  if (Slot* s = plainLocal(target)) {
    const BindingData& b = s->inl;
    // Only a local that is not final, has no declared type and holds no function with dynamicFunc
    // 0 is written directly. The others go to assignTo, which makes those checks and raises their
    // errors.
    if (b.isFinal != 1 && !b.t && !(b.r.isFunction() && b.dynamicFunc == 0)) {
      detail::copyInto(s->inl.r, v);
      return v;
    }
  } else if (isKind(target, ExprKind::EField)) {
    return assignField(target, v);
  }
  return assignTo(target, v);
}

// Each operator has its own instance, with its branch picked at compile time. The shared flag is
// still tested on each run, because the table may be handed out after a node was given its walk.
template <int Op>
rt::Value Interp::walkOp(Interp& in, Expr* e) {
  in.curExpr_ = e;
  if (in.binopsShared_) return in.evalBinop(e);
  Expr* a = e->def.a.get();
  Expr* b = e->def.b.get();
  if constexpr (Op == OpAdd || Op == OpSub || Op == OpMul || Op == OpDiv) return in.arithOf(Op, a, b);
  else if constexpr (Op >= OpAddAssign) return in.opCompound<Op>(a, b);
  else if constexpr (Op == OpAssign) return in.opAssign(a, b);
  else if constexpr (Op == OpBoolOr) return in.opBoolOr(a, b);
  else if constexpr (Op == OpBoolAnd) return in.opBoolAnd(a, b);
  else if constexpr (Op == OpIs) return in.opIs(a, b);
  else if constexpr (Op == OpInterval) return in.opInterval(a, b);
  else return in.opPlain<Op>(a, b);
}

Walk Interp::opWalk(int op) {
  // Entry n must be walkOp<n>, and the list must be as long as OpCount, since a shorter one would
  // leave null pointers at its end. The index is not checked, so opIndex's -1 must not get here.
  static const Walk walks[OpCount] = {&walkOp<0>, &walkOp<1>, &walkOp<2>, &walkOp<3>, &walkOp<4>, &walkOp<5>, &walkOp<6>, &walkOp<7>, &walkOp<8>, &walkOp<9>, &walkOp<10>, &walkOp<11>, &walkOp<12>, &walkOp<13>, &walkOp<14>, &walkOp<15>, &walkOp<16>, &walkOp<17>, &walkOp<18>, &walkOp<19>, &walkOp<20>, &walkOp<21>, &walkOp<22>, &walkOp<23>, &walkOp<24>, &walkOp<25>, &walkOp<26>, &walkOp<27>, &walkOp<28>, &walkOp<29>, &walkOp<30>, &walkOp<31>, &walkOp<32>};
  return walks[size_t(op)];
}

// This chooses at run time what walkOp chooses at compile time, for evalBinop and the table's
// functions. A new operator has to be added to both.
rt::Value Interp::builtinOp(int op, Expr* a, Expr* b) {
  switch (op) {
    case OpAdd: return arithOf(OpAdd, a, b);
    case OpSub: return arithOf(OpSub, a, b);
    case OpMul: return arithOf(OpMul, a, b);
    case OpDiv: return arithOf(OpDiv, a, b);
    case OpMod: return opPlain<OpMod>(a, b);
    case OpAnd: return opPlain<OpAnd>(a, b);
    case OpOr: return opPlain<OpOr>(a, b);
    case OpXor: return opPlain<OpXor>(a, b);
    case OpShl: return opPlain<OpShl>(a, b);
    case OpShr: return opPlain<OpShr>(a, b);
    case OpUShr: return opPlain<OpUShr>(a, b);
    case OpEq: return opPlain<OpEq>(a, b);
    case OpNeq: return opPlain<OpNeq>(a, b);
    case OpGte: return opPlain<OpGte>(a, b);
    case OpLte: return opPlain<OpLte>(a, b);
    case OpGt: return opPlain<OpGt>(a, b);
    case OpLt: return opPlain<OpLt>(a, b);
    case OpBoolOr: return opBoolOr(a, b);
    case OpBoolAnd: return opBoolAnd(a, b);
    case OpAssign: return opAssign(a, b);
    case OpIs: return opIs(a, b);
    case OpInterval: return opInterval(a, b);
    case OpAddAssign: return opCompound<OpAddAssign>(a, b);
    case OpSubAssign: return opCompound<OpSubAssign>(a, b);
    case OpMulAssign: return opCompound<OpMulAssign>(a, b);
    case OpDivAssign: return opCompound<OpDivAssign>(a, b);
    case OpModAssign: return opCompound<OpModAssign>(a, b);
    case OpAndAssign: return opCompound<OpAndAssign>(a, b);
    case OpOrAssign: return opCompound<OpOrAssign>(a, b);
    case OpXorAssign: return opCompound<OpXorAssign>(a, b);
    case OpShlAssign: return opCompound<OpShlAssign>(a, b);
    case OpShrAssign: return opCompound<OpShrAssign>(a, b);
    case OpUShrAssign: return opCompound<OpUShrAssign>(a, b);
    default: return error(ErrorDef::make(ErrorDef::EInvalidOp, std::string(opText(op))));
  }
}

// An operator unknown to opIndex gives -1, which is harmless with a `combine` function: the number
// then serves just for the error text, which stays empty.
rt::Value Interp::evalAssignOp(const std::string& op, const rt::Value& combine, Expr* target, Expr* value) {
  return compound(opIndex(op), target, value, combine);
}

// A compound assignment: the target's container, object and index first,
// then the value; a null `combine` stands for the built-in one of `op`.
rt::Value Interp::compound(int op, Expr* target, Expr* value, const rt::Value& combine) {
  auto apply = [&](const rt::Value& x, const rt::Value& y) {
    if (combine.isNull()) return detail::fastApply(op, x, y);
    rt::Value args[] = {x, y};
    return Members::callValue(combine, rt::Args(args, 2));
  };
  const char* text = op >= 0 ? kOps[op] : "";
  if (!target) return error(ErrorDef::make(ErrorDef::EInvalidOp, std::string(text)));
  const ExprDef& t = target->def;
  switch (t.kind) {
    case ExprKind::EIdent: {
      // The variable is resolved before the value runs, and the counted reference to its box keeps
      // a shared binding alive meanwhile.
      Slot* s = slotOf(target, t.name, false);
      rt::Ref<Binding> box = s ? s->box : nullptr;
      bool local = box || (s && s->inl.bound);
      TS_EVAL(x, target);
      TS_EVAL(y, value);
      rt::Value v = apply(x, y);
      if (!local) setVarCell(cellOf(target, t.name), t.name, v);
      else if (box) box->d.r = v;
      else s->inl.r = v;
      return v;
    }
    case ExprKind::EField: {
      TS_EVAL(o, t.a.get());
      if (o.isNull()) nullObject(t.a.get());  // raises unless errors resume
      // The field is read before the value runs, and the object, evaluated once, serves for both
      // the read and the write.
      rt::Value x = get(o, t.name);
      TS_EVAL(y, value);
      return setField(o, t.name, apply(x, y), target->cache.member);
    }
    case ExprKind::EArray: {
      // Container and index are evaluated once and used for both read and write, so a[i++] += 1
      // advances i by one.
      TS_EVAL(c, t.a.get());
      TS_EVAL(i, t.b.get());
      rt::Value x = elementRead(c, i);
      TS_EVAL(y, value);
      rt::Value v = apply(x, y);
      elementWrite(c, i, v);
      return v;
    }
    default: return error(ErrorDef::make(ErrorDef::EInvalidOp, std::string(text)));
  }
}

rt::Value Interp::assign(Expr* target, Expr* value) {
  TS_EVAL(v, value);
  return assignTo(target, v);
}

// The value comes in evaluated; what remains is to find the place and check that it may be
// written. With resumeError set, the type and function checks are passed over.
rt::Value Interp::assignTo(Expr* target, const rt::Value& v) {
  if (!target) {
    error(ErrorDef::make(ErrorDef::EInvalidOp, "="));
    return v;
  }
  const ExprDef& t = target->def;
  switch (t.kind) {
    case ExprKind::EIdent: {
      BindingData* b = localOf(target, t.name);
      // When errors resume, assigning to a final gives null and leaves the variable as it was.
      if (b && b->isFinal == 1) {
        if (resumeError) return rt::Value();
        raiseError(ErrorDef::make(ErrorDef::EInvalidFinal, t.name));
      }
      if (!b) {
        Globals::Cell& cell = cellOf(target, t.name);
        // With resumeError set, a global is written even if its cell was not present.
        if (!resumeError) {
          if (!cell.present) raiseError(ErrorDef::make(ErrorDef::EUnknownVariable, t.name));
          // A global that holds a function can be replaced only if its name is listed in
          // dynamicFuncs.
          if (cell.value.isFunction() && !dynamicFuncs->exists(rt::Value(t.name)))
            raiseError(ErrorDef::make(ErrorDef::EFunctionAssign, t.name));
        }
        setVarCell(cell, t.name, v);
        return v;
      }
      if (b->t && typecheck && !resumeError) {
        Tools::Name ct = Tools::ctToType(b->t.get());
        // The declared type's name is looked up among the variables; if no class is found there,
        // accepts gets null and must decide by the name.
        rt::Value cl = ct ? variables->get(*ct) : rt::Value();
        if (!Tools::accepts(ct, v, cl.isClass() ? cl.asClass() : nullptr))
          raiseError(ErrorDef::unmatchingType(ct, Tools::getType(v), t.name));
      }
      if (b->r.isFunction() && b->dynamicFunc == 0 && !resumeError)
        raiseError(ErrorDef::make(ErrorDef::EFunctionAssign, t.name));
      b->r = v;
      return v;
    }
    case ExprKind::EField: return assignField(target, v);
    case ExprKind::EArray: {
      TS_EVAL(c, t.a.get());
      TS_EVAL(i, t.b.get());
      elementWrite(c, i, v);
      return v;
    }
    default:
      error(ErrorDef::make(ErrorDef::EInvalidOp, "="));
      return v;
  }
}

// The step is 1 or -1, and its sign also picks the text for errors. The new value is returned for
// the prefix form, the old one for the postfix form.
rt::Value Interp::increment(Expr* target, bool prefix, int32_t step) {
  const char* text = step > 0 ? "++" : "--";
  if (!target) return error(ErrorDef::make(ErrorDef::EInvalidOp, text));
  curExpr_ = target;
  const ExprDef& t = target->def;
  switch (t.kind) {
    case ExprKind::EIdent: {
      BindingData* b = localOf(target, t.name);
      rt::Value old = b ? b->r : global(target, t.name);
      rt::Value now = addStep(old, step);
      if (b) b->r = now;
      else setVarCell(cellOf(target, t.name), t.name, now);
      return prefix ? now : old;
    }
    case ExprKind::EField: {
      TS_EVAL(o, t.a.get());
      if (o.isNull()) nullObject(t.a.get());  // raises unless errors resume
      rt::Value old = get(o, t.name);
      rt::Value now = addStep(old, step);
      set(o, t.name, now);
      return prefix ? now : old;
    }
    case ExprKind::EArray: {
      TS_EVAL(c, t.a.get());
      TS_EVAL(i, t.b.get());
      int32_t n = ValueRules::toInt(elementRead(c, i));
      // Elements are stepped as ints, unlike variables and fields, which go through addStep.
      // Adding as unsigned makes overflow wrap, 2147483647 to -2147483648, where signed addition
      // would be undefined.
      int32_t now = int32_t(uint32_t(n) + uint32_t(step));
      elementWrite(c, i, rt::Value(now));
      return rt::Value(prefix ? now : n);
    }
    default: return error(ErrorDef::make(ErrorDef::EInvalidOp, text));
  }
}

rt::Value Interp::evalUnop(Expr* e) {
  checkStack();
  const ExprDef& d = e->def;
  NodeCache& c = e->cache;
  // The numbering starts at 0, which leaves -1 to mean not yet looked up. An unknown name is
  // cached too, and raises its error without comparing texts again.
  enum : int8_t { Not, Neg, Inc, Dec, Compl, Unknown };
  if (c.op == -1) {
    const std::string& o = d.name;
    c.op = o == "!" ? Not : o == "-" ? Neg : o == "++" ? Inc : o == "--" ? Dec : o == "~" ? Compl : Unknown;
  }
  switch (c.op) {
    case Not: {
      TS_EVAL(v, d.a.get());
      return rt::Value(!ValueRules::isTrue(v));
    }
    case Neg: {
      TS_EVAL(v, d.a.get());
      // Negating as a float avoids the int overflow of -2147483648, whose positive does not fit an
      // int32_t.
      return ValueRules::number(-ValueRules::toFloat(v));
    }
    case Inc: return increment(d.a.get(), d.flag, 1);
    case Dec: return increment(d.a.get(), d.flag, -1);
    case Compl: {
      TS_EVAL(v, d.a.get());
      return rt::Value(~ValueRules::toInt(v));
    }
    default: return error(ErrorDef::make(ErrorDef::EInvalidOp, d.name));
  }
}

rt::Value Interp::coalesce(Expr* l, Expr* r) {
  TS_EVAL(a, l);
  TS_EVAL(b, r);
  return a.isNull() ? b : a;
}

// The right side runs only when the left is null. The write then goes through assign, and so
// through the checks on finals, declared types and functions.
rt::Value Interp::coalesce2(Expr* l, Expr* r) {
  TS_EVAL(a, l);
  if (!a.isNull()) return a;
  return assign(l, r);
}

}  // namespace tidescriptBase
