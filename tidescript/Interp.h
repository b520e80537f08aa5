// Interp: the tree-walking evaluator of the classic script language. It runs
// the `Expr` trees of the Parser node by node over rt::Value script values,
// with globals that outlive every run, local scopes undone by a declaration
// stack, and a table of binary operators a host may extend.
//
// Control flow (break, continue, return) travels as a pending signal that
// blocks, branches and loops pass outward; an expression that meets one
// while computing an operand unwinds to the nearest loop or function
// boundary. Script recursion and nesting end in ECustom "Stack overflow".
//
// Script values that hold each other in a cycle (a list pushed into itself,
// a record naming itself) are freed with the evaluator: its end empties the
// containers it made that nothing outside holds any more. What the host
// still holds stays whole; a function it keeps no longer runs, since its
// captures go with the evaluator.
//
// `cnew` makes any class by its dotted path: an evaluator has the program's
// full access, so the script sandbox keeps mod scripts away from this package.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "runtime/Array.h"
#include "runtime/CycleBreaker.h"
#include "runtime/Function.h"
#include "runtime/Object.h"
#include "runtime/ds/Map.h"
#include "tidescript/Code.h"
#include "tidescript/Syntax.h"

namespace tidescript {

// The current value of one local variable; shared with the functions that capture it.
class PX_TIDESCRIPT_API VariableCell final : public rt::Object {
  RT_CLASS(VariableCell, rt::Object)

 public:
  VariableCell() = default;
  explicit VariableCell(rt::Value v) : r(std::move(v)) {}
  rt::Value r;
};

class ScriptFunction;

// The local variables in sight: name to cell, a short list searched from its
// most recent name (scopes hold a handful of names, so this beats hashing).
// A name once entered stays; its cell is null while it is out of scope.
//
// A running script function's map is a frame of its own names over the cells
// it captured, linked rather than copied: the captured names are read through
// the link, and a name the frame enters (an argument, a declaration) hides
// the captured one. The frame holds the function whose captures it links to.
class PX_TIDESCRIPT_API LocalMap {
 public:
  using Entry = std::pair<std::string, rt::Ref<VariableCell>>;
  using iterator = std::vector<Entry>::iterator;
  using const_iterator = std::vector<Entry>::const_iterator;

  // The frame's own names; `flatten` gives every name in sight.
  iterator begin() noexcept { return entries_.begin(); }
  iterator end() noexcept { return entries_.begin() + std::ptrdiff_t(live_); }
  const_iterator begin() const noexcept { return entries_.begin(); }
  const_iterator end() const noexcept { return entries_.begin() + std::ptrdiff_t(live_); }

  // The entry of a name in sight, own names first; null when there is none.
  __attribute__((always_inline)) const Entry* find(std::string_view name) const noexcept {
    for (const LocalMap* m = this; m; m = m->parent_)
      for (size_t i = m->live_; i-- > 0;)
        if (same(m->entries_[i].first, name)) return &m->entries_[i];
    return nullptr;
  }
  // find, for a node that keeps where its name was found among the frame's
  // own names. Under one number (id) a frame's names are unique and each
  // place only ever holds the one name, so a place the frame gave stays
  // right while the frame has that number and holds that many names;
  // another frame is checked at that place by its name before it is searched.
  __attribute__((always_inline)) const Entry* find(std::string_view name, NameCache& c) const noexcept {
    if (c.frame == id_ && c.at < live_) return &entries_[c.at];
    if (c.at < live_ && same(entries_[c.at].first, name)) {
      c.frame = id_;
      return &entries_[c.at];
    }
    for (size_t i = live_; i-- > 0;)
      if (same(entries_[i].first, name)) {
        c.frame = id_;
        c.at = i;
        return &entries_[i];
      }
    return parent_ ? parent_->find(name) : nullptr;
  }
  // Where the frame's own entry of a name is, entered with the cell in sight when new.
  size_t place(std::string_view name) {
    for (size_t i = live_; i-- > 0;)
      if (same(entries_[i].first, name)) return i;
    const Entry* seen = parent_ ? parent_->find(name) : nullptr;
    return add(name, seen ? seen->second : rt::Ref<VariableCell>());
  }
  size_t size() const noexcept { return live_; }
  Entry& at(size_t i) noexcept { return entries_[i]; }
  // The frame's own entry of a name, entered with the cell in sight when new.
  rt::Ref<VariableCell>& operator[](std::string_view name) { return entries_[place(name)].second; }
  // Gives the frame's own name the cell (an argument of a call): a name the
  // frame holds is given it again, another is entered.
  void enter(std::string_view name, rt::Ref<VariableCell> cell) {
    for (size_t i = live_; i-- > 0;)
      if (same(entries_[i].first, name)) {
        entries_[i].second = std::move(cell);
        return;
      }
    add(name, std::move(cell));
  }
  // Makes this frame read `parent` under its own names; `keep` holds parent's owner.
  void link(const LocalMap* parent, rt::Ref<rt::Object> keep) noexcept {
    parent_ = parent;
    keep_ = std::move(keep);
  }
  // One map of every name in sight, in the order of a copy made entry by entry.
  LocalMap flatten() const {
    if (!parent_) return LocalMap(*this, nullptr);
    LocalMap out = parent_->flatten();
    for (size_t i = 0; i < live_; ++i) out[entries_[i].first] = entries_[i].second;
    return out;
  }
  // Lets go of every name's cell. The names stay behind the frame's end:
  // the next names given to it in the same order (the next call of the
  // same function) take their places again under the same number.
  void clear() noexcept {
    for (size_t i = 0; i < live_; ++i) entries_[i].second = nullptr;
    live_ = 0;
    parent_ = nullptr;
    keep_ = nullptr;
  }
  void swap(LocalMap& o) noexcept {
    entries_.swap(o.entries_);
    std::swap(live_, o.live_);
    std::swap(parent_, o.parent_);
    std::swap(keep_, o.keep_);
    std::swap(id_, o.id_);
  }
  // Which frame this is, for NameCache: a new number whenever a place may
  // come to hold another name than it held (a different name given where
  // an emptied frame had one, a frame moved from, a copy, which grows apart
  // from its original); 0 for one that has had no names since it was made
  // or moved from.
  uint64_t id() const noexcept { return id_; }

  LocalMap() = default;
  LocalMap(const LocalMap& o) : LocalMap(o, o.parent_) {}
  LocalMap(LocalMap&& o) noexcept
      : entries_(std::move(o.entries_)), live_(o.live_), parent_(o.parent_), keep_(std::move(o.keep_)), id_(o.id_) {
    o.entries_.clear();
    o.live_ = 0;
    o.parent_ = nullptr;
    o.id_ = 0;
  }
  LocalMap& operator=(const LocalMap& o) {
    if (this != &o) *this = LocalMap(o);
    return *this;
  }
  LocalMap& operator=(LocalMap&& o) noexcept {
    if (this == &o) return *this;
    LocalMap(std::move(o)).swap(*this);
    return *this;
  }
  bool linked() const noexcept { return parent_ != nullptr; }

  // Names in sight mostly differ in length or first letter: those settle it
  // without a call to compare the rest.
  static bool same(const std::string& a, std::string_view b) noexcept {
    size_t n = a.size();
    if (n != b.size()) return false;
    if (n == 0) return true;
    return a[0] == b[0] && (n == 1 || std::memcmp(a.data() + 1, b.data() + 1, n - 1) == 0);
  }

 private:
  // A copy of the frame's own names under a number of its own, reading `parent`.
  LocalMap(const LocalMap& o, const LocalMap* parent)
      : entries_(o.entries_.begin(), o.entries_.begin() + std::ptrdiff_t(o.live_)),
        live_(o.live_),
        parent_(parent),
        keep_(parent ? o.keep_ : nullptr),
        id_(live_ ? freshId() : 0) {}
  // A new name at the end: in the place a name of the same text had before
  // the frame was emptied, or else with what was behind the end let go.
  size_t add(std::string_view name, rt::Ref<VariableCell> cell) {
    if (live_ < entries_.size()) {
      if (same(entries_[live_].first, name)) {
        entries_[live_].second = std::move(cell);
        return live_++;
      }
      entries_.resize(live_);
      id_ = 0;
    }
    if (id_ == 0) id_ = freshId();
    entries_.emplace_back(std::string(name), std::move(cell));
    return live_++;
  }
  // A number no frame has had.
  static uint64_t freshId() noexcept;

  std::vector<Entry> entries_;  // the frame's names, the first `live_` of them in use
  size_t live_ = 0;
  const LocalMap* parent_ = nullptr;
  rt::Ref<rt::Object> keep_;
  uint64_t id_ = 0;
};

class PX_TIDESCRIPT_API Interp : public rt::Object {
  RT_CLASS(Interp, rt::Object)

 public:
  using Locals = LocalMap;
  struct DeclaredEntry {
    std::string n;
    rt::Ref<VariableCell> old;
  };

  Interp();
  ~Interp() override;

  rt::Ref<rt::StringMap> variables;
  // The local names in sight: the frame of the script call in progress, or
  // the run's own outside any call.
  Locals& locals() noexcept { return *frame_; }
  const Locals& locals() const noexcept { return *frame_; }
  rt::Ref<rt::StringMap> binops;
  int32_t depth = 0;
  bool inTry = false;
  std::vector<DeclaredEntry> declared;
  rt::Value returnValue;
  // How deep script functions may call each other.
  int32_t maxDepth = 2000;
  // Evaluation steps one run may take (0: no bound); past it, ECustom "Step limit".
  int64_t maxSteps = 0;

  // Where trace sends its text and position record (the log when unset).
  static std::function<void(const std::string&, const rt::Value&)> traceOutput;

  // Construction and state.
  void resetVariables();
  rt::Value posInfos() const;
  void initOps();
  void setVar(const std::string& name, rt::Value v);
  rt::Value resolve(const std::string& id);
  rt::Value resolve(const rt::Value& id);  // the name as a string value
  static Locals duplicate(const Locals& m) { return m.flatten(); }
  void restore(size_t old);

  // Run entry points. `expr` leaves a pending signal to its caller;
  // `evaluate` is the by-name door: it turns a pending signal into its Stop value.
  rt::Value execute(const rt::Value& e);
  rt::Value exprReturn(const rt::Value& e);
  rt::Value expr(const rt::Value& e);
  rt::Value evaluate(const rt::Value& e);

  // Operators and assignment.
  rt::Value assign(const rt::Value& e1, const rt::Value& e2);
  void assignOp(const std::string& op, rt::Value fop);
  rt::Value evalAssignOp(const std::string& op, const rt::Value& fop, const rt::Value& e1, const rt::Value& e2);
  rt::Value increment(const rt::Value& e, bool prefix, int32_t delta);

  // Hooks to host objects.
  virtual rt::Value get(const rt::Value& o, const std::string& f);
  virtual rt::Value set(const rt::Value& o, const std::string& f, const rt::Value& v);
  rt::Value call(const rt::Value& o, const rt::Value& f, rt::Args args);
  rt::Value fcall(const rt::Value& o, const std::string& f, rt::Args args);
  rt::Value cnew(const std::string& cl, rt::Args args);
  static bool isMap(const rt::Value& o) noexcept;
  static rt::Value getMapValue(const rt::Value& map, const rt::Value& key);
  static void setMapValue(const rt::Value& map, const rt::Value& key, const rt::Value& v);
  [[noreturn]] void error(const rt::Value& e, bool rethrow = false);
  [[noreturn]] void rethrow(const rt::Value& e);

  // Loops.
  void whileLoop(const rt::Value& cond, const rt::Value& body);
  void doWhileLoop(const rt::Value& cond, const rt::Value& body);
  void forLoop(const std::string& name, const rt::Value& it, const rt::Value& body);
  rt::Value makeIterator(rt::Value v);

  // The value rules.
  static double toFloat(const rt::Value& v) noexcept;
  static int32_t toInt(const rt::Value& v) noexcept;
  static rt::Value add(const rt::Value& a, const rt::Value& b);
  static constexpr size_t kMaxText = size_t(1) << 28;  // the longest text "+" makes
  static bool equals(const rt::Value& a, const rt::Value& b);
  // Ordering: -2 when the two do not compare, else -1, 0 or 1.
  static int32_t compare(const rt::Value& a, const rt::Value& b);
  static bool isTrue(const rt::Value& v) noexcept;

  // The pending control-flow signal, or -1.
  int32_t pendingSignal() const noexcept { return signal_; }
  // Starts the count of steps afresh, for one more run that keeps the
  // variables (what `execute` does along with clearing them).
  void resetSteps() noexcept { steps_ = 0; }

 private:
  friend class ScriptFunction;
  friend class Binop;
  friend class Code;
  // The walk over a laid-out tree (see Code): `run` is one visit, `val` an
  // operand, through which a pending signal unwinds. Each visit is a step
  // of the budget, counted by the node's own step.
  __attribute__((always_inline)) rt::Value run(const CodeNode& n) { return n.step(*this, n); }
  __attribute__((always_inline)) rt::Value val(const CodeNode& n) {
    // Constants and names, the most common operands, are read here
    // (stepConst and stepIdent do the same) without a call.
    if (n.kind == int32_t(ExprK::EConst)) {
      countStep();
      return n.value;
    }
    if (n.kind == int32_t(ExprK::EIdent) && n.value.isString()) {
      countStep();
      if (VariableCell* c = findLocal(n)) return c->r;
      return globalValue(n);
    }
    rt::Value v = n.step(*this, n);
    if (signal_ >= 0) [[unlikely]]
      unwind();
    return v;
  }
  [[noreturn]] static void unwind();
  void countStep() {
    if (maxSteps > 0 && ++steps_ > maxSteps) [[unlikely]]
      stepLimit();
  }
  [[noreturn]] static void stepLimit();
  static CodeStep stepFor(const CodeNode& n);
  // The node itself, or for a part of a deep tree left for later, that part laid out.
  static const CodeNode& laid(const CodeNode& n);
  static rt::Value stepInvalid(Interp& in, const CodeNode& n);
  static rt::Value stepDeferred(Interp& in, const CodeNode& n);
  static rt::Value stepIdent(Interp& in, const CodeNode& n);
  static rt::Value stepConst(Interp& in, const CodeNode& n);
  // A visit of a node that goes deeper: a step, under the nesting guard.
  template <rt::Value (Interp::*Visit)(const CodeNode&)>
  static rt::Value guarded(Interp& in, const CodeNode& n);
  rt::Value evalCode(const CodeNode& n);
  rt::Value block(const CodeNode& n);
  rt::Value ifNode(const CodeNode& n);
  rt::Value returnNode(const CodeNode& n);
  rt::Value exprReturn(const CodeNode& n);
  rt::Value identValue(const CodeNode& n);
  // A name node's global (its name a string): its value, or the unknown-variable error.
  rt::Value globalValue(const CodeNode& n);
  rt::Value binopNode(const CodeNode& n);
  rt::Value callNode(const CodeNode& n);
  rt::Value binop(int32_t code, const CodeNode* e1, const CodeNode* e2);
  // An operator other than "||", "&&" and "=" on its operands' values.
  static rt::Value operate(int32_t code, const rt::Value& a, const rt::Value& b);
  rt::Value assign(const CodeNode& e1, const CodeNode& e2);
  // `builtin`: the code of fop when it is a built-in combining function, else -1.
  rt::Value evalAssignOp(const std::string& op, const rt::Value& fop, int32_t builtin, const CodeNode& e1,
                         const CodeNode& e2);
  rt::Value increment(const CodeNode& e, bool prefix, int32_t delta);
  void whileLoop(const CodeNode& cond, const CodeNode& body);
  void doWhileLoop(const CodeNode& cond, const CodeNode& body);
  void forLoop(const std::string& name, const CodeNode& it, const CodeNode& body);
  void loopRound(const CodeNode& body, int32_t& flow);
  rt::Value callScript(ScriptFunction& f, rt::Args args);
  rt::Value makeFunction(const CodeNode& n);
  rt::Value tryCatch(const CodeNode& n);
  rt::Value arrayDecl(const CodeNode& n);
  rt::Value readIndex(const rt::Value& a, const rt::Value& i);
  void writeIndex(const rt::Value& a, const rt::Value& i, const rt::Value& v);
  void declare(const std::string& name, rt::Value v);
  // The cell of a local in sight, null when the name is no local.
  __attribute__((always_inline)) VariableCell* findLocal(std::string_view n) const noexcept {
    const Locals::Entry* e = frame_->find(n);
    return e ? e->second.get() : nullptr;
  }
  // The same for a name node (its value a string), which keeps where it found it.
  __attribute__((always_inline)) VariableCell* findLocal(const CodeNode& n) const noexcept {
    const Locals::Entry* e = frame_->find(n.value.asString(), n.local);
    return e ? e->second.get() : nullptr;
  }
  // The value of a global, null when there is none; the node keeps where its entry was.
  const rt::Value* findGlobal(const rt::Value& key);
  const rt::Value* findGlobal(const CodeNode& n);
  rt::Ref<VariableCell> makeCell(rt::Value v) {
    if (spareCells_.empty()) return rt::make<VariableCell>(std::move(v));
    rt::Ref<VariableCell> cell = std::move(spareCells_.back());
    spareCells_.pop_back();
    cell->r = std::move(v);
    return cell;
  }
  // A cell only its scope holds (no function captured it) serves the next declaration.
  void recycle(rt::Ref<VariableCell>& cell) {
    if (!cell || cell->refCount() != 1 || spareCells_.size() >= 1024) return;
    cell->r = rt::Value();
    spareCells_.push_back(std::move(cell));
  }

  std::shared_ptr<Interp*> self_;  // what the operator and trace functions know us by
  int32_t signal_ = -1;
  int32_t nesting_ = 0;
  uintptr_t stackLimit_ = 0;
  int64_t steps_ = 0;
  // The frames: the run's own first, then one per script call in progress
  // (`calls_` of them, the last in sight as `frame_`), then emptied ones kept
  // for their storage and their names. Each frame stays where it is while
  // calls above it come and go.
  std::vector<std::unique_ptr<Locals>> frames_ = firstFrame();
  size_t calls_ = 0;
  Locals* frame_ = frames_.front().get();
  static std::vector<std::unique_ptr<Locals>> firstFrame() {
    std::vector<std::unique_ptr<Locals>> f;
    f.push_back(std::make_unique<Locals>());
    return f;
  }
  std::vector<rt::Ref<VariableCell>> spareCells_;  // cells of ended calls that nothing captured
  std::unordered_set<ScriptFunction*> functions_;  // made here; their captures are let go with the evaluator
  // The lists, records and maps this evaluator's code put a container into:
  // those only held by each other are emptied with the evaluator.
  rt::CycleBreaker cycles_;
};

// A script function value: the arguments, body and captured cells of one
// function expression, run by the evaluator that made it.
class PX_TIDESCRIPT_API ScriptFunction final : public rt::Function {
 public:
  // `node`: the laid-out EFunction, which its Code holds.
  ScriptFunction(Interp* owner, const CodeNode& node, Interp::Locals captured);
  ~ScriptFunction() override;
  rt::Value call(rt::Args args) override;
  std::string toString() const override { return layout.name.empty() ? "<function>" : "<function " + layout.name + ">"; }

  Interp* owner;
  rt::Ref<Code> code;  // holds the node
  const CodeNode& node;
  const FunctionLayout& layout;
  Interp::Locals captured;
};

// The integer range of "...", and the iterator of a list or a map.
class PX_TIDESCRIPT_API Iterator final : public rt::Object {
  RT_CLASS(Iterator, rt::Object)

 public:
  Iterator() = default;
  static rt::Ref<Iterator> range(int32_t min, int32_t max);
  static rt::Ref<Iterator> over(rt::Ref<rt::Array> items);
  bool hasNext() const noexcept {
    if (items) return size_t(min) < items->size();
    return min < max;
  }
  rt::Value next() {
    if (items) return items->get(size_t(min++));
    return rt::Value(min++);
  }

  int32_t min = 0, max = 0;
  rt::Ref<rt::Array> items;  // null for a range
};

}  // namespace tidescript
