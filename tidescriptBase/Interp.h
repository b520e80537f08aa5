// Interp: the tree-walking evaluator. Its operations are spread over
// Interp.cpp (state, runs, variable lookup, scopes, errors and the run
// guard), InterpAccess.cpp (fields, object creation, type tests, string
// extensions), InterpCall.cpp (calls, and function bodies laid out for
// them), InterpOps.cpp (operators and assignment), InterpLoops.cpp (loops
// and iterators), InterpExpr.cpp (the walk over the node kinds and function
// values) and InterpReflect.cpp (its members by name).
//
// Locals live in frames of slots laid out by the Resolver; a declaration
// saves the binding it hides in an undo log that blocks, loops and calls
// wind back. break, continue and return travel as a pending signal that
// every step passes on. Deep recursion and over-long runs end in an Error
// instead of taking the host down.
//
// Script values that hold each other in a cycle (a list pushed into itself,
// a record naming itself) are freed with the evaluator: its end empties the
// lists, records and maps its code put something into that nothing outside
// holds any more. What the host still holds stays whole, with all it
// reaches; a function it keeps no longer runs, since its captures go with
// the evaluator.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Array.h"
#include "runtime/CycleBreaker.h"
#include "runtime/Function.h"
#include "runtime/Object.h"
#include "runtime/Record.h"
#include "runtime/ds/Map.h"
#include "runtime/sys/ModBudget.h"
#include "runtime/sys/ScriptAccount.h"
#include "tidescriptBase/Binding.h"
#include "tidescriptBase/ErrorDef.h"
#include "tidescriptBase/Expr.h"
#include "tidescriptBase/Globals.h"
#include "tidescriptBase/Scope.h"
#include "tidescriptBase/Stop.h"
#include "tidescriptBase/ValueRules.h"

// The walk's own steps are called only inside this library: marked so, the
// calls between them go direct instead of through the library's symbol table.
#define TS_INTERNAL __attribute__((visibility("hidden")))

namespace tidescriptBase {

class ArgList;
class ScriptFunction;

namespace detail {
// Puts a value into a place that holds a scalar without the temporary and
// swap of the value's own assignment; a place that holds a heap value lets
// it go through that assignment. `v` is never the place itself.
inline __attribute__((always_inline)) void moveInto(rt::Value& dst, rt::Value&& v) noexcept {
  if (!dst.isHeap()) ::new (&dst) rt::Value(std::move(v));
  else dst = std::move(v);
}
inline __attribute__((always_inline)) void copyInto(rt::Value& dst, const rt::Value& v) noexcept {
  if (!dst.isHeap()) ::new (&dst) rt::Value(v);
  else dst = v;
}
}  // namespace detail

class PX_TIDESCRIPTBASE_API Interp final : public rt::Object {
  RT_CLASS(Interp, rt::Object)

 public:
  Interp();
  ~Interp() override;

  // ---- State, also reachable by name ----
  rt::Ref<Globals> variables;
  rt::Ref<rt::StringMap> dynamicFuncs;
  int32_t depth = 0;
  bool inTry = false;
  rt::Value returnValue;
  bool typecheck = true;
  bool usingStringTools = false;
  // The script object that owns this evaluator (not owned: it owns us).
  rt::Object* script = nullptr;
  bool resumeError = false;
  bool inFunc = false;
  // The origin (rt::PathGate::Origin) the file checks take this evaluator's
  // code as coming from, also when one of its functions is called later
  // from outside (a timer, a tween); set by its host, null for text alone.
  const std::string* origin = nullptr;

  // An object whose properties scripts see as variables.
  struct SpecialObject {
    rt::Value obj;
    std::optional<bool> includeFunctions;
    std::optional<std::vector<std::string>> exclusions;
  };
  const SpecialObject& specialObject() const noexcept { return special_; }
  void setSpecialObject(SpecialObject so);

  // The operator table. Handing it out lets the holder change its entries,
  // so from then on every operator checks the entry it uses.
  const rt::Ref<rt::StringMap>& binops();
  void setBinops(rt::Ref<rt::StringMap> table);

  // ---- Run guard ----
  // At most this many loop iterations and function calls in one run from the
  // host (0: no limit), and at most this many seconds (0: no limit). A run
  // that goes past either stops with an Error that scripts cannot catch.
  int64_t maxSteps = 0;
  double maxSeconds = 0;
  // The most a script's text may grow to by joining (bytes), and an array by
  // writing past its end (items): growth past them is an error of the run,
  // not a process the system kills.
  // Bytes one run from the host may grow texts and arrays by in all: past
  // them the run stops like one past its steps ("Script memory limit
  // reached"), which scripts cannot catch.
  static constexpr size_t kMaxTextBytes = size_t(64) << 20;
  static constexpr size_t kMaxArrayItems = size_t(4) << 20;
  static constexpr size_t kMaxRunGrowthBytes = size_t(512) << 20;
  // The most the values a script holds may come to from run to run (bytes;
  // 0: no limit), its variables and locals and all they reach, counted
  // roughly. Past it the run stops the same way, and so does every later
  // one: `memoryExceeded` tells the host to let the script go.
  size_t maxHeldBytes = 0;
  bool memoryExceeded() const noexcept { return heldOver_; }
  // The script's share of its mod's budget (rt::ModBudget; none unless the
  // host has it join one): what the script holds, as last measured or
  // counted, is in the mod's sum, and the room the rest of the mod leaves
  // bounds it as `maxHeldBytes` does. Past that room the script is stopped
  // the same way (`modMemoryExceeded`); once the mod's scripts took more
  // than their share of the frame time, no run of it starts any more.
  rt::ModBudget::Share budget{nullptr, true};
  bool modMemoryExceeded() const noexcept { return heldOver_ && modOver_; }
  // What the host keeps for the script's code (values it stored in the
  // host's objects, texts, bitmaps, sounds) counts with its own values: the
  // host's account of it, marked running with every run from the host, and
  // its measure (bytes, the walk given up past `stopAt`), taken with every
  // measure of what the script holds.
  rt::ScriptAccount* account = nullptr;
  std::function<size_t(size_t stopAt)> hostHeld;
  // Counts bytes the host now keeps for the script whose run is in
  // progress on this thread. Past the limit the script is stopped at its
  // next step, not here: the host is in the middle of its own work.
  static void keptByHost(size_t bytes);
  // Whether the run in progress on this thread has spent its time or steps;
  // once it has, its next step stops it.
  static bool outOfTime();
  // Work on a text of so many bytes (texts compared, a number read from
  // one) takes its time by that length, not one step: after work on a long
  // text the run in progress reads its clock at once.
  static void workedOnText(size_t bytes) {
    if (bytes >= kLongBytes) [[unlikely]]
      outOfTime();
  }
  // What the script's values come to now, as the limit counts them; the
  // walk gives up as soon as it is past `stopAt`.
  size_t measureHeld(size_t stopAt = SIZE_MAX);
  // Counts growth into the budget of the run in progress on this thread
  // (`bytes`) and into what its script holds (`held`: bytes with the
  // objects and allocations that come with them).
  static void grow(size_t bytes, size_t held);
  // What a text of so many bytes and a list of so many items come to, as the
  // memory limit counts them (the allocator's own share taken as 16 bytes an
  // allocation).
  static size_t textBytes(size_t length) noexcept {
    // Short texts live in the string itself; longer ones in a buffer of their own.
    return sizeof(rt::StringBox) + 16 + (length > 15 ? length + 1 + 16 : 0);
  }
  static size_t listBytes(size_t items) noexcept {
    return sizeof(rt::Array) + 16 + (items ? items * sizeof(rt::Value) + 16 : 0);
  }
  // Refuses a growth past a limit: an error of the running script, at its place.
  [[noreturn]] static void refuseGrowth(const std::string& what);

  // The node whose evaluation started last.
  Expr* curExpr() const noexcept { return curExpr_; }

  // ---- Runs, lookup, scopes, errors ----
  rt::Value execute(Expr* root);
  void resetVariables();
  rt::Value exprReturn(Expr* e);
  rt::Value resolve(const std::string& name);
  void setVar(const std::string& name, const rt::Value& v);
  void restore(size_t old);
  size_t declaredCount() const noexcept { return declared_.size(); }
  // Raises the kind with the position of curExpr; returns null instead while resumeError is set.
  rt::Value error(const rt::Value& kind, bool flag = false);
  [[noreturn]] void rethrow(const rt::Value& v);
  rt::Value posInfos();
  rt::Value setScr(const rt::Value& v);
  // The local bindings in force, by name (a copy for inspection).
  rt::Value localsSnapshot();
  // The value of the local binding of that name in force, if there is one.
  bool localValue(std::string_view name, rt::Value& out) const;
  rt::Value declaredSnapshot();

  // ---- The walk ----
  rt::Value expr(Expr* e) {
    if (!e) return rt::Value();
    Walk w = e->cache.walk;
    if (!w) w = e->cache.walk = pickWalk(e);
    return w(*this, e);
  }
  // expr, with constants and local names read in place.
  rt::Value eval(Expr* e);
  // Where the value of a node that runs nothing lies: a bound local of this
  // frame or a prepared constant; null for any other node. It does not set
  // the current node; the pointer holds until anything else runs.
  const rt::Value* peek(const Expr* e) const noexcept;
  // Both operands of a binary node, when neither runs anything, read in
  // place, with the current node set as their evaluation sets it. Only
  // scalars: for an object an operator may run code (its text, say) that
  // must not see its operands change under it.
  __attribute__((always_inline)) bool peekBoth(Expr* a, Expr* b, const rt::Value*& x, const rt::Value*& y) noexcept {
    if (!a || !b || !(y = peek(b)) || !(x = peek(a))) return false;
    // Both scalars, told by one test: their kinds are the four below the first heap kind.
    static_assert(uint8_t(rt::Kind::Float) == 3 && uint8_t(rt::Kind::String) == 4);
    if ((uint8_t(x->kind()) | uint8_t(y->kind())) > uint8_t(rt::Kind::Float)) return false;
    curExpr_ = b;
    return true;
  }

  // ---- Fields, calls, objects, type tests ----
  rt::Value get(const rt::Value& o, const std::string& f);
  rt::Value set(const rt::Value& o, const std::string& f, const rt::Value& v);
  rt::Value fcall(const rt::Value& o, const std::string& f, rt::Args args);
  rt::Value call(const rt::Value& o, const rt::Value& fn, rt::Args args);
  rt::Value cnew(const std::string& cl, rt::Args args);
  bool checkIs(Expr* e1, Expr* e2);
  static bool isMap(const rt::Value& v);
  static rt::Value getMapValue(const rt::Value& m, const rt::Value& k);
  static void setMapValue(const rt::Value& m, const rt::Value& k, const rt::Value& v);
  // The string extension applied to o, or null when none applies (args may be null).
  rt::Value stringToolsFunction(const rt::Value& o, const std::string& f, const rt::Args* args);

  // ---- Operators and assignment ----
  using Combine = rt::Value (*)(const rt::Value&, const rt::Value&);
  void initOps();
  void assignOp(const std::string& op, rt::Value combine);
  rt::Value evalAssignOp(const std::string& op, const rt::Value& combine, Expr* target, Expr* value);
  rt::Value assign(Expr* target, Expr* value);
  rt::Value increment(Expr* target, bool prefix, int32_t step);
  rt::Value coalesce(Expr* l, Expr* r);
  rt::Value coalesce2(Expr* l, Expr* r);

  // ---- Loops ----
  void whileLoop(Expr* cond, Expr* body);
  void doWhileLoop(Expr* cond, Expr* body);
  void forLoop(const std::string& name, Expr* it, Expr* body);
  rt::Value makeIterator(const rt::Value& v);

  // Runs f as an entry into the evaluator (with the run guard), for work that
  // does not come through execute or a function call.
  rt::Value enter(const std::function<rt::Value()>& f);

  // A function value's body run with the given arguments (ScriptFunction::call).
  // `entry`: the call comes from outside this evaluator's walk (the host, a native).
  rt::Value callScript(ScriptFunction& f, rt::Args args, bool entry = true);
  TS_INTERNAL rt::Value runBody(ScriptFunction& f, const rt::Value* values);
  // bodyHere, with the values of `args` (one per declared argument) moved
  // into the frame where its layout lets them go as they are.
  TS_INTERNAL rt::Value bodyHere(ScriptFunction& f, const rt::Value* values, ArgList* args = nullptr);
  // At the end of a function or a script: a return gives its value; a break
  // or continue that found no loop fails.
  rt::Value settle(rt::Value v) {
    settleIn(v);
    return v;
  }
  // settle, in place.
  void settleIn(rt::Value& v) {
    if (pending_ == Stop::None) return;
    if (pending_ != Stop::SReturn) settleLoopStop();
    pending_ = Stop::None;
    detail::moveInto(v, std::move(returnValue));  // leaves returnValue null
  }

  // The built-in operators, in the order initOps registers them.
  enum Op : int8_t {
    OpAdd, OpSub, OpMul, OpDiv, OpMod, OpAnd, OpOr, OpXor, OpShl, OpShr, OpUShr,
    OpEq, OpNeq, OpGte, OpLte, OpGt, OpLt, OpBoolOr, OpBoolAnd, OpAssign, OpIs, OpInterval,
    OpAddAssign, OpSubAssign, OpMulAssign, OpDivAssign, OpModAssign, OpAndAssign, OpOrAssign,
    OpXorAssign, OpShlAssign, OpShrAssign, OpUShrAssign, OpCount
  };
  static const char* opText(int op) noexcept;
  static int opIndex(const std::string& text) noexcept;
  // The value the built-in operator gives for two values (the non-assigning ones but "||", "&&", "is", "...").
  static rt::Value applyOp(int op, const rt::Value& l, const rt::Value& r);

 private:
  friend class ScriptFunction;
  friend class InterpIterator;

  // A frame: the slots of one function body's scope (or of a script run).
  struct DynSlot {
    std::string name;
    Slot slot;
  };
  struct Frame {
    Scope* scope = nullptr;
    Slot* slots = nullptr;
    int32_t size = 0;
    std::vector<std::unique_ptr<DynSlot>>* dyn = nullptr;  // names the scope does not know
  };
  // Slots of frames, handed out and given back in stack order; a frame's slots never move.
  // The chunk in use is reached through its own pointers, so that a frame is
  // handed out and given back with one test each.
  class SlotStack {
   public:
    Slot* alloc(int32_t n) {
      if (n == 0) return nullptr;
      if (reinterpret_cast<char*>(end_) - reinterpret_cast<char*>(top_) >= ptrdiff_t(n * sizeof(Slot))) {
        Slot* p = top_;
        top_ += n;
        return p;
      }
      return grow(n);
    }
    void release(Slot* p, int32_t n) {
      if (n == 0) return;
      clear(p, n);
      top_ = p;  // stack order: p was the last one handed out
      if (p == base_ && current_ > 0) popEmpty();
    }
    // The slots in use in chunk i.
    int32_t used(size_t i) const noexcept {
      return i == current_ ? int32_t(top_ - base_) : i < current_ ? chunks_[i].used : 0;
    }
    ~SlotStack();

   private:
    Slot* grow(int32_t n);
    // Empties the slots, touching only what a binding set.
    static void clear(Slot* p, int32_t n) {
      for (Slot* end = p + n; p != end; ++p) {
        Slot& s = *p;
        if (s.box) s.box.reset();
        BindingData& d = s.inl;
        if (d.r.isHeap()) d.r = rt::Value();
        else ::new (&d.r) rt::Value();
        if (d.t) d.t.reset();
        d.bound = d.hasT = false;
        d.isFinal = d.dynamicFunc = -1;
      }
    }
    void popEmpty();
    // Makes chunk `current_` the one in use.
    void enter() noexcept {
      Chunk& c = chunks_[current_];
      base_ = c.slots.get();
      top_ = base_ + c.used;
      end_ = base_ + c.cap;
    }
    friend class Interp;
    struct Chunk {
      std::unique_ptr<Slot[]> slots;
      int32_t cap = 0;
      int32_t used = 0;  // for a chunk below the one in use; that one's is top_ - base_
    };
    std::vector<Chunk> chunks_;
    size_t current_ = 0;
    Slot* base_ = nullptr;
    Slot* top_ = nullptr;
    Slot* end_ = nullptr;
  };
  // One entry of the undo log of declarations.
  struct Declared {
    Slot* slot;
    rt::Ref<Binding> oldBox;
    BindingData oldInl;
  };
  class FrameScope;
  class EntryScope;
  // The length of the undo log in bytes: a mark taken and compared on every
  // call, without the division its count needs.
  size_t declaredBytes() const noexcept {
    return size_t(reinterpret_cast<const char*>(std::to_address(declared_.end())) -
                  reinterpret_cast<const char*>(declared_.data()));
  }

  // Locals.
  BindingData* localOf(Expr* node, const std::string& name);
  Slot* slotOf(Expr* node, const std::string& name, bool create);
  Slot* dynSlot(const std::string& name, bool create);
  void declare(Slot* s, bool boxed, BindingData data);
  void declareAt(Expr* node, const std::string& name, BindingData data);
  bool slotBoxed(Expr* node, Slot* s) const noexcept;
  void bindLocal(Expr* node, const std::string& name, BindingData data);  // a new binding without undo entry

  // Globals.
  Globals::Cell& cellOf(Expr* node, const std::string& name);
  bool special(Expr* node, const std::string& name, rt::Value& out);
  rt::Value global(Expr* node, const std::string& name);
  TS_INTERNAL rt::Value identValue(Expr* node);
  void setVarCell(Globals::Cell& cell, const std::string& name, const rt::Value& v);

  // The steps of the walk: a node's step is picked once; it sets curExpr_.
  TS_INTERNAL static Walk pickWalk(Expr* e);
  TS_INTERNAL static rt::Value walkAny(Interp& in, Expr* e);
  TS_INTERNAL static rt::Value walkBlock(Interp& in, Expr* e);
  TS_INTERNAL static rt::Value walkCall(Interp& in, Expr* e);
  TS_INTERNAL static rt::Value walkIf(Interp& in, Expr* e);
  TS_INTERNAL static rt::Value walkReturn(Interp& in, Expr* e);
  TS_INTERNAL static rt::Value walkIdent(Interp& in, Expr* e);
  TS_INTERNAL static rt::Value walkField(Interp& in, Expr* e);
  template <int Op> TS_INTERNAL static rt::Value walkOp(Interp& in, Expr* e);
  static Walk opWalk(int op);
  rt::Value exprSwitch(Expr* e);

  // A node of built-in arithmetic ("+" to "/") whose step is known, and its
  // value worked out in place of that step, just as the step would.
  bool builtinArith(const Expr* e) const noexcept {
    return e && e->def.kind == ExprKind::EBinop && e->cache.walk && e->cache.op >= OpAdd && e->cache.op <= OpDiv &&
           !binopsShared_;
  }
  rt::Value arith(Expr* e);
  rt::Value arithOf(int op, Expr* a, Expr* b);

  // The walk's helpers, one per larger kind.
  rt::Value evalBinop(Expr* e);
  rt::Value builtinOp(int op, Expr* a, Expr* b);
  template <int Op> TS_INTERNAL rt::Value opPlain(Expr* a, Expr* b);
  template <int Op> TS_INTERNAL rt::Value opCompound(Expr* target, Expr* value);
  template <int Op> TS_INTERNAL rt::Value compoundAny(Expr* target, Expr* value);
  // Whether a condition holds (false, with the signal pending, when a break,
  // continue or return came out of it). A built-in comparison is worked out
  // without the boolean value its step would make and the condition would
  // test; it reads its operands and sets the current node just as that step
  // does (two ints that run nothing, read in place, here; the rest in
  // `comparison`); any other condition is its value's truth.
  bool condition(Expr* c);
  TS_INTERNAL bool comparison(Expr* c, int op);
  TS_INTERNAL bool truth(Expr* c);
  rt::Value opBoolOr(Expr* a, Expr* b);
  rt::Value opBoolAnd(Expr* a, Expr* b);
  rt::Value opAssign(Expr* target, Expr* value);
  rt::Value opIs(Expr* a, Expr* b);
  rt::Value opInterval(Expr* a, Expr* b);
  Slot* plainLocal(Expr* target) noexcept;
  rt::Value assignTo(Expr* target, const rt::Value& v);
  rt::Value assignField(Expr* target, const rt::Value& v);
  rt::Value evalUnop(Expr* e);
  TS_INTERNAL rt::Value evalCall(Expr* e);
  // A call of the value a callee gave, with its arguments gathered.
  TS_INTERNAL rt::Value callValue(const rt::Value& fn, ArgList& args);
  // callValue's call of anything but this evaluator's own function.
  TS_INTERNAL rt::Value callOther(const rt::Value& fn, rt::Args args);
  // Puts what a function takes along and its arguments into its new frame,
  // for a layout whose arguments are not plain.
  TS_INTERNAL void bindArgs(ScriptFunction& f, const rt::Value* values);
  // A function body laid out once for its calls (InterpCall.cpp): its
  // statements and the nodes of the kinds that matter most in a call's
  // work, each a step of its own with what it reads found beforehand;
  // every other node is run by the walk.
  struct Code;
  // A constant's value, made once.
  static void prepareConst(Expr* e);
  TS_INTERNAL rt::Value evalBlock(Expr* e);
  rt::Value evalDeclaration(Expr* e);
  rt::Value evalFunction(Expr* e);
  rt::Value evalArrayDecl(Expr* e);
  rt::Value evalArrayRead(Expr* e);
  rt::Value evalNew(Expr* e);
  rt::Value evalTry(Expr* e);
  rt::Value evalObject(Expr* e);
  rt::Value evalSwitch(Expr* e);
  rt::Value evalSwitchBinop(Expr* e);
  rt::Value evalField(Expr* e);
  rt::Value member(const rt::Value& o, const std::string& f, MemberCache& cache);
  // The field f of a record, found where the cache says first; null when the record has none.
  static rt::Value* recordField(rt::Record& r, const std::string& f, MemberCache& cache) noexcept;
  // Writes the field f of a record that has it (nothing grows); false when it has none.
  bool writeRecordField(const rt::Value& o, const std::string& f, const rt::Value& v, MemberCache& cache) {
    rt::Value* field = recordField(*o.asRecord(), f, cache);
    if (!field) return false;
    cycles_.trackLink(o, v);
    *field = v;
    return true;
  }
  rt::Value setField(const rt::Value& o, const std::string& f, const rt::Value& v, MemberCache& cache);
  // The error of a member reached through an object expression that gave
  // null: it names that expression, the thing that was null.
  rt::Value nullObject(const Expr* object);
  rt::Value evalPackage(Expr* e);
  void checkPlacement(Expr* root);
  rt::Value opEntry(Expr* e);
  rt::Value compound(int op, Expr* target, Expr* value, const rt::Value& combine);
  rt::Value elementRead(const rt::Value& c, const rt::Value& i);
  void elementWrite(const rt::Value& c, const rt::Value& i, const rt::Value& v);
  void forLoopNode(Expr* forNode);
  bool rangeLoop(Expr* forNode, Slot* slot, bool boxed);
  bool iterate(Expr* forNode, Slot* slot, bool boxed, const rt::Value& it);
  rt::Value iterable(const rt::Value& value);

  // Guard.
  // Growth made by the script, into the run's budget and into what it
  // holds (grow), or only the latter (hold); past the budget, or past the
  // point of the next measure of what it holds, overCount decides.
  void count(size_t bytes, size_t held) {
    grown_ += bytes;
    held_ += held;
    if (grown_ > kMaxRunGrowthBytes || held_ > measureAt_) [[unlikely]]
      overCount(held);
  }
  void hold(size_t held) {
    held_ += held;
    if (held_ > measureAt_) [[unlikely]]
      overCount(held);
  }
  void overCount(size_t pending);
  // Measures what the script holds (with `pending` on its way) into its
  // share; true, the limit marked passed, when that is past what it may hold.
  bool measureOver(size_t pending);
  // What the script may hold now: its own limit, or less where its mod has less room.
  size_t heldLimit() const noexcept;
  size_t nextMeasure() const noexcept;
  [[noreturn]] void stopForMemory();
  // At a run's entry: a script past a limit runs no more.
  void checkEntry() {
    if (heldOver_) stopForMemory();
    if (const rt::ModBudget* b = budget.budget(); b && b->stopped()) [[unlikely]]
      stopForTime();
  }
  [[noreturn]] void stopForTime();
  // Growth by a host call, in place (`before`: inPlaceBefore of self and
  // the arguments before it) or in what it made.
  void countNative(size_t before, const rt::Value& self, rt::Args args, const rt::Value& result) {
    const size_t after = inPlaceBefore(self, args);
    if (after > before) hold(after - before);
    if (result.isHeap()) countMade(result);
    // A host call takes its time by the size of what it works on (a long
    // list searched, a long text's letters changed), not one step: after
    // one on a long list or text the clock is read at once, as every few
    // thousand steps would read it.
    if (timed_ && (after >= kLongBytes || longText(self) || (!args.empty() && longText(args[0])) || longText(result)))
        [[unlikely]]
      outOfTime();
  }
  static constexpr size_t kLongBytes = size_t(64) << 10;
  static bool longText(const rt::Value& v) noexcept { return v.isString() && v.asString().size() >= kLongBytes; }
  void countMade(const rt::Value& result);
  // The bytes a list, record, map or text buffer holds in itself: what a
  // host call may grow in place.
  static size_t inPlaceBytes(const rt::Value& v) noexcept {
    if (v.isArray()) return v.asArray()->items.size() * sizeof(rt::Value);
    return v.isRecord() || v.isObject() ? inPlaceOther(v) : 0;
  }
  static size_t inPlaceOther(const rt::Value& v) noexcept;
  static size_t inPlaceBefore(const rt::Value& self, rt::Args args) noexcept {
    return inPlaceBytes(self) + (args.empty() ? 0 : inPlaceBytes(args[0]));
  }
  // A new record, map or function value of so many fields, entries or captures.
  void countRecord(size_t fields);
  void countMap(size_t entries);
  void countFunction(size_t captures);
  void step() {
    if (++steps_ >= nextCheck_) checkRun();
  }
  void checkRun();
  void checkStack() {
    if (reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < stackLimit_) stackOverflow();
  }
  [[noreturn]] void stackOverflow();
  [[noreturn]] void raiseError(const rt::Value& kind);
  // A break or continue that reached the end of a function or script.
  [[noreturn]] TS_INTERNAL void settleLoopStop();

  // Function values.
  void link(ScriptFunction* f);
  void unlink(ScriptFunction* f);

  rt::Ref<rt::StringMap> binops_;
  rt::Function* builtin_[OpCount] = {};
  bool binopsShared_ = false;
  SpecialObject special_;
  uint64_t specialSerial_ = 0;

  Stop pending_ = Stop::None;
  Expr* curExpr_ = nullptr;
  rt::Ref<Expr> lastExpr_;  // keeps curExpr_ alive once a run is over

  Frame frame_;
  SlotStack slotStack_;
  std::vector<Declared> declared_;

  int32_t entries_ = 0;  // host entries in progress
  uintptr_t stackLimit_ = 0;
  int64_t steps_ = 0;
  int64_t nextCheck_ = INT64_MAX;
  int64_t stepLimit_ = INT64_MAX;
  std::chrono::steady_clock::time_point deadline_;
  bool timed_ = false;
  bool halted_ = false;
  bool overMemory_ = false;
  size_t grown_ = 0;
  // What the last measure found, and that plus the growth counted since;
  // past measureAt_ the next measure runs. heldOver_: a measure found the
  // limit passed.
  size_t measured_ = 0;
  size_t held_ = 0;
  size_t measureAt_ = SIZE_MAX;
  bool heldOver_ = false;
  bool modOver_ = false;  // the limit passed was the mod's
  // The evaluator whose run from the host is in progress on this thread.
  static thread_local Interp* running_;

  ScriptFunction* functions_ = nullptr;
  // The last of those a call from this evaluator's code reached (forgotten
  // as it goes): calling it again needs no test of what it is.
  ScriptFunction* lastCalled_ = nullptr;
  // The containers this evaluator's code put another one into: those only
  // held by each other are emptied with the evaluator.
  rt::CycleBreaker cycles_;
  // Shared with the natives this evaluator hands out (trace, the operator
  // entries), which may outlive it: they see null once it is gone.
  std::shared_ptr<Interp*> self_;
};


// Makes a frame for a scope and, when it ends however it ends, discards the
// declarations made in it and puts the frame and depth it replaced back.
class PX_TIDESCRIPTBASE_API Interp::FrameScope {
 public:
  __attribute__((always_inline)) FrameScope(Interp& in, Scope* scope) : in_(in), saved_(in.frame_), depth_(in.depth), old_(in.declaredBytes()) {
    in.frame_.scope = scope;
    in.frame_.size = scope->size();
    in.frame_.slots = in.slotStack_.alloc(in.frame_.size);
    in.frame_.dyn = nullptr;
  }
  __attribute__((always_inline)) ~FrameScope() {
    if (in_.declaredBytes() > old_)
      in_.declared_.erase(in_.declared_.begin() + std::ptrdiff_t(old_ / sizeof(Declared)), in_.declared_.end());
    Frame f = in_.frame_;
    in_.frame_ = saved_;
    in_.depth = depth_;
    in_.slotStack_.release(f.slots, f.size);
    delete f.dyn;
  }
  FrameScope(const FrameScope&) = delete;
  FrameScope& operator=(const FrameScope&) = delete;

 private:
  Interp& in_;
  Frame saved_;
  int32_t depth_;
  size_t old_;  // declaredBytes() when the frame was made
};

// ---- The lookups of the walk, kept here so that they inline ----

// Evaluates a node into `var`, passing a pending break, continue or return on at once.
#define TS_EVAL(var, node)      \
  rt::Value var = eval(node);   \
  if (pending_ != ::tidescriptBase::Stop::None) return rt::Value()

inline __attribute__((always_inline)) rt::Value Interp::eval(Expr* e) {
  if (e) {
    const NodeCache& c = e->cache;
    if (e->def.kind == ExprKind::EIdent) {
      if (c.scope.get() == frame_.scope) {
        if (c.slot >= 0) {
          Slot& s = frame_.slots[c.slot];
          if (s.box) {
            curExpr_ = e;
            return s.box->d.r;
          }
          if (s.inl.bound) {
            curExpr_ = e;
            return s.inl.r;
          }
        } else if (!frame_.dyn && special_.obj.isNull() && c.globalsSerial == variables->serial()) {
          // A global whose cell this node has kept.
          const auto* cell = static_cast<const Globals::Cell*>(c.cell);
          if (cell->present) {
            curExpr_ = e;
            return cell->value;
          }
        }
      }
    } else if (c.prepared) {  // a constant (only constants are prepared)
      curExpr_ = e;
      return c.value;
    }
    if (c.walk) return c.walk(*this, e);
  }
  return expr(e);
}

inline __attribute__((always_inline)) const rt::Value* Interp::peek(const Expr* e) const noexcept {
  const NodeCache& c = e->cache;
  if (c.prepared) return &c.value;  // a constant (only constants are prepared)
  if (e->def.kind == ExprKind::EIdent && c.slot >= 0 && c.scope.get() == frame_.scope) {
    const Slot& s = frame_.slots[c.slot];
    return s.box ? &s.box->d.r : s.inl.bound ? &s.inl.r : nullptr;
  }
  return nullptr;
}

namespace detail {
// The arithmetic of two numbers done in place; everything else goes to applyOp.
inline __attribute__((always_inline)) rt::Value fastApply(int op, const rt::Value& l, const rt::Value& r) {
  if (l.isInt() && r.isInt() && op != Interp::OpDiv && op != Interp::OpDivAssign) {
    // Exact in 64 bits, and rounded to a double just as the float result would be.
    const int64_t a = l.asInt(), b = r.asInt();
    int64_t n;
    switch (op) {
      case Interp::OpAdd:
      case Interp::OpAddAssign: n = a + b; break;
      case Interp::OpSub:
      case Interp::OpSubAssign: n = a - b; break;
      case Interp::OpMul:
      case Interp::OpMulAssign: n = a * b; break;
      default: return Interp::applyOp(op, l, r);
    }
    return n >= -1 && n <= 255 ? rt::Value(int32_t(n)) : rt::Value(double(n));
  }
  if (l.isNumber() && r.isNumber()) {
    double a = l.isInt() ? double(l.asInt()) : l.asFloat();
    double b = r.isInt() ? double(r.asInt()) : r.asFloat();
    switch (op) {
      case Interp::OpAdd:
      case Interp::OpAddAssign: return ValueRules::number(a + b);
      case Interp::OpSub:
      case Interp::OpSubAssign: return ValueRules::number(a - b);
      case Interp::OpMul:
      case Interp::OpMulAssign: return ValueRules::number(a * b);
      case Interp::OpDiv:
      case Interp::OpDivAssign: return ValueRules::number(a / b);
      default: break;
    }
  }
  return Interp::applyOp(op, l, r);
}

// A comparison (one of "==" to "<") of two ints.
inline __attribute__((always_inline)) bool compareInts(int op, int32_t x, int32_t y) noexcept {
  switch (op) {
    case Interp::OpLt: return x < y;
    case Interp::OpGt: return x > y;
    case Interp::OpLte: return x <= y;
    case Interp::OpGte: return x >= y;
    case Interp::OpEq: return x == y;
    default: return x != y;
  }
}
}  // namespace detail

inline __attribute__((always_inline)) rt::Value Interp::arith(Expr* e) {
  curExpr_ = e;
  return arithOf(e->cache.op, e->def.a.get(), e->def.b.get());
}

inline __attribute__((always_inline)) rt::Value Interp::arithOf(int op, Expr* a, Expr* b) {
  const rt::Value *x, *y;
  if (peekBoth(a, b, x, y)) return detail::fastApply(op, *x, *y);
  checkStack();
  TS_EVAL(l, a);
  TS_EVAL(r, b);
  return detail::fastApply(op, l, r);
}

inline __attribute__((always_inline)) bool Interp::condition(Expr* c) {
  if (c && c->def.kind == ExprKind::EBinop && c->cache.walk && !binopsShared_) {
    const int op = c->cache.op;  // set with the node's step
    if (op >= OpEq && op <= OpLt) {
      const rt::Value *x, *y;
      if (peekBoth(c->def.a.get(), c->def.b.get(), x, y) && x->isInt() && y->isInt())
        return detail::compareInts(op, x->asInt(), y->asInt());
      return comparison(c, op);
    }
  }
  return truth(c);
}

namespace detail {
// Two names, settled mostly by their length and first letter without a call.
inline bool sameName(const std::string& a, const std::string& b) noexcept {
  const size_t n = a.size();
  if (n != b.size()) return false;
  if (n == 0) return true;
  return a[0] == b[0] && (n == 1 || std::memcmp(a.data() + 1, b.data() + 1, n - 1) == 0);
}
}  // namespace detail

inline rt::Value* Interp::recordField(rt::Record& r, const std::string& f, MemberCache& cache) noexcept {
  int32_t i = cache.field;
  if (i < 0 || size_t(i) >= r.size() || !detail::sameName(r.nameAt(size_t(i)), f)) {
    i = r.indexOf(f);
    if (i < 0) return nullptr;
    cache.field = i;
  }
  return &r.at(size_t(i));
}

inline Slot* Interp::slotOf(Expr* node, const std::string& name, bool create) {
  if (node && node->cache.scope.get() == frame_.scope) {
    int32_t slot = node->cache.slot;
    if (slot >= 0) return &frame_.slots[slot];
    if (!frame_.dyn && !create) return nullptr;
    return dynSlot(name, create);
  }
  int32_t slot = frame_.scope->slotOf(name);
  if (slot >= 0) return &frame_.slots[slot];
  return dynSlot(name, create);
}

inline BindingData* Interp::localOf(Expr* node, const std::string& name) {
  Slot* s = slotOf(node, name, false);
  if (!s) return nullptr;
  if (s->box) return &s->box->d;
  return s->inl.bound ? &s->inl : nullptr;
}

}  // namespace tidescriptBase
