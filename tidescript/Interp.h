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
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runtime/Array.h"
#include "runtime/CycleBreaker.h"
#include "runtime/Function.h"
#include "runtime/Object.h"
#include "runtime/ds/Map.h"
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
class PX_TIDESCRIPT_API LocalMap {
 public:
  using Entry = std::pair<std::string, rt::Ref<VariableCell>>;
  using iterator = std::vector<Entry>::iterator;
  using const_iterator = std::vector<Entry>::const_iterator;

  iterator begin() noexcept { return entries_.begin(); }
  iterator end() noexcept { return entries_.end(); }
  const_iterator begin() const noexcept { return entries_.begin(); }
  const_iterator end() const noexcept { return entries_.end(); }
  iterator find(std::string_view name) noexcept {
    for (size_t i = entries_.size(); i-- > 0;)
      if (entries_[i].first == name) return entries_.begin() + std::ptrdiff_t(i);
    return entries_.end();
  }
  rt::Ref<VariableCell>& operator[](std::string_view name) {
    auto it = find(name);
    if (it != end()) return it->second;
    entries_.emplace_back(std::string(name), rt::Ref<VariableCell>());
    return entries_.back().second;
  }
  void clear() noexcept { entries_.clear(); }
  size_t size() const noexcept { return entries_.size(); }

 private:
  std::vector<Entry> entries_;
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
  Locals locals;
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
  static Locals duplicate(const Locals& m) { return m; }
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
  rt::Value val(const rt::Value& e);  // an operand: a pending signal unwinds
  rt::Value evalNode(const rt::EnumValue& n);
  rt::Value binop(int32_t code, const rt::Value& e1, const rt::Value& e2);
  rt::Value callScript(ScriptFunction& f, rt::Args args);
  rt::Value makeFunction(const rt::EnumValue& n);
  rt::Value tryCatch(const rt::EnumValue& n);
  rt::Value arrayDecl(const rt::EnumValue& n);
  rt::Value readIndex(const rt::Value& a, const rt::Value& i);
  void writeIndex(const rt::Value& a, const rt::Value& i, const rt::Value& v);
  void declare(const std::string& name, rt::Value v);
  void loopRound(const rt::Value& body, int32_t& flow);
  Locals::iterator findLocal(const std::string& n) {
    auto it = locals.find(n);
    return it != locals.end() && it->second ? it : locals.end();
  }

  std::shared_ptr<Interp*> self_;  // what the operator and trace functions know us by
  int32_t signal_ = -1;
  int32_t nesting_ = 0;
  uintptr_t stackLimit_ = 0;
  int64_t steps_ = 0;
  std::unordered_set<ScriptFunction*> functions_;  // made here; their captures are let go with the evaluator
  // The lists, records and maps this evaluator's code put a container into:
  // those only held by each other are emptied with the evaluator.
  rt::CycleBreaker cycles_;
};

// A script function value: the arguments, body and captured cells of one
// function expression, run by the evaluator that made it.
class PX_TIDESCRIPT_API ScriptFunction final : public rt::Function {
 public:
  ScriptFunction(Interp* owner, rt::Value node, Interp::Locals captured);
  ~ScriptFunction() override;
  rt::Value call(rt::Args args) override;
  std::string toString() const override { return name.empty() ? "<function>" : "<function " + name + ">"; }

  Interp* owner;
  rt::Value node;  // the EFunction
  rt::Value body;
  std::vector<std::string> names;
  std::vector<bool> opt;
  size_t mandatory = 0;
  std::string name;
  bool named = false;
  Interp::Locals captured;
};

// The integer range of "...", and the iterator of a list or a map.
class PX_TIDESCRIPT_API Iterator final : public rt::Object {
  RT_CLASS(Iterator, rt::Object)

 public:
  Iterator() = default;
  static rt::Ref<Iterator> range(int32_t min, int32_t max);
  static rt::Ref<Iterator> over(rt::Ref<rt::Array> items);
  bool hasNext() const noexcept;
  rt::Value next();

  int32_t min = 0, max = 0;
  rt::Ref<rt::Array> items;  // null for a range
};

}  // namespace tidescript
