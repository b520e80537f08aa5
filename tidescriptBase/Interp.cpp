// Evaluator state, runs, variable lookup, scopes, errors and the run guard.
#include "tidescriptBase/Interp.h"

#include <algorithm>

#include "runtime/Array.h"
#include "runtime/Function.h"
#include "runtime/Record.h"
#include "runtime/Traits.h"
#include "runtime/sys/Log.h"
#include "runtime/text/TextWalk.h"
#include "tidescriptBase/BaseTypes.h"
#include "tidescriptBase/Error.h"
#include "tidescriptBase/Members.h"
#include "tidescriptBase/Resolver.h"
#include "tidescriptBase/ScriptFunction.h"
#include "tidescriptBase/StackGuard.h"
#include "tidescriptBase/Tools.h"
#include "tidescriptBase/Unions.h"

namespace tidescriptBase {

namespace {

// The scope a frame points at while no run is in progress. It is pinned and shared by the
// evaluators, so `frame_.scope` can be followed without a null test, as slotOf does.
Scope* emptyScope() {
  static Scope* s = [] {
    auto* scope = new Scope();
    scope->pin();
    return scope;
  }();
  return s;
}

}  // namespace

// ---- Frames ----

Interp::SlotStack::~SlotStack() = default;

// Takes over when the chunk in use lacks room for n slots. It looks for room in later chunks kept
// from earlier, and makes a chunk only when none fits: 10 slots get one of 1024, 1500 slots get
// one of exactly 1500.
Slot* Interp::SlotStack::grow(int32_t n) {
  // The fill of the chunk in use lives in `top_`, so it must be written back before another chunk
  // is entered; popEmpty relies on it to resume at the right place. With no chunks yet there is
  // nothing to write.
  if (current_ < chunks_.size()) chunks_[current_].used = int32_t(top_ - base_);
  while (current_ < chunks_.size()) {
    Chunk& c = chunks_[current_];
    if (c.cap - c.used >= n) {
      Slot* p = c.slots.get() + c.used;
      c.used += n;
      enter();
      return p;
    }
    if (c.used == 0) break;  // too small and empty: replaced below
    ++current_;
  }
  int32_t cap = std::max<int32_t>(n, 1024);
  Chunk fresh{std::make_unique<Slot[]>(size_t(cap)), cap, n};
  Slot* p = fresh.slots.get();
  // No frame has slots in the replaced chunk, since its use count is 0. When the vector itself
  // grows, only the owning pointers move, so slots already handed out keep their addresses.
  if (current_ < chunks_.size()) chunks_[current_] = std::move(fresh);
  else chunks_.push_back(std::move(fresh));
  enter();
  return p;
}

// Steps back to the chunk below once the one in use holds no frame. The emptied chunk stays
// allocated, so recursion that swings across the boundary does not allocate each time.
void Interp::SlotStack::popEmpty() {
  chunks_[current_].used = 0;
  while (current_ > 0 && chunks_[current_].used == 0) --current_;
  enter();
}

// One entry from outside or from the script into a run: the first sets up the
// guard; every one keeps the last node alive when it ends.
class Interp::EntryScope {
 public:
  explicit EntryScope(Interp& in) : in_(in), account_(in.account) {
    // A nested entry goes on with the steps, deadline and stop marks of the run it is in;
    // resetting them here would let a script renew its budget by calling back into itself.
    if (in.entries_++ > 0) return;
    in.stackLimit_ = StackGuard::limit();
    in.steps_ = 0;
    in.halted_ = false;
    in.stepLimit_ = in.maxSteps > 0 ? in.maxSteps : INT64_MAX;
    in.overMemory_ = false;
    // Growth is counted anew for each run, while `held_` is left alone, because what the script
    // holds carries over from run to run.
    in.grown_ = 0;
    outer_ = running_;
    running_ = &in;
    in.timed_ = in.maxSeconds > 0;
    if (in.timed_)
      in.deadline_ = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(in.maxSeconds));
    // A run started from inside another evaluator's run (a host call of that
    // run's script that runs another script) takes that run's time: it ends
    // by that run's end too, so that a loop of such calls cannot spend each
    // inner run's whole budget at every turn.
    if (outer_ && outer_->timed_ && (!in.timed_ || outer_->deadline_ < in.deadline_)) {
      in.timed_ = true;
      in.deadline_ = outer_->deadline_;
    }
    // The clock is read at intervals of 4096 steps, or earlier where the step limit comes first:
    // with a limit of 1000 the first check falls at step 1000.
    in.nextCheck_ = in.timed_ ? std::min<int64_t>(in.stepLimit_, 4096) : in.stepLimit_;
    in.measureAt_ = in.nextMeasure();
  }
  ~EntryScope() {
    // The count still includes this entry, so 1 means the outermost one is ending. Nested entries
    // must leave `running_` as it is.
    if (in_.entries_ == 1) {
      running_ = outer_;
      // An inner run that was stopped has the outer one read its clock at its next step.
      if (outer_ && in_.halted_) outer_->nextCheck_ = 0;
      // What it holds now, as counted, is in its mod's sum until its next measure.
      in_.budget.set(in_.held_);
    }
    --in_.entries_;
    // `curExpr_` is a bare pointer that error positions and posInfos read between runs too, so the
    // node it names has to outlive the tree's other owners.
    in_.lastExpr_ = in_.curExpr_;
  }
  bool outermost() const noexcept { return in_.entries_ == 1; }
  EntryScope(const EntryScope&) = delete;
  EntryScope& operator=(const EntryScope&) = delete;

 private:
  Interp& in_;
  rt::ScriptAccount::Scope account_;  // what the host makes meanwhile is the script's
  Interp* outer_ = running_;
};

// ---- Construction ----

Interp::Interp() : self_(std::make_shared<Interp*>(this)) {
  registerUnions();
  // Must be set before anything looks up a local, since slotOf asks the frame's scope without
  // testing it.
  frame_.scope = emptyScope();
  dynamicFuncs = rt::make<rt::StringMap>();
  resetVariables();
  initOps();
}

// The order matters: natives that may outlive the evaluator are cut off first, then the values it
// leads to are gathered, then functions, undo entries and variables are let go. Cycles are broken
// last, when the evaluator's own references no longer make a container look held from outside.
Interp::~Interp() {
  *self_ = nullptr;
  // What this evaluator holds is gathered before it lets go, so that a
  // cycle only its variables or a function's captures led to is found too.
  if (variables)
    for (const std::string& name : variables->keys()) cycles_.gather(variables->get(name));
  if (dynamicFuncs) cycles_.gather(rt::Value(dynamicFuncs));
  if (binops_) cycles_.gather(rt::Value(binops_));
  cycles_.gather(returnValue);
  // Bindings hidden by a declaration still in force are reachable only through the undo log, so
  // they are gathered from there.
  for (const Declared& d : declared_) {
    if (d.oldBox) cycles_.gather(d.oldBox->d.r);
    cycles_.gather(d.oldInl.r);
  }
  for (ScriptFunction* f = functions_; f; f = f->next_)
    for (const rt::Ref<Binding>& b : f->captured_)
      if (b) cycles_.gather(b->d.r);
  // Reads the head again at each turn, because unlink moves it on to the next function.
  while (functions_) {
    ScriptFunction* f = functions_;
    unlink(f);
    f->detach();
  }
  declared_.clear();
  delete frame_.dyn;
  frame_.dyn = nullptr;
  variables = nullptr;
  dynamicFuncs = nullptr;
  binops_ = nullptr;
  returnValue = rt::Value();
  cycles_.breakCycles();
}

// Puts the function at the head of a doubly linked list threaded through the functions themselves,
// so that linking and unlinking need neither a search nor an allocation. The list holds no
// reference.
void Interp::link(ScriptFunction* f) {
  f->prev_ = nullptr;
  f->next_ = functions_;
  if (functions_) functions_->prev_ = f;
  functions_ = f;
}

// Does nothing to the list for a function that is not in it: without a predecessor, the head
// changes only if it is this function. The cleared links at the end make a second call harmless in
// the same way.
void Interp::unlink(ScriptFunction* f) {
  // Calls compare against this pointer without testing further, so it must not be left naming a
  // function that is going away.
  if (lastCalled_ == f) lastCalled_ = nullptr;
  if (f->prev_) f->prev_->next_ = f->next_;
  else if (functions_ == f) functions_ = f->next_;
  if (f->next_) f->next_->prev_ = f->prev_;
  f->prev_ = f->next_ = nullptr;
}

// Replaces the whole table, so variables set by earlier scripts are dropped. The new table has a
// serial of its own, which makes the cells kept in nodes count as stale in cellOf.
void Interp::resetVariables() {
  variables = rt::make<Globals>();
  variables->set("null", rt::Value());
  variables->set("true", rt::Value(true));
  variables->set("false", rt::Value(false));
  // The closure takes a copy of the shared pointer and not `this`, since a script or the host may
  // keep `trace` after the evaluator is gone; it then reports the fallback position.
  std::shared_ptr<Interp*> self = self_;
  variables->set("trace", rt::Value(rt::fn([self](rt::Args a) {
    Interp* in = *self;
    rt::Value pos = in ? in->posInfos() : rt::record({{"fileName", rt::Value("VUzirud")}, {"lineNumber", rt::Value(0)}});
    rt::Value first = a.empty() ? rt::Value() : a[0];
    std::string message = first.toString();
    // Further arguments are joined to the text with commas, so `trace(1, 2, 3)` logs "1,2,3", and
    // they are also put into the position record as a list.
    if (a.size() > 1) {
      std::vector<rt::Value> rest(a.begin() + 1, a.end());
      pos.asRecord()->set("customParams", rt::toValue(rest));
      // Each text is held to the room its script's mod has, and so is the
      // line: forty texts of a few megabytes made a line of gigabytes.
      for (const rt::Value& v : rest) {
        rt::TextWalk::append(message, ",", "trace");
        rt::TextWalk::append(message, v.toString(), "trace");
      }
    }
    rt::Log::trace(pos.get("fileName").toString(), pos.get("lineNumber").toInt(), message);
    return rt::Value();
  }, "trace")));
  variables->set("Bool", rt::Value(&BaseTypes::boolClass()));
  variables->set("Int", rt::Value(&BaseTypes::intClass()));
  variables->set("Float", rt::Value(&BaseTypes::floatClass()));
  variables->set("String", rt::Value(&BaseTypes::stringClass()));
  variables->set("Dynamic", rt::Value(&BaseTypes::dynamicClass()));
  variables->set("Array", rt::Value(&rt::Array::staticClass()));
}

void Interp::setSpecialObject(SpecialObject so) {
  special_ = std::move(so);
  // Member lookups kept in nodes under the old serial are thrown away by `special` at their next
  // use.
  ++specialSerial_;
}

// ---- Runs ----

rt::Value Interp::execute(Expr* root) {
  if (!root) return rt::Value();
  // Declared before the entry so that it is released after it: the entry's end takes its reference
  // to the last node while the tree is still alive.
  rt::Ref<Expr> hold(root);
  EntryScope entry(*this);
  // The frame keeps only a bare pointer to the scope, so this reference has to outlive the frame.
  rt::Ref<Scope> scope = Resolver::rootScope(root);
  FrameScope frame(*this, scope.get());
  // A script starts at the top level even when it is run from within another; the frame's end puts
  // the caller's depth back.
  depth = 0;
  try {
    checkEntry();
    rt::Value r = exprReturn(root);
    // Runs after the script's code, so a misplaced package or import is reported when the script's
    // effects have already taken place.
    checkPlacement(root);
    return r;
  } catch (rt::Exception& e) {
    // Nested entries leave the position to the outermost one, and an exception that already has a
    // stack keeps it. The frame reads as origin and line, joined by a colon.
    if (entry.outermost() && e.stack().empty() && curExpr_)
      e.pushFrame(curExpr_->origin.toString() + ":" + std::to_string(curExpr_->line));
    throw;
  }
}

// Makes no frame, so f sees the locals of whatever frame is in force, and a failure passes through
// without a position being added.
rt::Value Interp::enter(const std::function<rt::Value()>& f) {
  EntryScope entry(*this);
  checkEntry();
  return f();
}

void Interp::checkPlacement(Expr* root) {
  // Only a block has an order of statements to check.
  if (!root->is(ExprKind::EBlock)) return;
  const auto& list = root->def.list;
  int packages = 0, imports = 0;
  for (const auto& s : list) {
    if (!s) continue;
    if (s->is(ExprKind::EPackage)) {
      int pos = int(std::find(list.begin(), list.end(), s) - list.begin());
      if (pos > 0 && !resumeError) raiseError(ErrorDef::make(ErrorDef::ECustom, "Unexpected package"));
      if (packages > 1 && !resumeError) raiseError(ErrorDef::make(ErrorDef::ECustom, "Multiple packages has been declared"));
      ++packages;
    } else if (s->is(ExprKind::EImport)) {
      int pos = int(std::find(list.begin(), list.end(), s) - list.begin());
      // Imports may follow only the package and other imports. With a package at 0, an import at 1
      // passes (1 > 1 is false); with another statement at 1, an import at 2 fails (2 > 1).
      if (pos > packages + imports && !resumeError) raiseError(ErrorDef::make(ErrorDef::ECustom, "Unexpected import"));
      ++imports;
    }
  }
  if (packages > 1 && !resumeError) raiseError(ErrorDef::make(ErrorDef::ECustom, "Multiple packages has been declared"));
}

rt::Value Interp::exprReturn(Expr* e) { return settle(eval(e)); }

// Clears the signal before raising, as otherwise a handler that catches the error would still find
// a break or continue pending and pass it on.
void Interp::settleLoopStop() {
  Stop s = pending_;
  pending_ = Stop::None;
  raiseValue(rt::Value(s == Stop::SBreak ? "Invalid break" : "Invalid continue"));
}

// ---- Calls of function values ----

rt::Value Interp::callScript(ScriptFunction& f, rt::Args args, bool entry) {
  const ExprDef& d = f.node_->def;
  const size_t declared = d.args.size();
  // The common call from the walk: the counts match, so the caller's values are used where they
  // lie, without a copy.
  if (!entry && args.size() == declared) return runBody(f, args.data());
  // The body may drop the last reference to its own function, by setting the variable that holds
  // it, for instance.
  rt::Ref<ScriptFunction> hold(&f);
  const rt::Value* values = args.data();
  std::vector<rt::Value> arranged;
  if (args.size() != declared) {
    int32_t given = int32_t(args.size());
    if (given < f.minParams_ && !resumeError) {
      std::string message = "Invalid number of parameters. Got " + std::to_string(given) + ", required " +
                            std::to_string(f.minParams_);
      if (d.hasAlt) message += " for function '" + d.alt + "'";
      raiseError(ErrorDef::make(ErrorDef::ECustom, message));
    }
    // One value per declared argument: optional ones take what is left over
    // after the mandatory ones, in order.
    arranged.resize(declared);
    // Can be negative while `resumeError` is set; optional arguments then get nothing, and
    // mandatory ones past the given values become null.
    int32_t extra = given - f.minParams_;
    size_t pos = 0;
    // For (a, ?b, c) with two mandatory arguments, a call with 2 values fills a and c and leaves b
    // null, as `extra` is 0; with 3 values `extra` is 1 and b takes the second. Values beyond the
    // declared ones are not passed on.
    for (size_t i = 0; i < declared; ++i) {
      if (d.args[i].opt) {
        if (extra > 0) {
          arranged[i] = pos < args.size() ? args[pos] : rt::Value();
          ++pos;
          --extra;
        }
      } else {
        arranged[i] = pos < args.size() ? args[pos] : rt::Value();
        ++pos;
      }
    }
    values = arranged.data();
  }
  // A call from the walk is already inside an entry, so only calls from outside set up the guard.
  if (!entry) return runBody(f, values);
  EntryScope guard(*this);
  try {
    checkEntry();
    return runBody(f, values);
  } catch (rt::Exception& ex) {
    if (guard.outermost() && ex.stack().empty() && curExpr_)
      ex.pushFrame(curExpr_->origin.toString() + ":" + std::to_string(curExpr_->line));
    throw;
  }
}

// ---- Locals ----

Slot* Interp::dynSlot(const std::string& name, bool create) {
  if (frame_.dyn)
    for (auto& d : *frame_.dyn)
      if (d->name == name) return &d->slot;
  if (!create) return nullptr;
  if (!frame_.dyn) frame_.dyn = new std::vector<std::unique_ptr<DynSlot>>();
  // Each entry is allocated on its own so that its slot keeps its address when the list grows; the
  // undo log and callers hold such addresses. FrameScope deletes the list with the frame.
  frame_.dyn->push_back(std::make_unique<DynSlot>());
  frame_.dyn->back()->name = name;
  return &frame_.dyn->back()->slot;
}

bool Interp::slotBoxed(Expr*, Slot* s) const noexcept {
  // The address tells whether the slot belongs to the frame's layout, and its distance from the
  // first slot is the index into the scope's tables.
  if (s >= frame_.slots && s < frame_.slots + frame_.size) return frame_.scope->boxed[size_t(s - frame_.slots)] != 0;
  return true;  // names outside the scope's layout keep shared bindings
}

// Moves the hidden binding into the undo log, then installs the new one either in a shared box or
// inline. Whoever declares has to wind the log back with `restore`, or let the frame's end discard
// the entries.
void Interp::declare(Slot* s, bool boxed, BindingData data) {
  declared_.push_back({s, std::move(s->box), std::move(s->inl)});
  // Both places are emptied so that just one of them holds the new binding; readers look at the
  // box first and take the inline one only when it is marked bound.
  s->box.reset();
  s->inl = BindingData();
  if (boxed) {
    s->box = rt::make<Binding>(std::move(data));
  } else {
    s->inl = std::move(data);
    s->inl.bound = true;
  }
}

void Interp::declareAt(Expr* node, const std::string& name, BindingData data) {
  Slot* s = slotOf(node, name, true);
  declare(s, slotBoxed(node, s), std::move(data));
}

void Interp::bindLocal(Expr* node, const std::string& name, BindingData data) {
  Slot* s = slotOf(node, name, true);
  if (slotBoxed(node, s)) {
    // A box that a function value has captured has a higher count and is left to it, so a function
    // made in one turn of a loop keeps that turn's value.
    if (s->box && s->box->refCount() == 1) s->box->d = std::move(data);  // nobody else sees it
    else s->box = rt::make<Binding>(std::move(data));
    s->box->d.bound = true;
  } else {
    s->inl = std::move(data);
    s->inl.bound = true;
  }
}

// Winds the undo log back to the given length, newest entry first. If x was 1 and then declared as
// 2 and as 3, the slot goes back to 2 and then to 1; the other order would leave it at 2.
void Interp::restore(size_t old) {
  while (declared_.size() > old) {
    Declared d = std::move(declared_.back());
    declared_.pop_back();
    d.slot->box = std::move(d.oldBox);
    d.slot->inl = std::move(d.oldInl);
  }
}

// ---- Globals ----

Globals::Cell& Interp::cellOf(Expr* node, const std::string& name) {
  if (!node) return variables->cell(name);
  NodeCache& c = node->cache;
  // Equal serials mean the kept cell belongs to the present table, whose cells do not move, so the
  // name need not be looked up.
  if (c.globalsSerial == variables->serial()) return *static_cast<Globals::Cell*>(c.cell);
  Globals::Cell& cell = variables->cell(name);
  c.globalsSerial = variables->serial();
  c.cell = &cell;
  return cell;
}

bool Interp::special(Expr* node, const std::string& name, rt::Value& out) {
  const rt::Value& obj = special_.obj;
  bool functions = special_.includeFunctions.value_or(false);
  MemberCache local;
  MemberCache* mc = &local;
  if (node) {
    // The kept lookup was made for an earlier special object and says nothing about this one.
    if (node->cache.specialSerial != specialSerial_) {
      node->cache.special = MemberCache();
      node->cache.specialSerial = specialSerial_;
    }
    mc = &node->cache.special;
  }
  rt::Value p = Members::get(obj, name, *mc, functions);
  // A null property counts as not there, so the name falls through to the globals; so does a
  // function, unless functions were asked for.
  if (p.isNull() || (!functions && p.isFunction())) return false;
  if (special_.exclusions) {
    const auto& ex = *special_.exclusions;
    if (std::find(ex.begin(), ex.end(), name) != ex.end()) return false;
  }
  out = std::move(p);
  return true;
}

// The special object hides a global of the same name. An unknown name gets a cell through cellOf,
// but an absent one, so it still counts as undefined until it is set.
rt::Value Interp::global(Expr* node, const std::string& name) {
  if (!special_.obj.isNull()) {
    rt::Value p;
    if (special(node, name, p)) return p;
  }
  Globals::Cell& cell = cellOf(node, name);
  if (cell.present) return cell.value;
  if (!resumeError) raiseError(ErrorDef::make(ErrorDef::EUnknownVariable, name));
  return rt::Value();
}

// Locals come first and hide both the special object's members and the globals.
rt::Value Interp::resolve(const std::string& name) {
  if (BindingData* b = localOf(nullptr, name)) return b->r;
  return global(nullptr, name);
}

namespace {
// Two values whose type names are surely the same (so the type check has nothing to say).
bool sameType(const rt::Value& a, const rt::Value& b) noexcept {
  // False means only that the full check is needed, not that the assignment is refused: an Int and
  // a Float differ here, and `Tools::accepts` decides.
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case rt::Kind::Object:
    case rt::Kind::Array:
    case rt::Kind::Bytes: return &a.asObject()->classInfo() == &b.asObject()->classInfo();
    case rt::Kind::Enum: return a.asEnum()->enumInfo == b.asEnum()->enumInfo;
    default: return true;
  }
}
}  // namespace

void Interp::setVarCell(Globals::Cell& cell, const std::string& name, const rt::Value& v) {
  if (typecheck && !resumeError) {
    // A variable not yet set is checked as if it held null.
    rt::Value old = cell.present ? cell.value : rt::Value();
    if (!sameType(old, v)) {
      std::string ftype = Tools::getType(old);
      // The type's name is looked up among the script variables to find its class; a name that
      // leads to no class is checked by name alone.
      rt::Value cl = variables->get(ftype);
      if (!Tools::accepts(ftype, v, cl.isClass() ? cl.asClass() : nullptr))
        raiseError(ErrorDef::unmatchingType(ftype, Tools::getType(v), name));
    }
  }
  // Written only after the check has passed, so a refused assignment leaves the old value in
  // place.
  cell.value = v;
  cell.present = true;
}

void Interp::setVar(const std::string& name, const rt::Value& v) { setVarCell(variables->cell(name), name, v); }

// ---- Errors ----

void Interp::raiseError(const rt::Value& kind) {
  // Raising leaves the function, so the line below is reached only when no node has been evaluated
  // yet.
  if (curExpr_) Error(kind, curExpr_->pmin, curExpr_->pmax, curExpr_->origin, curExpr_->line).raise();
  Error(kind, 0, 0, rt::Value(), 0).raise();
}

rt::Value Interp::error(const rt::Value& kind, bool) {
  if (resumeError) return rt::Value();
  raiseError(kind);
}

void Interp::rethrow(const rt::Value& v) { raiseValue(v); }

rt::Value Interp::posInfos() {
  if (curExpr_) return rt::record({{"fileName", curExpr_->origin}, {"lineNumber", rt::Value(curExpr_->line)}});
  return rt::record({{"fileName", rt::Value("VUzirud")}, {"lineNumber", rt::Value(0)}});
}

rt::Value Interp::setScr(const rt::Value& v) {
  rt::ClassInfo* host = rt::registry::findClass("tidekit.VUzirud");
  // Anything but an instance of the host class clears `script`, and so does any value while that
  // class is not registered.
  script = host && v.isObject() && v.asObject()->isInstanceOf(*host) ? v.asObject() : nullptr;
  return rt::Value(script);
}

// ---- Guard ----

thread_local Interp* Interp::running_ = nullptr;

// Outside a run on this thread there is no budget to charge, and the growth goes uncounted.
void Interp::grow(size_t bytes, size_t held) {
  if (Interp* in = running_) in->count(bytes, held);
}

void Interp::keptByHost(size_t bytes) {
  Interp* in = running_;
  if (!in) return;
  in->held_ += bytes;
  if (in->held_ <= in->measureAt_) [[likely]]
    return;
  if (in->measureOver(0)) {
    // `overMemory_` makes checkRun give the memory message in place of the run limit's, and the
    // zero below sends the very next step there.
    in->overMemory_ = in->halted_ = true;
    in->nextCheck_ = 0;
  }
  // Moves the next measuring point on; without it, each further call past the old point would walk
  // everything held again.
  in->measureAt_ = in->nextMeasure();
}

void Interp::refuseGrowth(const std::string& what) {
  if (Interp* in = running_) in->raiseError(ErrorDef::make(ErrorDef::ECustom, what));
  throw rt::Exception(what);
}

// Applies the same test as checkRun but only marks the run and never raises, so it can be called
// in the middle of host work.
bool Interp::outOfTime() {
  Interp* in = running_;
  if (!in) return false;
  if (!in->halted_ && in->steps_ < in->stepLimit_ && !(in->timed_ && std::chrono::steady_clock::now() >= in->deadline_))
    return false;
  in->halted_ = true;
  in->nextCheck_ = 0;
  return true;
}

void Interp::checkRun() {
  if (halted_ || steps_ >= stepLimit_ || (timed_ && std::chrono::steady_clock::now() >= deadline_)) {
    halted_ = true;
    nextCheck_ = 0;  // every later step stops again, so that nothing runs on after a caught failure
    raiseError(ErrorDef::make(ErrorDef::ECustom, overMemory_ ? "Script memory limit reached" : "Script run limit reached"));
  }
  // The step limit caps the interval so that it is not overrun: at step 8192 with a limit of 10000
  // the next check is at 10000, not at 12288.
  nextCheck_ = timed_ ? std::min(stepLimit_, steps_ + 4096) : stepLimit_;
}

void Interp::stackOverflow() { raiseError(ErrorDef::make(ErrorDef::ECustom, "Stack overflow")); }

// ---- Inspection ----

namespace {
// The binding a slot holds, or null.
const BindingData* bindingOf(const Slot& s) { return s.box ? &s.box->d : (s.inl.bound ? &s.inl : nullptr); }
}  // namespace

bool Interp::localValue(std::string_view name, rt::Value& out) const {
  const BindingData* found = nullptr;
  // As the snapshot does: a later binding of the name replaces an earlier one.
  for (int32_t i = 0; i < frame_.size; ++i)
    if (frame_.scope->names[size_t(i)] == name)
      if (const BindingData* b = bindingOf(frame_.slots[i])) found = b;
  if (frame_.dyn)
    for (const auto& d : *frame_.dyn)
      if (d->name == name)
        if (const BindingData* b = bindingOf(d->slot)) found = b;
  // `out` is left untouched when there is no such binding, so callers must go by the result.
  if (found) out = found->r;
  return found != nullptr;
}

rt::Value Interp::localsSnapshot() {
  auto m = rt::make<rt::StringMap>();
  auto put = [&](const std::string& name, const Slot& s) {
    // Slots of names not yet declared hold no binding and do not appear in the map.
    const BindingData* b = bindingOf(s);
    if (!b) return;
    auto r = rt::make<rt::Record>();
    r->set("r", b->r);
    if (b->hasT) r->set("t", CType::toValue(b->t.get()));
    // These marks have three states: -1 is unset and leaves the field out, 0 gives false and 1
    // gives true.
    if (b->isFinal >= 0) r->set("isFinal", rt::Value(b->isFinal == 1));
    if (b->dynamicFunc >= 0) r->set("dynamicFunc", rt::Value(b->dynamicFunc == 1));
    m->set(rt::Value(name), rt::Value(r));
  };
  // The scope's slots go in first and the extra names after them, so for a repeated name the later
  // binding replaces the earlier one.
  for (int32_t i = 0; i < frame_.size; ++i) put(frame_.scope->names[size_t(i)], frame_.slots[i]);
  if (frame_.dyn)
    for (auto& d : *frame_.dyn) put(d->name, d->slot);
  return rt::Value(m);
}

rt::Value Interp::declaredSnapshot() {
  auto a = rt::make<rt::Array>();
  // Finds a name from a slot's address, in the current frame only; entries made by a calling frame
  // come out with an empty name.
  auto nameOf = [this](const Slot* s) -> std::string {
    if (s >= frame_.slots && s < frame_.slots + frame_.size) return frame_.scope->names[size_t(s - frame_.slots)];
    if (frame_.dyn)
      for (auto& d : *frame_.dyn)
        if (&d->slot == s) return d->name;
    return std::string();
  };
  for (const Declared& d : declared_) {
    // A declaration that hid nothing has neither a box nor a bound inline value, and its `old` is
    // null. One of x over a binding of 1 gives n "x" and old {r: 1}.
    const BindingData* b = d.oldBox ? &d.oldBox->d : (d.oldInl.bound ? &d.oldInl : nullptr);
    a->push(rt::record({{"n", rt::Value(nameOf(d.slot))}, {"old", b ? rt::record({{"r", b->r}}) : rt::Value()}}));
  }
  return rt::Value(a);
}

}  // namespace tidescriptBase
