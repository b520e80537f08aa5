/*
 * Runs scripts by walking the nodes that Code lays out. Entries that take a tree lay it out and
 * call the overload for nodes; stepFor has picked the function that visits a node, and the less
 * frequent kinds end in evalCode. Break, continue and return travel in signal_, which blocks pass
 * on and which loops and exprReturn settle. Names are looked up in the current frame's locals and
 * then in variables, while declared records what each declaration hid so that restore can undo it.
 * execute clears the state of the last run; the other entries go on from what is there.
 */
#include "tidescript/Interp.h"

#include <atomic>
#include <cmath>
#include <new>
#include <typeinfo>

#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "runtime/sys/Log.h"
#include "tidescript/Nesting.h"
#include "tidescriptBase/ArgList.h"
#include "tidescriptBase/StackGuard.h"

namespace tidescript {

using rt::Value;
using E = ExprK;

std::function<void(const std::string&, const Value&)> Interp::traceOutput;

namespace {

// A pending signal that meets an operand unwinds with this to the nearest
// loop or function boundary; the signal itself stays in the evaluator.
struct Unwind {};

// The codes before OCompound are positions in kOpNames, and initOps registers exactly that range,
// so a new operator goes into both lists at the same place, ahead of OCompound.
enum Op : int32_t {
  OAdd, OSub, OMul, ODiv, OMod, OAnd, OOr, OXor, OShl, OShr, OUShr, OEq, ONe, OGe, OLe, OGt, OLt, OLor, OLand,
  OAssign, ORange, OCompound,
};
const char* const kOpNames[] = {"+",  "-",  "*",  "/", "%", "&", "|", "^",  "<<", ">>",  ">>>",
                                "==", "!=", ">=", "<=", ">", "<", "||", "&&", "=",  "..."};
// The position is the code that combine switches on: "+=" is 0 and ">>>=" is 10. initOps counts
// through the 11 entries.
const char* const kCompound[] = {"+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>=", ">>>="};

// A number's value as a float, in place.
inline double number(const Value& v) noexcept { return v.isInt() ? v.asInt() : v.asFloat(); }

// The usual case of an operator: two numbers and one of these operations,
// worked out in place.
inline bool plainNumeric(int32_t code) noexcept {
  // Division is left out here and handled in operate. An operation added to this list also needs a
  // case in numericOp.
  return code == OAdd || code == OSub || code == OMul || code == OLt || code == OGt;
}
// Call it only with a code that plainNumeric accepts, as the default case stands for ">". The
// operands come as doubles, so 2147483647 + 1 gives 2147483648 and does not wrap.
inline __attribute__((always_inline)) Value numericOp(int32_t code, double x, double y) noexcept {
  switch (code) {
    case OAdd: return Value(x + y);
    case OSub: return Value(x - y);
    case OMul: return Value(x * y);
    case OLt: return Value(x < y);
    default: return Value(x > y);
  }
}

// The combining functions of the compound assignments, in the order of kCompound.
inline Value combine(int32_t code, const Value& a, const Value& b) {
  // The same result as Interp::add gives for two numbers, without the call.
  if (code == 0 && a.isNumber() && b.isNumber()) return Value(number(a) + number(b));
  switch (code) {
    case 0: return Interp::add(a, b);
    case 1: return Value(Interp::toFloat(a) - Interp::toFloat(b));
    case 2: return Value(Interp::toFloat(a) * Interp::toFloat(b));
    case 3: return Value(Interp::toFloat(a) / Interp::toFloat(b));
    case 4: return Value(std::fmod(Interp::toFloat(a), Interp::toFloat(b)));
    case 5: return Value(Interp::toInt(a) & Interp::toInt(b));
    case 6: return Value(Interp::toInt(a) | Interp::toInt(b));
    case 7: return Value(Interp::toInt(a) ^ Interp::toInt(b));
    // Shift counts are cut to their low five bits, as C++ leaves a shift by 32 or more undefined:
    // 1 << 33 shifts by 1 and gives 2. The left shift goes through unsigned so that bits may pass
    // into the sign.
    case 8: return Value(int32_t(uint32_t(Interp::toInt(a)) << (Interp::toInt(b) & 31)));
    case 9: return Value(Interp::toInt(a) >> (Interp::toInt(b) & 31));
    // Shifting as unsigned fills with zeros from the left: -1 >>> 28 gives 15.
    default: return Value(int32_t(uint32_t(Interp::toInt(a)) >> (Interp::toInt(b) & 31)));
  }
}

// A built-in combining function as a value, so that the operator table can hold it in the same
// place as a function given by a host. combineCode recognises it by its exact type and lets
// applyCombine skip the call.
class Combine final : public rt::Function {
 public:
  explicit Combine(int32_t code) : code(code) {}
  Value call(rt::Args a) override {
    // Missing arguments count as null.
    return combine(code, a.size() > 0 ? a[0] : Value(), a.size() > 1 ? a[1] : Value());
  }
  int32_t code;
};

// The code of a built-in combining function, -1 for another value.
int32_t combineCode(const Value& fop) {
  if (!fop.isFunction()) return -1;
  const rt::Function& fn = *fop.asFunction();
  return typeid(fn) == typeid(Combine) ? static_cast<const Combine&>(fn).code : -1;
}

// `builtin`: combineCode(fop), known beforehand.
inline Value applyCombine(const Value& fop, int32_t builtin, const Value& a, const Value& b) {
  // A builtin of -1 passes both tests and ends in a call through reflection. A code that does not
  // belong to fop would silently run the wrong operation.
  if (builtin == 0 && a.isNumber() && b.isNumber()) return Value(number(a) + number(b));  // "+=" of numbers
  if (builtin >= 0) return combine(builtin, a, b);
  Value args[] = {a, b};
  return rt::reflect::call(fop, rt::Args(args, 2));
}


}  // namespace

// An entry of the operator table: a function of the two operand trees.
class Binop final : public rt::Function {
 public:
  // The parameter fop has been moved from by the time builtin is set, so this->fop is read
  // instead. That works because builtin is declared after fop, and members are initialised in the
  // order of their declaration.
  Binop(std::shared_ptr<Interp*> owner, int32_t code, std::string op, Value fop)
      : owner(std::move(owner)), code(code), op(std::move(op)), fop(std::move(fop)), builtin(combineCode(this->fop)) {}
  Value call(rt::Args a) override {
    // owner points to a slot shared with the evaluator, whose destructor sets it to null. An
    // operator kept by a host for longer than that raises an error here and does not follow a
    // dangling pointer.
    Interp* in = *owner;
    if (!in) raiseError(ErrorK::ECustom, Value("The evaluator is gone"));
    Value e1 = a.size() > 0 ? a[0] : Value(), e2 = a.size() > 1 ? a[1] : Value();
    if (code == OCompound) {
      // The operands arrive as trees and are laid out anew for each call. The two references keep
      // the nodes alive until the operation is done.
      rt::Ref<Code> c1 = Code::of(e1), c2 = Code::of(e2);
      return in->evalAssignOp(op, fop, builtin, c1->root(), c2->root());
    }
    rt::Ref<Code> c1 = Code::of(e1), c2 = Code::of(e2);
    return in->binop(code, &c1->root(), &c2->root());
  }
  std::shared_ptr<Interp*> owner;
  int32_t code;
  std::string op;
  Value fop;
  int32_t builtin;  // combineCode(fop)
};


Interp::Interp() : stackLimit_(tidescriptBase::StackGuard::limit()) {
  // self_ has to exist first, because resetVariables and initOps hand copies of it to the
  // functions they make.
  self_ = std::make_shared<Interp*>(this);
  resetVariables();
  initOps();
}

// Goes in order: self_ is cleared so that functions living on see the evaluator is gone, the
// values it holds are gathered, the script functions are cut loose, the tables are dropped, and
// only then does cycles_ break what is left. Gathering after the drop would come too late to find
// anything.
Interp::~Interp() {
  *self_ = nullptr;
  // What this evaluator holds is gathered before it lets go, so that a
  // cycle only its variables led to is found too.
  cycles_.gather(Value(variables));
  cycles_.gather(Value(binops));
  cycles_.gather(returnValue);
  auto gatherCells = [this](const Locals& cells) {
    for (const auto& [name, cell] : cells)
      if (cell) cycles_.gather(cell->r);
  };
  gatherCells(locals());
  for (const DeclaredEntry& d : declared)
    if (d.old) cycles_.gather(d.old->r);
  // Functions that capture their own cells (a named local function) hold
  // themselves; let go of every capture so that nothing outlives us in a cycle.
  std::vector<rt::Ref<ScriptFunction>> held;
  // These references keep every function alive while the captures are cleared. Without them,
  // emptying one function's captures could destroy that very function, or another one in the list,
  // in the middle of the loop.
  held.reserve(functions_.size());
  for (ScriptFunction* f : functions_) {
    f->owner = nullptr;
    gatherCells(f->captured);
    held.emplace_back(f);
  }
  functions_.clear();
  for (auto& f : held) f->captured.clear();
  held.clear();
  locals().clear();
  declared.clear();
  variables = nullptr;
  binops = nullptr;
  returnValue = Value();
  cycles_.breakCycles();
}

// null, true and false are ordinary entries of this table, found like any other global. A new
// table is made, so globals set earlier are gone after the call.
void Interp::resetVariables() {
  variables = rt::make<rt::StringMap>();
  variables->set(Value("null"), Value());
  variables->set(Value("true"), Value(true));
  variables->set(Value("false"), Value(false));
  // The function takes the shared slot and not this, as a host may keep trace for longer than the
  // evaluator lives.
  std::shared_ptr<Interp*> alive = self_;
  variables->set(Value("trace"), Value(rt::fn(
                                     [alive](rt::Args a) {
                                       Value pos = *alive ? (*alive)->posInfos()
                                                          : rt::record({{"fileName", Value("tidescript")},
                                                                        {"lineNumber", Value(0)}});
                                       Value first = a.empty() ? Value() : a[0];
                                       // Only the first argument becomes the text; the rest travel
                                       // with the position. trace(a, b, c) writes a and passes [b,
                                       // c] as customParams.
                                       if (a.size() > 1)
                                         pos.asRecord()->set("customParams", listOf({a.begin() + 1, a.end()}));
                                       std::string text = first.toString();
                                       if (traceOutput) traceOutput(text, pos);
                                       else rt::Log::trace(pos.get("fileName").toString(), pos.get("lineNumber").toInt(), text);
                                       return Value();
                                     },
                                     "trace")));
}

uint64_t LocalMap::freshId() noexcept {
  // Counting starts at 1 because 0 belongs to empty frames. Relaxed order is enough, since only
  // the uniqueness of the number matters and no other data is published with it.
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

Value Interp::posInfos() const {
  return rt::record({{"fileName", Value("tidescript")}, {"lineNumber", Value(0)}});
}

// Builds the table from scratch, so operators changed through assignOp are back to the built-in
// ones afterwards.
void Interp::initOps() {
  binops = rt::make<rt::StringMap>();
  std::shared_ptr<Interp*> alive = self_;
  for (int32_t i = 0; i < OCompound; ++i)
    binops->set(Value(kOpNames[i]), Value(rt::make<Binop>(alive, i, kOpNames[i], Value())));
  for (int32_t i = 0; i < 11; ++i) assignOp(kCompound[i], Value(rt::make<Combine>(i)));
}

void Interp::assignOp(const std::string& op, Value fop) {
  // The entry of that name is replaced. With assignOp("+=", f), x += y stores f(x, y) in x, since
  // evalAssignOp reads and writes the target and fop only combines the two values.
  binops->set(Value(op), Value(rt::make<Binop>(self_, int32_t(OCompound), op, std::move(fop))));
}

void Interp::setVar(const std::string& name, Value v) { variables->set(Value(name), std::move(v)); }

Value Interp::resolve(const std::string& id) { return resolve(Value(id)); }

Value Interp::resolve(const Value& key) {
  if (!key.isString()) {
    // A name that is no string (a tree built by hand) is read by its text.
    std::string text = key.toString();
    if (VariableCell* c = findLocal(text)) return c->r;
    Value v = variables->get(key);
    // A variable may hold null, so a null result alone does not show that the name is unknown;
    // exists decides.
    if (v.isNull() && !variables->exists(key)) raiseError(ErrorK::EUnknownVariable, key);
    return v;
  }
  // Locals come first, so a local hides a global of the same name.
  if (VariableCell* c = findLocal(key.asString())) return c->r;
  if (const Value* g = findGlobal(key)) return *g;
  raiseError(ErrorK::EUnknownVariable, key);
}

const Value* Interp::findGlobal(const Value& key) {
  // A position at or past the size means not found. The pointer returned leads into the table's
  // own storage, so use it before anything can add a variable.
  size_t at = variables->indexOf(key);
  return at < variables->size() ? &variables->entries()[at].second : nullptr;
}

// The entry the node found last is the one whose key is the same string
// object: a table that moved its entries, or another table, is searched again.
const Value* Interp::findGlobal(const CodeNode& n) {
  const auto& entries = variables->entries();
  // On a first visit n.at is SIZE_MAX, which fails the bounds test and leads to the search. n.key
  // holds a reference to the key, so its address can't be taken by a new string while the node
  // still compares against it.
  if (n.at < entries.size() && entries[n.at].first.asObject() == n.key.asObject()) return &entries[n.at].second;
  size_t at = variables->indexOf(n.value);
  if (at >= entries.size()) return nullptr;
  n.at = at;
  n.key = entries[at].first;
  return &entries[at].second;
}

void Interp::restore(size_t old) {
  // Undoes declarations from the newest back to the mark `old`. The order matters when a name was
  // declared twice: with cell A hidden by B and B by C, the stack holds A, B, and popping gives
  // the name B and then A again.
  while (declared.size() > old) {
    DeclaredEntry d = std::move(declared.back());
    declared.pop_back();
    // This writes into the current frame, so a function's declarations must be undone while its
    // frame is still the current one.
    rt::Ref<VariableCell>& slot = locals()[d.n];
    recycle(slot);
    slot = std::move(d.old);
  }
}

void Interp::declare(const std::string& name, Value v) {
  // The hidden cell is recorded before locals() is written to, as adding a name may move the entry
  // that seen points to. If the name had no cell, an empty reference is recorded and restore
  // leaves the name without one.
  const Locals::Entry* seen = locals().find(name);
  declared.push_back({name, seen ? seen->second : rt::Ref<VariableCell>()});
  locals()[name] = makeCell(std::move(v));
}

// Value rules.

double Interp::toFloat(const Value& v) noexcept {
  // Null, lists and other objects count as 0, so null - 3 gives -3 and raises nothing.
  switch (v.kind()) {
    case rt::Kind::Int: return v.asInt();
    case rt::Kind::Float: return v.asFloat();
    case rt::Kind::Bool: return v.asBool() ? 1 : 0;
    case rt::Kind::String: return v.toFloat();
    default: return 0;
  }
}

int32_t Interp::toInt(const Value& v) noexcept {
  switch (v.kind()) {
    case rt::Kind::Int: return v.asInt();
    case rt::Kind::Float:
    case rt::Kind::String: return v.toInt();
    case rt::Kind::Bool: return v.asBool() ? 1 : 0;
    default: return 0;
  }
}

Value Interp::add(const Value& a, const Value& b) {
  // Only two numbers are summed. Any other pair is joined as text, so "1" + 2 gives "12".
  if (a.isNumber() && b.isNumber()) return Value(toFloat(a) + toFloat(b));
  std::string text = a.toString();
  std::string more = b.toString();
  // A text that doubles itself in a loop would take all memory in a few dozen rounds.
  if (text.size() + more.size() > kMaxText) raiseError(ErrorK::ECustom, Value("String too long"));
  return Value(text + more);
}

namespace {
bool numeric(const Value& v) noexcept { return v.isNumber() || v.isBool(); }
}  // namespace

bool Interp::equals(const Value& a, const Value& b) {
  // The order of the tests carries the rules: null equals only null, numbers and Bools compare by
  // value (true == 1 holds), and a text never equals a number or a Bool ("5" == 5 is false).
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  bool na = numeric(a), nb = numeric(b);
  if (na && nb) return toFloat(a) == toFloat(b);
  if (a.isString() && b.isString()) return a.asString() == b.asString();
  if ((a.isString() && nb) || (na && b.isString())) return false;
  // A text against some other object, a list for example, is compared with that object's text.
  if (a.isString()) return a.asString() == b.toString();
  if (b.isString()) return a.toString() == b.asString();
  if (na || nb) return false;
  if (a.isEnum() && b.isEnum()) return a.asEnum()->equals(*b.asEnum());
  if (a.isFunction() && b.isFunction()) return rt::sameFunction(a, b);
  // What is left are objects, which are equal only when they are the same one. Two lists with the
  // same items differ.
  return a.asObject() == b.asObject();
}

int32_t Interp::compare(const Value& a, const Value& b) {
  // The result is -1, 0 or 1, or -2 for two values without an order. operate tests for the exact
  // results it accepts, so -2 makes <, >, <= and >= all false.
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull() ? 0 : -2;
  bool na = numeric(a), nb = numeric(b);
  if (na && nb) {
    double x = toFloat(a), y = toFloat(b);
    if (x < y) return -1;
    if (x > y) return 1;
    // NaN is neither less nor greater and does not equal itself, so it ends as -2.
    return x == y ? 0 : -2;
  }
  if (na || nb) return -2;
  if (a.isString() || b.isString()) {
    // Texts are ordered character by character, not by the number they may spell: "10" comes
    // before "9".
    int c = (a.isString() ? a.asString() : a.toString()).compare(b.isString() ? b.asString() : b.toString());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  // Two other objects: by identity order.
  const void* x = a.asObject();
  const void* y = b.asObject();
  return x < y ? -1 : x > y ? 1 : 0;
}

bool Interp::isTrue(const Value& v) noexcept {
  // Only true and the number 1 count as true. 2, a non-empty text and a list are all false, and
  // null is too.
  if (v.isBool()) return v.asBool();
  if (v.isInt()) return v.asInt() == 1;
  if (v.isFloat()) return v.asFloat() == 1.0;
  return false;
}

// Operators.

Value Interp::binop(int32_t code, const CodeNode* e1, const CodeNode* e2) {
  // These three cases leave before both operands are worked out: "||" and "&&" may skip the right
  // side, and "=" needs its left side as a target and not as a value.
  switch (code) {
    case OLor:
      if (isTrue(val(*e1))) return Value(true);
      return Value(isTrue(val(*e2)));
    case OLand:
      if (!isTrue(val(*e1))) return Value(false);
      return Value(isTrue(val(*e2)));
    case OAssign: return assign(*e1, *e2);
    default: break;
  }
  // The left operand runs before the right one, which shows when both change the same variable.
  Value a = val(*e1);
  Value b = val(*e2);
  return operate(code, a, b);
}

Value Interp::operate(int32_t code, const Value& a, const Value& b) {
  if (a.isNumber() && b.isNumber() && plainNumeric(code)) return numericOp(code, number(a), number(b));
  switch (code) {
    case OAdd: return add(a, b);
    case OSub: return Value(toFloat(a) - toFloat(b));
    case OMul: return Value(toFloat(a) * toFloat(b));
    case ODiv: return Value(toFloat(a) / toFloat(b));
    case OMod: return Value(std::fmod(toFloat(a), toFloat(b)));
    // The numbers are positions in kCompound (5 is "&=", 10 is ">>>="), so a plain operator and
    // its assigning form share one rule.
    case OAnd: return combine(5, a, b);
    case OOr: return combine(6, a, b);
    case OXor: return combine(7, a, b);
    case OShl: return combine(8, a, b);
    case OShr: return combine(9, a, b);
    case OUShr: return combine(10, a, b);
    case OEq: return Value(equals(a, b));
    case ONe: return Value(!equals(a, b));
    // Compared with exact results, so null >= 1 is false, while null >= null holds because two
    // nulls compare as 0.
    case OGe: { int32_t c = compare(a, b); return Value(c == 0 || c == 1); }
    case OLe: { int32_t c = compare(a, b); return Value(c == 0 || c == -1); }
    case OGt: return Value(compare(a, b) == 1);
    case OLt: return Value(compare(a, b) == -1);
    case ORange: return Value(Iterator::range(toInt(a), toInt(b)));
    default: return Value();
  }
}

Value Interp::assign(const Value& e1, const Value& e2) {
  // The references keep the nodes alive while the assignment runs.
  rt::Ref<Code> c1 = Code::of(e1), c2 = Code::of(e2);
  return assign(c1->root(), c2->root());
}

Value Interp::assign(const CodeNode& target, const CodeNode& e2) {
  // The value is worked out before any part of the target: in a[i()] = v(), v runs first and i
  // after it.
  Value v = val(e2);
  // A target deep in a tree may be a deferred node, whose kind says nothing about it. It has to be
  // laid out before the switch.
  const CodeNode& e1 = laid(target);
  switch (E(e1.kind)) {
    case E::EIdent: {
      // A name without a local cell is written to variables, which also creates a global that did
      // not exist yet. No error is raised for an unknown name here, unlike when reading.
      const Value& id = e1.value;
      if (VariableCell* c = id.isString() ? findLocal(e1) : nullptr) c->r = v;
      else variables->set(id, v);
      break;
    }
    case E::EField: {
      Value o = val(*e1.a);
      cycles_.trackLink(o, v);
      v = set(o, e1.text, v);
      break;
    }
    case E::EArray: {
      Value a = val(*e1.a);
      Value i = val(*e1.b);
      cycles_.trackLink(a, v);
      if (isMap(a)) setMapValue(a, i, v);
      else writeIndex(a, i, v);
      break;
    }
    default: raiseError(ErrorK::EInvalidOp, Value("="));
  }
  return v;
}

Value Interp::evalAssignOp(const std::string& op, const Value& fop, const Value& e1, const Value& e2) {
  rt::Ref<Code> c1 = Code::of(e1), c2 = Code::of(e2);
  // fop comes from outside here, so its code is looked up once and handed on.
  return evalAssignOp(op, fop, combineCode(fop), c1->root(), c2->root());
}

Value Interp::evalAssignOp(const std::string& op, const Value& fop, int32_t builtin, const CodeNode& target,
                           const CodeNode& e2) {
  Value v;
  // In contrast to assign, the target's parts and its old value are read before e2 runs. Object
  // and index are worked out once only, so a[i()] += 1 calls i a single time.
  const CodeNode& e1 = laid(target);
  switch (E(e1.kind)) {
    case E::EIdent: {
      const Value& id = e1.value;
      // The cell is held for the whole operation, because e2 may run code that takes the name out
      // of the frame. The old value is read before e2: with x at 1, x += (x = 5) gives 6.
      rt::Ref<VariableCell> cell(id.isString() ? findLocal(e1) : nullptr);
      // A local's value is its cell's; only a global is looked up again.
      Value a = cell ? cell->r : val(e1);
      Value b = val(e2);
      Value made = builtin == 0 && a.isNumber() && b.isNumber() ? Value(number(a) + number(b))
                                                                 : applyCombine(fop, builtin, a, b);
      if (cell) cell->r = made;
      else variables->set(id, made);
      return made;
    }
    case E::EField: {
      Value o = val(*e1.a);
      const std::string& f = e1.text;
      // The old value is read through get, so a null object raises before e2 runs.
      Value a = get(o, f);
      Value b = val(e2);
      v = applyCombine(fop, builtin, a, b);
      cycles_.trackLink(o, v);
      v = set(o, f, v);
      break;
    }
    case E::EArray: {
      Value arr = val(*e1.a);
      Value i = val(*e1.b);
      if (isMap(arr)) {
        Value a = getMapValue(arr, i);
        v = applyCombine(fop, builtin, a, val(e2));
        cycles_.trackLink(arr, v);
        setMapValue(arr, i, v);
      } else {
        Value a = readIndex(arr, i);
        // The index is only checked against the list's size by writeIndex, after e2 has run.
        v = applyCombine(fop, builtin, a, val(e2));
        cycles_.trackLink(arr, v);
        writeIndex(arr, i, v);
      }
      break;
    }
    default: raiseError(ErrorK::EInvalidOp, Value(op));
  }
  return v;
}

namespace {
Value stepped(const Value& old, int32_t delta) {
  // A text gets the number appended: "a" becomes "a1" with "++" and "a-1" with "--".
  if (old.isString()) return Value(old.asString() + std::to_string(delta));
  return Value(Interp::toFloat(old) + delta);
}
}  // namespace

Value Interp::increment(const Value& e, bool prefix, int32_t delta) {
  rt::Ref<Code> c = Code::of(e);
  return increment(c->root(), prefix, delta);
}

Value Interp::increment(const CodeNode& target, bool prefix, int32_t delta) {
  const CodeNode& e = laid(target);
  switch (E(e.kind)) {
    case E::EIdent: {
      const Value& id = e.value;
      // Held because turning the old value into the new one must not lose the cell. Without a
      // cell, resolve raises for a name that is unknown, so "++" creates no variable.
      rt::Ref<VariableCell> cell(id.isString() ? findLocal(e) : nullptr);
      Value old = cell ? cell->r : resolve(id);
      Value now = stepped(old, delta);
      if (cell) cell->r = now;
      else variables->set(id, now);
      return prefix ? now : old;
    }
    case E::EField: {
      Value o = val(*e.a);
      const std::string& f = e.text;
      Value old = get(o, f);
      Value now = stepped(old, delta);
      set(o, f, now);
      // The new value is returned for ++x and the old one for x++, though the target is written
      // either way.
      return prefix ? now : old;
    }
    case E::EArray: {
      Value a = val(*e.a);
      Value i = val(*e.b);
      bool map = isMap(a);
      // List and map items are stepped as 32-bit integers, so an empty item counts as 0 and
      // becomes 1.
      int32_t old = toInt(map ? getMapValue(a, i) : readIndex(a, i));
      // Adding as unsigned avoids the undefined overflow of signed integers: 2147483647 steps to
      // -2147483648.
      Value now(int32_t(uint32_t(old) + uint32_t(delta)));
      if (map) setMapValue(a, i, now);
      else writeIndex(a, i, now);
      return prefix ? now : Value(old);
    }
    default: raiseError(ErrorK::EInvalidOp, Value(delta > 0 ? "++" : "--"));
  }
}

// Hooks.

Value Interp::get(const Value& o, const std::string& f) {
  // Raised here so that the error carries the name of the field that was asked for.
  if (o.isNull()) raiseError(ErrorK::EInvalidAccess, Value(f));
  return rt::reflect::getProperty(o, f);
}

Value Interp::set(const Value& o, const std::string& f, const Value& v) {
  if (o.isNull()) raiseError(ErrorK::EInvalidAccess, Value(f));
  rt::reflect::setProperty(o, f, v);
  return v;
}

Value Interp::call(const Value&, const Value& f, rt::Args args) {
  // The object, the first parameter, is not used: a function runs the same whether it came from a
  // field or a name.
  if (f.isFunction()) return f.asFunction()->call(args);
  return rt::reflect::call(f, args);
}

Value Interp::fcall(const Value& o, const std::string& f, rt::Args args) {
  // Tries the member as a value first. A record is left out of the call by name, so a missing
  // field of a record goes on to call as null.
  Value m = get(o, f);
  // Members that are methods of a built-in value (a string's, say) are called by name.
  if (m.isNull() && !o.isRecord()) return rt::reflect::callMethod(o, f, args);
  return call(o, m, args);
}

Value Interp::cnew(const std::string& cl, rt::Args args) {
  rt::ClassInfo* c = rt::registry::findClass(cl);
  // A name the registry does not know may be a script variable that holds a class. resolve raises
  // when there is no such variable; a variable holding something else gives null as the result.
  if (!c) {
    Value v = resolve(cl);
    if (v.isClass()) c = v.asClass();
  }
  if (!c) return Value();
  return rt::reflect::createInstance(*c, args);
}

bool Interp::isMap(const Value& o) noexcept { return o.objectAs<rt::Map>() != nullptr; }

Value Interp::getMapValue(const Value& map, const Value& key) {
  rt::Map* m = map.objectAs<rt::Map>();
  return m ? m->get(key) : Value();
}

void Interp::setMapValue(const Value& map, const Value& key, const Value& v) {
  if (rt::Map* m = map.objectAs<rt::Map>()) m->set(key, v);
}

void Interp::error(const Value& e, bool) { raise(e); }
void Interp::rethrow(const Value& e) { raise(e); }

Value Interp::readIndex(const Value& a, const Value& i) {
  if (a.isNull()) throw rt::NullReference();
  // Reading is lenient where writeIndex raises: a value that is no list and an index below 0 both
  // give null. Only a null in place of the list throws.
  if (!a.isArray()) return Value();
  int32_t k = toInt(i);
  // Outside the list there is nothing to read.
  return k < 0 ? Value() : a.asArray()->get(size_t(k));
}

void Interp::writeIndex(const Value& a, const Value& i, const Value& v) {
  if (a.isNull()) throw rt::NullReference();
  // A write may go past the end by up to 1048576 places: with 3 items, index 1048579 is accepted
  // and 1048580 raises. The test for a negative index comes first, since as a size_t it would be a
  // huge number.
  int32_t k = toInt(i);
  if (!a.isArray()) raiseError(ErrorK::ECustom, Value("Invalid array access"));
  rt::Array& arr = *a.asArray();
  // A write far past the end would grow the list without bound.
  if (k < 0 || size_t(k) > arr.size() + (size_t(1) << 20)) raiseError(ErrorK::ECustom, Value("Invalid index " + std::to_string(k)));
  arr.set(size_t(k), v);
}

// Iterators.

rt::Ref<Iterator> Iterator::range(int32_t min, int32_t max) {
  auto it = rt::make<Iterator>();
  it->min = min;
  it->max = max;
  return it;
}

rt::Ref<Iterator> Iterator::over(rt::Ref<rt::Array> items) {
  auto it = rt::make<Iterator>();
  it->max = -1;
  it->items = std::move(items);
  return it;
}


RT_REFLECT(Iterator, "tidescript.Iterator") {
  c.method("hasNext", &Iterator::hasNext).method("next", &Iterator::next).field("min", &Iterator::min).field("max", &Iterator::max);
}

RT_REFLECT(VariableCell, "tidescript.VariableCell") {
  c.field("r", &VariableCell::r).constructor<>();
}

Value Interp::makeIterator(Value v) {
  // Tried in order: a list, a map (its values, not its keys), an Iterator as it is, and then an
  // object with an "iterator" function, whose result takes its place.
  if (v.isNull()) throw rt::NullReference();
  if (v.isArray()) return Value(Iterator::over(rt::Ref<rt::Array>(v.asArray())));
  if (rt::Map* m = v.objectAs<rt::Map>()) return Value(Iterator::over(rt::make<rt::Array>(m->values())));
  if (v.objectAs<Iterator>()) return v;
  // Asking for "iterator" may fail on an object that has none. The object itself is then tried as
  // an iterator, and the test below decides.
  try {
    Value f = rt::reflect::getProperty(v, "iterator");
    if (f.isFunction()) v = f.asFunction()->call({});
  } catch (const rt::Exception&) {
  }
  if (v.isNull() || rt::reflect::getProperty(v, "hasNext").isNull() || rt::reflect::getProperty(v, "next").isNull())
    raiseError(ErrorK::EInvalidIterator, Value(v.toString()));
  return v;
}

// Loops. `flow` tells the loop what the round ended with: 0 go on, 1 break, 2 leave.
inline __attribute__((always_inline)) void Interp::loopRound(const CodeNode& body, int32_t& flow) {
  // An Unwind carries no data: the reason is still in signal_, so catching it and reading signal_
  // treats a break deep in an operand like one that is a statement of its own.
  try {
    run(body);
  } catch (const Unwind&) {
  }
  flow = 0;
  if (signal_ < 0) return;
  if (signal_ == int32_t(StopK::SBreak)) {
    signal_ = -1;
    flow = 1;
  } else if (signal_ == int32_t(StopK::SContinue)) {
    // Continue leaves flow at 0, so the loop simply goes on to its next test or item.
    signal_ = -1;
  } else {
    // A return stays pending in signal_ for exprReturn to settle; the loop must stop without
    // clearing it.
    flow = 2;
  }
}

void Interp::whileLoop(const Value& cond, const Value& body) {
  // The Codes stay alive in c and b until the loop is over.
  rt::Ref<Code> c = Code::of(cond), b = Code::of(body);
  whileLoop(c->root(), b->root());
}

void Interp::whileLoop(const CodeNode& cond, const CodeNode& body) {
  // A body left by break or continue has not undone its own declarations, as block skips restore
  // then. The restore to this mark after the loop covers them.
  size_t old = declared.size();
  int32_t flow = 0;
  while (isTrue(val(cond))) {
    loopRound(body, flow);
    if (flow == 1) break;
    // Leaves without restore because a return is pending. callScript undoes the declarations of
    // the whole call at once.
    if (flow == 2) return;
  }
  restore(old);
}

void Interp::doWhileLoop(const Value& cond, const Value& body) {
  rt::Ref<Code> c = Code::of(cond), b = Code::of(body);
  doWhileLoop(c->root(), b->root());
}

void Interp::doWhileLoop(const CodeNode& cond, const CodeNode& body) {
  size_t old = declared.size();
  int32_t flow = 0;
  // The body runs before the first test. A continue ends only the round, and the condition is
  // still tested after it.
  do {
    loopRound(body, flow);
    if (flow == 1) break;
    if (flow == 2) return;
  } while (isTrue(val(cond)));
  restore(old);
}

void Interp::forLoop(const std::string& name, const Value& it, const Value& body) {
  rt::Ref<Code> i = Code::of(it), b = Code::of(body);
  forLoop(name, i->root(), b->root());
}

void Interp::forLoop(const std::string& name, const CodeNode& it, const CodeNode& body) {
  size_t old = declared.size();
  // The hidden cell goes on the stack by hand and not through declare, because the loop variable
  // has no value yet.
  const Locals::Entry* cur = locals().find(name);
  declared.push_back({name, cur ? cur->second : rt::Ref<VariableCell>()});
  // Worked out while the name still has its outer cell, so in for (x in x) the second x is the
  // outer variable.
  Value iv = makeIterator(val(it));
  int32_t flow = 0;
  if (Iterator* native = iv.objectAs<Iterator>()) {
    rt::Ref<Iterator> hold(native);
    // A position is kept, not a reference, because a declaration in the body can move the entries.
    // `at` and `frame` are tested again before each use.
    size_t at = locals().place(name);
    uint64_t frame = locals().id();
    while (native->hasNext()) {
      // The name's place holds from round to round unless the body ran a
      // fresh frame in (a nested run); then it is found again.
      if (locals().id() != frame || at >= locals().size()) {
        // The position may still be right in the new frame, so the name there is compared before a
        // search.
        if (at >= locals().size() || !Locals::same(locals().at(at).first, name)) at = locals().place(name);
        frame = locals().id();
      }
      // Each round has a cell of its own; the last round's is used again
      // only when nothing (a function made in the body) kept it.
      rt::Ref<VariableCell>& slot = locals().at(at).second;
      if (slot && slot->refCount() == 1 && declared.size() > old && declared[old].old != slot) slot->r = native->next();
      else slot = rt::make<VariableCell>(native->next());
      loopRound(body, flow);
      if (flow == 1) break;
      if (flow == 2) return;
    }
  } else {
    // Other iterators are asked by name in every round. hasNext is read as an integer, so null or
    // false ends the loop and true, which is 1, goes on.
    for (;;) {
      Value more = rt::reflect::callMethod(iv, "hasNext", {});
      if (toInt(more) == 0) break;
      locals()[name] = rt::make<VariableCell>(rt::reflect::callMethod(iv, "next", {}));
      loopRound(body, flow);
      if (flow == 1) break;
      if (flow == 2) return;
    }
  }
  restore(old);
}

// Runs. A tree handed in is laid out first (see Code); the Code lives as
// long as the run, or as the functions made from it.

Value Interp::execute(const Value& e) {
  // Cleared at the start and not at the end, because a run that fails leaves its frame and depth
  // as they were. The globals are kept, so one script can use what an earlier one has set.
  depth = 0;
  locals().clear();
  declared.clear();
  signal_ = -1;
  steps_ = 0;
  return exprReturn(e);
}

Value Interp::exprReturn(const Value& e) {
  rt::Ref<Code> code = Code::of(e);
  return exprReturn(code->root());
}

Value Interp::exprReturn(const CodeNode& e) {
  // If the run ends in an Unwind, v stays null, and the pending signal decides what comes out.
  Value v;
  try {
    v = run(e);
  } catch (const Unwind&) {
  }
  int32_t s = signal_;
  if (s < 0) return v;
  // The signal is cleared before returning or raising, or the caller's next step would take it for
  // its own.
  signal_ = -1;
  if (s == int32_t(StopK::SReturn)) {
    // Moved out and reset, so that the evaluator doesn't keep the returned object alive.
    v = std::move(returnValue);
    returnValue = Value();
    return v;
  }
  // A break or continue that gets this far has met no loop. A function body ends here as well, so
  // a break inside a function can't end a loop around the call.
  raise(Value(s == int32_t(StopK::SBreak) ? "Invalid break" : "Invalid continue"));
}

Value Interp::evaluate(const Value& e) {
  rt::Ref<Code> code = Code::of(e);
  Value v;
  try {
    v = run(code->root());
  } catch (const Unwind&) {
  }
  // For callers outside the walk, which know nothing of signal_: even a return is turned into a
  // raised stop value, where exprReturn would give its result.
  if (signal_ >= 0) {
    int32_t s = signal_;
    signal_ = -1;
    raise(mkStop(StopK(s)));
  }
  return v;
}

Value Interp::expr(const Value& e) {
  rt::Ref<Code> code = Code::of(e);
  // Unlike evaluate, this leaves a pending signal in place and lets an Unwind through, so its
  // caller has to deal with both.
  return run(code->root());
}

void Interp::unwind() { throw Unwind{}; }

void Interp::stepLimit() { raiseError(ErrorK::ECustom, Value("Step limit")); }

// The steps of the walk. A bad node fails before it counts, a part of a deep
// tree is laid out when first reached and counts as the node it stands for;
// only names and constants call nothing deeper, so they need no nesting guard.
CodeStep Interp::stepFor(const CodeNode& n) {
  // The kinds named here get a step of their own and skip the switch in evalCode. A new kind needs
  // no entry, since the default takes it there.
  switch (n.kind) {
    case CodeNode::kInvalid: return &stepInvalid;
    case CodeNode::kDeferred: return &stepDeferred;
    case int32_t(E::EIdent): return &stepIdent;
    case int32_t(E::EConst): return &stepConst;
    case int32_t(E::EBinop): return &guarded<&Interp::binopNode>;
    case int32_t(E::ECall): return &guarded<&Interp::callNode>;
    case int32_t(E::EBlock): return &guarded<&Interp::block>;
    case int32_t(E::EIf): return &guarded<&Interp::ifNode>;
    case int32_t(E::EReturn): return &guarded<&Interp::returnNode>;
    default: return &guarded<&Interp::evalCode>;
  }
}

Value Interp::stepInvalid(Interp&, const CodeNode& n) {
  raiseError(ErrorK::ECustom, Value("Invalid expression " + n.value.toString()));
}

Value Interp::stepDeferred(Interp& in, const CodeNode& n) { return in.run(laid(n)); }

const CodeNode& Interp::laid(const CodeNode& n) {
  if (n.kind != CodeNode::kDeferred) return n;
  // Laid out once and kept on the node, so a deep part inside a loop costs its layout only on the
  // first round.
  if (!n.deferred) n.deferred = Code::of(n.value);
  return n.deferred->root();  // laid out from the top, never itself left for later
}

Value Interp::stepIdent(Interp& in, const CodeNode& n) {
  in.countStep();
  return in.identValue(n);
}

Value Interp::stepConst(Interp& in, const CodeNode& n) {
  in.countStep();
  return n.value;
}

template <Value (Interp::*Visit)(const CodeNode&)>
Value Interp::guarded(Interp& in, const CodeNode& n) {
  // Counting comes first, so the step limit is tested before the visit does any work. The guard
  // lasts until the visit has returned and so covers everything nested in it.
  in.countStep();
  NestGuard guard(in.nesting_, in.stackLimit_, 1 << 20);
  return (in.*Visit)(n);
}

inline __attribute__((always_inline)) Value Interp::ifNode(const CodeNode& n) {
  // Only true or 1 takes the first branch. A missing else gives null.
  if (isTrue(val(*n.a))) return run(*n.b);
  return n.c ? run(*n.c) : Value();
}

inline __attribute__((always_inline)) Value Interp::returnNode(const CodeNode& n) {
  // The value is worked out before the signal is set, since a signal already pending would unwind
  // the operands of the returned expression.
  returnValue = n.a ? val(*n.a) : Value();
  signal_ = int32_t(StopK::SReturn);
  return Value();
}

inline __attribute__((always_inline)) Value Interp::block(const CodeNode& n) {
  size_t old = declared.size();
  Value last;
  for (const CodeNode* s : n.list) {
    last = run(*s);
    // A pending signal skips the remaining statements and the restore below. The loop or call that
    // settles the signal undoes this block's declarations with its own mark.
    if (signal_ >= 0) return last;
  }
  restore(old);
  // A block's value is that of its last statement, and null when it is empty.
  return last;
}

inline __attribute__((always_inline)) Value Interp::identValue(const CodeNode& n) {
  const Value& key = n.value;
  // A name that is no string can't use the node's caches and is looked up by its text.
  if (!key.isString()) return resolve(key);
  if (VariableCell* c = findLocal(n)) return c->r;
  return globalValue(n);
}

Value Interp::globalValue(const CodeNode& n) {
  if (const Value* g = findGlobal(n)) return *g;
  raiseError(ErrorK::EUnknownVariable, n.value);
}

// An operator: the table's entry is found where the node found it last.
inline __attribute__((always_inline)) Value Interp::binopNode(const CodeNode& n) {
  // Looks the operator up at every visit because a host may replace table entries at any time; the
  // place and key kept on the node make that a single comparison in the usual case.
  const Value& op = n.value;
  const Value* found = nullptr;
  Value other;
  if (op.isString()) {
    const auto& entries = binops->entries();
    // The same test as in findGlobal: the place counts only while it holds the very key object
    // seen before.
    if (n.at < entries.size() && entries[n.at].first.asObject() == n.key.asObject()) {
      found = &entries[n.at].second;
    } else {
      size_t at = binops->indexOf(op);
      if (at < entries.size()) {
        n.at = at;
        n.key = entries[at].first;
        found = &entries[at].second;
      }
    }
  } else {
    other = binops->get(op);
    found = &other;
  }
  if (found && found->isFunction()) {
    // One of this evaluator's own operators is known again by its identity:
    // the node holds it, which it may, as it holds nothing of a script's.
    const auto* own = static_cast<const Binop*>(found->asObject() == n.found.asObject() ? n.own : nullptr);
    // One Code may be run by another evaluator, and an operator works on the evaluator that made
    // it. One of another owner is therefore called like a foreign function.
    if (own && *own->owner != this) own = nullptr;
    rt::Function& fn = *found->asFunction();
    if (!own && typeid(fn) == typeid(Binop) && *static_cast<Binop&>(fn).owner == this) {
      own = static_cast<const Binop*>(&fn);
      // An operator made by assignOp with a host's function has an fop and a builtin of -1. It is
      // used for this visit but not kept on the node, which would hold that function for as long
      // as the Code.
      if (own->fop.isNull() || own->builtin >= 0) {
        n.found = *found;
        n.own = own;
      }
    }
    if (own) {
      if (own->code == OCompound) {
        // "+=" of numbers into a local, its value a constant or a name (which
        // run nothing that could change the local first): done in place.
        const CodeNode& t = *n.a;
        // A value of any other kind, a call for instance, goes to evalAssignOp, which holds the
        // cell while it runs.
        const CodeNode& v = *n.b;
        if (own->builtin == 0 && t.kind == int32_t(E::EIdent) && t.value.isString() &&
            (v.kind == int32_t(E::EConst) || (v.kind == int32_t(E::EIdent) && v.value.isString())))
          if (VariableCell* cell = findLocal(t)) {
            Value b = val(v);
            Value& a = cell->r;
            if (a.isNumber() && b.isNumber()) {
              // A number holds nothing to let go: the sum is made in its place.
              const double sum = number(a) + number(b);
              new (&a) Value(sum);
              return a;
            }
            // One of the operands is no number here, so the two are joined as text. The cell is
            // held and its value copied, so neither can go away during the call.
            rt::Ref<VariableCell> hold(cell);
            Value made = applyCombine(own->fop, own->builtin, Value(a), b);
            cell->r = made;
            return made;
          }
        return evalAssignOp(own->op, own->fop, own->builtin, t, v);
      }
      const int32_t code = own->code;
      // These take nodes, as the right side may be skipped or the left side is a target.
      if (code == OLor || code == OLand || code == OAssign) return binop(code, n.a, n.b);
      // The others take both operands as values: numbers are worked out here.
      Value a = val(*n.a);
      Value b = val(*n.b);
      if (a.isNumber() && b.isNumber() && plainNumeric(code)) return numericOp(code, number(a), number(b));
      return operate(code, a, b);
    }
    // Another operator function is handed the operand trees.
    Value args[] = {n.tree->params[1], n.tree->params[2]};
    return fn.call(rt::Args(args, 2));
  }
  raiseError(ErrorK::EInvalidOp, op);
}

inline __attribute__((always_inline)) Value Interp::callNode(const CodeNode& n) {
  // Arguments of the usual few live on the stack.
  tidescriptBase::ArgList list(n.list.size());
  // Arguments run before the callee is looked at: in o.f(g()), g is called first and a null o
  // raises only afterwards.
  for (const CodeNode* a : n.list) list.push(val(*a));
  rt::Args args = list.args();
  // Laid out first, because a deferred callee would hide that it is a field, and the call would
  // lose its object.
  const CodeNode& callee = laid(*n.a);
  if (callee.kind == int32_t(E::EField)) {
    Value o = val(*callee.a);
    const std::string& f = callee.text;
    if (o.isNull()) raiseError(ErrorK::EInvalidAccess, Value(f));
    cycles_.trackCall(o, args);
    return fcall(o, f, args);
  }
  Value f = val(callee);
  // The value f keeps the function alive during the call, even if the body assigns something else
  // to the name it came from.
  if (f.isFunction()) {
    rt::Function& fn = *f.asFunction();
    // A function of this evaluator's own runs here without the way round
    // its call; what its body puts where, its body tracks itself.
    if (typeid(fn) == typeid(ScriptFunction) && static_cast<ScriptFunction&>(fn).owner == this)
      return callScript(static_cast<ScriptFunction&>(fn), args);
  }
  cycles_.trackCall(f, args);
  return call(Value(), f, args);
}

Value Interp::evalCode(const CodeNode& n) {
  // Handles the kinds without a step of their own. The kinds that have one are listed too, so that
  // the switch covers all of them.
  switch (E(n.kind)) {
    case E::EConst: return n.value;
    case E::EIdent: return identValue(n);
    case E::EVar: {
      // The initial value is worked out before the name is declared, so var x = x reads the outer
      // x.
      Value init = n.a ? val(*n.a) : Value();
      declare(n.text, std::move(init));
      return Value();
    }
    case E::EParent:
    case E::ECheckType:
    case E::EMeta: return run(*n.a);
    case E::EBlock: return block(n);
    case E::EField: return get(val(*n.a), n.text);
    case E::EBinop: return binopNode(n);
    case E::EUnop:
      switch (n.op) {
        case 0: return Value(!isTrue(val(*n.a)));
        case 1: return Value(0.0 - toFloat(val(*n.a)));  // null gives 0, not -0
        case 2: return increment(*n.a, n.flag, 1);
        case 3: return increment(*n.a, n.flag, -1);
        case 4: return Value(~toInt(val(*n.a)));
        default: raiseError(ErrorK::EInvalidOp, n.value);
      }
    case E::ECall: return callNode(n);
    case E::EIf: return ifNode(n);
    case E::EWhile: whileLoop(*n.a, *n.b); return Value();
    case E::EFor: forLoop(n.text, *n.a, *n.b); return Value();
    case E::EBreak: signal_ = int32_t(StopK::SBreak); return Value();
    case E::EContinue: signal_ = int32_t(StopK::SContinue); return Value();
    case E::EFunction: return makeFunction(n);
    case E::EReturn: return returnNode(n);
    case E::EArray: {
      Value a = val(*n.a);
      Value i = val(*n.b);
      if (isMap(a)) return getMapValue(a, i);
      return readIndex(a, i);
    }
    case E::EArrayDecl: return arrayDecl(n);
    case E::ENew: {
      std::vector<Value> args;
      for (const CodeNode* a : n.list) args.push_back(val(*a));
      return cnew(n.text, rt::Args(args));
    }
    case E::EThrow: raise(val(*n.a));
    case E::ETry: return tryCatch(n);
    case E::EObject: {
      Value o(rt::make<rt::Record>());
      for (const CodeNode::Field& f : n.fields) {
        Value v = val(*f.e);
        cycles_.trackLink(o, v);
        set(o, f.name, v);
      }
      return o;
    }
    case E::ETernary: return isTrue(val(*n.a)) ? run(*n.b) : run(*n.c);
    case E::ESwitch: {
      // The subject is worked out once. Cases are tried in order and their values only as far as
      // the first match, whose expression ends the switch without falling through. The match
      // follows equals, so true matches 1 and "1" does not.
      Value subject = val(*n.a);
      for (const CodeNode::Case& c : n.cases) {
        if (!c.hasValues) continue;
        for (const CodeNode* v : c.values)
          if (equals(val(*v), subject)) return run(*c.expr);
      }
      return n.c ? run(*n.c) : Value();
    }
    case E::EDoWhile: doWhileLoop(*n.a, *n.b); return Value();
  }
  return Value();
}

Value Interp::tryCatch(const CodeNode& n) {
  size_t old = declared.size();
  bool oldTry = inTry;
  // callScript reads this flag when an exception passes through it: if set, it returns to the
  // caller's frame, so that the catch part finds its own names.
  inTry = true;
  Value thrown;
  try {
    Value v = run(*n.a);
    inTry = oldTry;
    // With a signal pending, the loop or call that settles it does the restore.
    if (signal_ < 0) restore(old);
    return v;
  } catch (const Unwind&) {
    inTry = oldTry;
    throw;
  } catch (const rt::Exception& ex) {
    thrown = caughtValue(ex);
  }
  restore(old);
  // Put back before the catch part runs, so an exception thrown there counts as belonging to an
  // outer try, if there is one.
  inTry = oldTry;
  // Declared above the mark, so the restore at the end takes the caught value's name away again.
  declare(n.text, thrown);
  Value v = run(*n.c);
  if (signal_ < 0) restore(old);
  return v;
}

Value Interp::arrayDecl(const CodeNode& n) {
  const std::vector<const CodeNode*>& items = n.list;
  auto isPair = [](const CodeNode* e) {
    const CodeNode& item = laid(*e);
    return item.kind == int32_t(E::EBinop) && item.flag;
  };
  // The first item decides. In [1, 2 => 3] the list is built item by item, and "=>" then fails as
  // an operator the built-in table does not have.
  if (!items.empty() && isPair(items[0])) {
    std::vector<std::pair<Value, Value>> entries;
    // The kind of map depends on all keys, so every pair is worked out before the map is made.
    // Keys that are all texts take the text map, though they pass as objects too; texts mixed with
    // lists give an object map, and an integer beside a text leaves no flag set and raises.
    bool ints = true, strs = true, enums = true, objs = true;
    for (const CodeNode* e : items) {
      if (!isPair(e)) raise(Value("=> expected"));
      const CodeNode& pair = laid(*e);
      Value k = val(*pair.a);
      Value v = val(*pair.b);
      ints = ints && k.isInt();
      strs = strs && k.isString();
      enums = enums && k.isEnum();
      objs = objs && (k.isString() || k.isArray() || k.isRecord() || k.isObject() || k.isClass());
      entries.emplace_back(std::move(k), std::move(v));
    }
    rt::Ref<rt::Map> m;
    if (ints) m = rt::make<rt::IntMap>();
    else if (strs) m = rt::make<rt::StringMap>();
    else if (enums) m = rt::make<rt::EnumValueMap>();
    else if (objs) m = rt::make<rt::ObjectMap>();
    else raise(Value("Inconsistent key types"));
    Value made(m);
    for (auto& [k, v] : entries) {
      cycles_.trackLink(made, v);
      m->set(k, v);
    }
    return made;
  }
  Value made(rt::make<rt::Array>());
  rt::Array& a = *made.asArray();
  a.items.reserve(items.size());
  for (const CodeNode* e : items) {
    Value v = val(*e);
    cycles_.trackLink(made, v);
    a.push(std::move(v));
  }
  return made;
}

// Script functions.

ScriptFunction::ScriptFunction(Interp* owner, const CodeNode& node, Interp::Locals captured)
    : owner(owner), code(node.code), node(node), layout(*node.function), captured(std::move(captured)) {
  // Registered so that the evaluator's destructor can reach every function still alive and clear
  // its owner.
  owner->functions_.insert(this);
}

ScriptFunction::~ScriptFunction() {
  // owner is null once the evaluator is gone, and functions_ with it.
  if (owner) owner->functions_.erase(this);
}

Value ScriptFunction::call(rt::Args args) {
  if (!owner) raiseError(ErrorK::ECustom, Value("The evaluator is gone"));
  return owner->callScript(*this, args);
}

Value Interp::makeFunction(const CodeNode& n) {
  // The captured names share their cells with the frame, so a later assignment to a captured
  // variable is seen on both sides.
  auto f = rt::make<ScriptFunction>(this, n, duplicate(locals()));
  Value fv(f);
  const FunctionLayout& l = *n.function;
  if (l.named) {
    // At the top level a named function becomes a global, which its body finds by name. Deeper
    // down it is a local declared after the capture was taken, so its own cell is added to its
    // captures for the body to call itself. That makes the cycle the destructor clears.
    if (depth == 0) {
      setVar(l.name, fv);
    } else {
      declare(l.name, fv);
      f->captured[l.name] = locals()[l.name];
    }
  }
  return fv;
}

Value Interp::callScript(ScriptFunction& f, rt::Args given) {
  // Held because the body may drop the last other reference to the function, for example by
  // assigning to its name.
  rt::Ref<ScriptFunction> hold(&f);
  const FunctionLayout& l = f.layout;
  size_t n = given.size();
  std::vector<Value> built;
  rt::Args args = given;
  // With as many arguments as names, the given ones are used without a copy.
  if (n != l.names.size()) {
    if (n < l.mandatory) {
      std::string msg = "Invalid number of parameters. Got " + std::to_string(n) + ", required " + std::to_string(l.mandatory);
      if (l.named) msg += " for function '" + l.name + "'";
      raiseError(ErrorK::ECustom, Value(msg));
    }
    // Can't go below zero, as too few arguments have raised above. Optional names are filled from
    // the left while arguments are to spare: for (a, ?b, c) with 1 and 2 given, extra is 0, so a
    // is 1, b null and c 2. Arguments beyond the names are dropped.
    size_t extra = n - l.mandatory;
    size_t pos = 0;
    for (size_t i = 0; i < l.names.size(); ++i) {
      if (!l.opt[i]) {
        built.push_back(pos < n ? given[pos++] : Value());
      } else if (extra > 0) {
        built.push_back(pos < n ? given[pos++] : Value());
        --extra;
      } else {
        built.push_back(Value());
      }
    }
    // args only points into built, which therefore has to live as long as the call.
    args = rt::Args(built);
  }
  // Tested before any frame or counter changes, so the error leaves the caller's state as it was.
  if (depth >= maxDepth) raiseError(ErrorK::ECustom, Value("Stack overflow"));
  // The call runs in the next frame of the stack, an emptied one kept from
  // an earlier call; the caller's stays where it is.
  const size_t place = ++calls_;
  if (place == frames_.size()) frames_.push_back(std::make_unique<Locals>());
  Locals* caller = frame_;
  Locals& frame = *frames_[place];
  frame_ = &frame;
  int32_t oldDepth = depth;
  ++depth;
  // The call's frame reads the captured cells through a link: they are
  // the same cells a copy would hold, without copying them on every call.
  frame.link(&f.captured, rt::Ref<rt::Object>(&f));
  // Each parameter gets a cell of its own, so assigning to it in the body leaves the caller's
  // variable alone.
  for (size_t i = 0; i < l.names.size(); ++i) frame.enter(l.names[i], makeCell(args[i]));
  // Taken after the arguments are entered, so restore undoes only what the body declared.
  size_t old = declared.size();
  const CodeNode& body = *f.node.a;
  Value v;
  try {
    v = exprReturn(body);
  } catch (...) {
    // Caught inside the script, the caller goes on in its own frame; else
    // the run is over and the frame it failed in stays in sight, in the
    // caller's place.
    --calls_;
    // With no try around the call, depth too is left as it was at the failure, for a host to look
    // at; execute resets it.
    if (inTry) {
      depth = oldDepth;
      frame.clear();
    } else {
      *caller = std::move(frame);
    }
    frame_ = caller;
    throw;
  }
  // Has to come before frame_ is switched back, or the names would be restored in the caller's
  // frame.
  restore(old);
  --calls_;
  frame_ = caller;
  for (auto& [name, cell] : frame) recycle(cell);
  frame.clear();
  depth = oldDepth;
  return v;
}

}  // namespace tidescript

namespace tidescript {

namespace {
std::vector<Value> itemsOf(const Value& v) { return v.isArray() ? v.asArray()->items : std::vector<Value>(); }
Value localsValue(const Interp::Locals& l) {
  // The map is made anew but holds the real cells: writing a cell's r reaches the script, while
  // adding a name to the map has no effect until it is set as locals.
  auto m = rt::make<rt::StringMap>();
  for (const auto& [k, cell] : l.flatten()) m->set(Value(k), cell ? Value(cell) : Value());
  return Value(m);
}

// A variable cell or null; anything else is no local.
rt::Ref<VariableCell> cellOf(const Value& v, const char* what) {
  if (v.isNull()) return nullptr;
  if (auto* cell = dynamic_cast<VariableCell*>(v.asObject())) return rt::Ref<VariableCell>(cell);
  throw rt::Exception(std::string(what) + " holds variable cells (or null), not " + v.toString());
}

// The locals a host sets: a string map of names to cells.
void setLocals(Interp& i, const Value& m) {
  auto* map = dynamic_cast<rt::StringMap*>(m.asObject());
  if (!map) throw rt::Exception("locals is a map of names to variable cells");
  // Filled completely before it replaces the locals, so a bad entry throws and leaves them as they
  // were.
  Interp::Locals fresh;
  for (const auto& [k, v] : map->entries()) fresh[k.toString()] = cellOf(v, "locals");
  i.locals() = std::move(fresh);
}

// The declaration stack a host sets: records of a name `n` and the cell it had (`old`).
void setDeclared(Interp& i, const Value& list) {
  if (!list.isNull() && !list.isArray()) throw rt::Exception("declared is a list of records of a name n and its old cell");
  // Swapped in only when every record has been read. A null list empties the stack.
  std::vector<Interp::DeclaredEntry> out;
  for (const Value& e : itemsOf(list)) {
    if (!e.get("n").isString()) throw rt::Exception("declared holds records of a name n and its old cell");
    out.push_back({e.get("n").toString(), cellOf(e.get("old"), "declared")});
  }
  i.declared = std::move(out);
}

Value duplicateMap(const Value& m) {
  auto* map = dynamic_cast<rt::StringMap*>(m.asObject());
  if (!map) throw rt::Exception("duplicate takes a string map");
  return Value(map->copy());
}
}  // namespace

RT_REFLECT(Interp, "tidescript.Interp") {
  using I = Interp;
  // Setting null here or for binops puts in an empty table, so even true and false, or all
  // operators, are missing until resetVariables or initOps runs. The name expr leads to evaluate,
  // as a host needs a pending stop raised and can't settle signal_ itself.
  c.property("variables", [](I& i) { return i.variables; },
             [](I& i, rt::Ref<rt::StringMap> m) { i.variables = m ? m : rt::make<rt::StringMap>(); })
      .property("locals", [](I& i) { return localsValue(i.locals()); }, &setLocals)
      .property("binops", [](I& i) { return i.binops; },
                [](I& i, rt::Ref<rt::StringMap> m) { i.binops = m ? m : rt::make<rt::StringMap>(); })
      .field("depth", &I::depth)
      .field("inTry", &I::inTry)
      .property("declared",
                [](I& i) {
                  // A copy of the stack: changing the list alters nothing until it is set again.
                  std::vector<Value> out;
                  for (const auto& d : i.declared)
                    out.push_back(rt::record({{"n", Value(d.n)}, {"old", d.old ? Value(d.old) : Value()}}));
                  return listOf(std::move(out));
                },
                &setDeclared)
      .field("returnValue", &I::returnValue)
      .field("maxDepth", &I::maxDepth)
      .field("maxSteps", &I::maxSteps)
      .method("execute", [](I& i, Value e) { return i.execute(e); })
      .method("exprReturn", [](I& i, Value e) { return i.exprReturn(e); })
      .method("expr", [](I& i, Value e) { return i.evaluate(e); })
      .method("resetVariables", &I::resetVariables)
      .method("posInfos", &I::posInfos)
      .method("initOps", &I::initOps)
      .method("setVar", [](I& i, std::string n, Value v) { i.setVar(n, v); })
      .method("resolve", [](I& i, std::string n) { return i.resolve(n); })
      .method("duplicate", [](I&, Value m) { return duplicateMap(m); })
      .method("restore", [](I& i, int32_t old) { i.restore(size_t(std::max(0, old))); })
      .method("assign", [](I& i, Value a, Value b) { return i.assign(a, b); })
      .method("assignOp", [](I& i, std::string op, Value f) { i.assignOp(op, f); })
      .method("evalAssignOp", [](I& i, std::string op, Value f, Value a, Value b) { return i.evalAssignOp(op, f, a, b); })
      .method("increment", [](I& i, Value e, bool prefix, int32_t delta) { return i.increment(e, prefix, delta); })
      .method("get", [](I& i, Value o, std::string f) { return i.get(o, f); })
      .method("set", [](I& i, Value o, std::string f, Value v) { return i.set(o, f, v); })
      .method("call", [](I& i, Value o, Value f, Value args) {
        // The arguments are copied into a local vector, since rt::Args only points at them. A
        // value that is no list means no arguments.
        std::vector<Value> a = itemsOf(args);
        return i.call(o, f, rt::Args(a));
      })
      .method("fcall", [](I& i, Value o, std::string f, Value args) {
        std::vector<Value> a = itemsOf(args);
        return i.fcall(o, f, rt::Args(a));
      })
      .method("cnew", [](I& i, std::string cl, Value args) {
        std::vector<Value> a = itemsOf(args);
        return i.cnew(cl, rt::Args(a));
      })
      .staticMethod("isMap", [](Value v) { return Interp::isMap(v); })
      .method("getMapValue", [](I&, Value m, Value k) { return Interp::getMapValue(m, k); })
      .method("setMapValue", [](I&, Value m, Value k, Value v) { Interp::setMapValue(m, k, v); })
      .method("error", [](I& i, Value e, std::optional<bool> r) { i.error(e, r.value_or(false)); })
      .method("rethrow", [](I& i, Value e) { i.rethrow(e); })
      .method("whileLoop", [](I& i, Value c, Value b) { i.whileLoop(c, b); })
      .method("doWhileLoop", [](I& i, Value c, Value b) { i.doWhileLoop(c, b); })
      .method("forLoop", [](I& i, std::string n, Value it, Value b) { i.forLoop(n, it, b); })
      .method("makeIterator", [](I& i, Value v) { return i.makeIterator(v); })
      .constructor<>();
}

}  // namespace tidescript
