/*
 * Converts syntax-tree nodes between their member layout and values of a union that scripts can
 * hold. One table gives, for each kind, the members that hold its arguments, in order; the union's
 * arities, the writing and the reading are all driven by it, so they stay in step. Two switches
 * convert a single argument each way, and child nodes are passed on as node references, not
 * expanded into values of their own.
 */
#include "tidescriptBase/ExprDef.h"

#include "runtime/Array.h"
#include "runtime/Exception.h"
#include "runtime/Record.h"
#include "runtime/Traits.h"
#include "tidescriptBase/Expr.h"

namespace tidescriptBase {

// Defined here and not in the header, where Expr is only forward declared: at this point Ref<Expr>
// sees the complete type.
ExprDef::ExprDef() = default;
ExprDef::ExprDef(ExprKind k) : kind(k) {}
ExprDef::~ExprDef() = default;
ExprDef::ExprDef(const ExprDef&) = default;
ExprDef::ExprDef(ExprDef&&) noexcept = default;
ExprDef& ExprDef::operator=(const ExprDef&) = default;
ExprDef& ExprDef::operator=(ExprDef&&) noexcept = default;

namespace {

// What each argument of a kind is, and where the kind keeps it.
enum class Slot : uint8_t { Name, Alt, Flag, A, B, C, List, Type, Args, Fields, Cases, Strings, Any, Constant, Flags };

// A slot's position is the position of the constructor argument, and the number of slots is the
// constructor's arity.
struct KindInfo {
  const char* name;
  std::vector<Slot> slots;
};

// Indexed by the number of the ExprKind, so a new kind takes the same place here and in the enum.
// No kind may list two slots that share a member, or the second one read would overwrite the
// first; Flag and Flags both use d.flag.
const std::vector<KindInfo>& kinds() {
  using S = Slot;
  static const std::vector<KindInfo> k = {
      {"EConst", {S::Constant}},
      {"EIdent", {S::Name, S::Flag}},
      {"EVar", {S::Name, S::Type, S::A, S::Any}},
      {"EFinal", {S::Name, S::Type, S::A}},
      {"EParent", {S::A}},
      {"EBlock", {S::List}},
      {"EField", {S::A, S::Name}},
      {"EBinop", {S::Name, S::A, S::B}},
      {"ESwitchBinop", {S::A, S::B, S::C}},
      {"EUnop", {S::Name, S::Flag, S::A}},
      {"ECall", {S::A, S::List}},
      {"EIf", {S::A, S::B, S::C}},
      {"EWhile", {S::A, S::B}},
      {"EFor", {S::Name, S::A, S::B}},
      {"ECoalesce", {S::A, S::B, S::Flag}},
      {"ESafeNavigator", {S::A, S::Name}},
      {"EBreak", {}},
      {"EContinue", {}},
      {"EFunction", {S::Args, S::A, S::Alt, S::Type, S::Flags}},
      {"EReturn", {S::A}},
      {"EArray", {S::A, S::B}},
      {"EArrayDecl", {S::List}},
      {"ENew", {S::Name, S::List, S::Strings}},
      {"EThrow", {S::A}},
      {"ETry", {S::A, S::Name, S::Type, S::B}},
      {"EObject", {S::Fields}},
      {"ETernary", {S::A, S::B, S::C}},
      {"ESwitch", {S::A, S::Cases, S::B}},
      {"EDoWhile", {S::A, S::B}},
      {"EUsing", {S::Any, S::Name}},
      {"EImport", {S::Any, S::Name, S::Alt}},
      {"EPackage", {S::Name}},
      {"EMeta", {S::Name, S::List, S::A}},
      {"ECheckType", {S::A, S::Type}},
  };
  return k;
}

// A new array is made at each call, so a script that pushes to it does not change the node; the
// elements are still the tree's own nodes.
rt::Value nodeList(const std::vector<rt::Ref<Expr>>& list) {
  auto a = rt::make<rt::Array>();
  a->items.reserve(list.size());
  for (const auto& e : list) a->push(rt::Value(e));
  return rt::Value(a);
}

// Anything but an array gives an empty list, so a list given as null comes back from nodeList as
// an empty array.
std::vector<rt::Ref<Expr>> nodesOf(const rt::Value& v) {
  std::vector<rt::Ref<Expr>> out;
  if (v.isArray())
    for (const rt::Value& e : v.asArray()->items) out.push_back(rt::fromValue<rt::Ref<Expr>>(e));
  return out;
}

rt::Ref<Expr> nodeOf(const rt::Value& v) { return rt::fromValue<rt::Ref<Expr>>(v); }

rt::Value toSlot(const ExprDef& d, Slot s) {
  switch (s) {
    case Slot::Name: return rt::Value(d.name);
    // hasAlt keeps an absent name, written as null, apart from an empty one, written as "".
    case Slot::Alt: return d.hasAlt ? rt::Value(d.alt) : rt::Value();
    case Slot::Flag: return rt::Value(d.flag);
    case Slot::A: return rt::Value(d.a);
    case Slot::B: return rt::Value(d.b);
    case Slot::C: return rt::Value(d.c);
    case Slot::List: return nodeList(d.list);
    case Slot::Type: return CType::toValue(d.type.get());
    case Slot::Args: {
      auto a = rt::make<rt::Array>();
      for (const Argument& arg : d.args) a->push(argumentToValue(arg));
      return rt::Value(a);
    }
    case Slot::Fields: {
      auto a = rt::make<rt::Array>();
      for (const ObjectField& f : d.fields) a->push(rt::record({{"name", rt::Value(f.name)}, {"e", rt::Value(f.e)}}));
      return rt::Value(a);
    }
    case Slot::Cases: {
      auto a = rt::make<rt::Array>();
      for (const SwitchCase& c : d.cases)
        a->push(rt::record({{"values", nodeList(c.values)}, {"expr", rt::Value(c.expr)}, {"ifExpr", rt::Value(c.ifExpr)}}));
      return rt::Value(a);
    }
    case Slot::Strings: return rt::toValue(d.strings);
    case Slot::Any: return d.any;
    case Slot::Constant: return d.constant.toValue();
    // Three states are kept apart: null when flag is clear, a record with v false when only flag
    // is set, and a record with v true when declV is set as well.
    case Slot::Flags: return d.flag ? rt::record({{"v", rt::Value(d.declV)}}) : rt::Value();
  }
  return rt::Value();
}

// Expects a freshly built d: Args, Fields and Cases append to what is there, and leave it as it is
// when the value is not an array.
void fromSlot(ExprDef& d, Slot s, const rt::Value& v) {
  switch (s) {
    // Unlike Alt, a null name is not remembered as such: it becomes "" and is written back as "".
    case Slot::Name: d.name = v.isNull() ? std::string() : v.toString(); break;
    case Slot::Alt:
      d.hasAlt = !v.isNull();
      d.alt = d.hasAlt ? v.toString() : std::string();
      break;
    // Only a boolean true sets the flag; null, numbers and strings count as false and raise
    // nothing.
    case Slot::Flag: d.flag = v.isBool() && v.asBool(); break;
    case Slot::A: d.a = nodeOf(v); break;
    case Slot::B: d.b = nodeOf(v); break;
    case Slot::C: d.c = nodeOf(v); break;
    case Slot::List: d.list = nodesOf(v); break;
    case Slot::Type: d.type = CType::fromValue(v); break;
    case Slot::Args:
      if (v.isArray())
        for (const rt::Value& a : v.asArray()->items) d.args.push_back(argumentFromValue(a));
      break;
    case Slot::Fields:
      if (v.isArray())
        for (const rt::Value& f : v.asArray()->items) d.fields.push_back({f.get("name").toString(), nodeOf(f.get("e"))});
      break;
    case Slot::Cases:
      if (v.isArray())
        for (const rt::Value& c : v.asArray()->items)
          d.cases.push_back({nodesOf(c.get("values")), nodeOf(c.get("expr")), nodeOf(c.get("ifExpr"))});
      break;
    case Slot::Strings: d.strings = rt::fromValue<std::vector<std::string>>(v); break;
    case Slot::Any: d.any = v; break;
    case Slot::Constant: d.constant = Const::fromValue(v); break;
    case Slot::Flags:
      d.flag = !v.isNull();
      // v is looked up only when a record was given; null leaves both members false.
      d.declV = d.flag && v.get("v").toBool();
      break;
  }
}

}  // namespace

const char* ExprDef::kindName(ExprKind k) noexcept { return kinds()[size_t(k)].name; }

// The arity is the slot count, so EUnop with Name, Flag and A gets 3. A change to a kind's slots
// therefore changes the constructor that scripts see.
rt::EnumInfo& ExprDef::info() {
  static rt::EnumInfo* e = [] {
    std::vector<std::pair<std::string, int32_t>> ctors;
    for (const KindInfo& k : kinds()) ctors.emplace_back(k.name, int32_t(k.slots.size()));
    return new rt::EnumInfo("tidescriptBase.ExprDef", std::move(ctors));
  }();
  return *e;
}

// The node for x + y, with "+" in name and its operands in a and b, follows the slots Name, A, B
// and gives EBinop("+", x, y).
rt::Value ExprDef::toValue() const {
  const KindInfo& k = kinds()[size_t(kind)];
  std::vector<rt::Value> params;
  params.reserve(k.slots.size());
  for (Slot s : k.slots) params.push_back(toSlot(*this, s));
  return rt::Value(info().create(int32_t(kind), std::move(params)));
}

ExprDef ExprDef::fromValue(const rt::Value& v) {
  if (!v.isEnum() || v.asEnum()->enumInfo != &info()) throw rt::Exception("Not a tidescriptBase.ExprDef: " + v.toString());
  const rt::EnumValue& e = *v.asEnum();
  // The index is a valid ExprKind because the check above ties the value to this union, whose
  // constructors come from the same table.
  ExprDef d(ExprKind(e.index));
  const KindInfo& k = kinds()[size_t(e.index)];
  // Members that the kind has no slot for keep their defaults, so nothing of another kind is
  // carried along.
  for (size_t i = 0; i < k.slots.size(); ++i) fromSlot(d, k.slots[i], e.params[i]);
  return d;
}

// Unset fields are left out of the record instead of being written as null. The exception is t,
// which is written whenever hasT is set, even if the type is null.
rt::Value argumentToValue(const Argument& a) {
  auto r = rt::make<rt::Record>();
  r->set("name", rt::Value(a.name));
  if (a.hasT) r->set("t", CType::toValue(a.t.get()));
  if (a.opt) r->set("opt", rt::Value(true));
  if (a.value) r->set("value", rt::Value(a.value));
  return rt::Value(r);
}

Argument argumentFromValue(const rt::Value& v) {
  Argument a;
  a.name = v.get("name").toString();
  // Testing for the field itself keeps a t that holds null apart from no t at all, so hasT
  // survives the trip through a record.
  if (v.isRecord() && v.asRecord()->has("t")) {
    a.hasT = true;
    a.t = CType::fromValue(v.get("t"));
  }
  // An opt of false reads like a missing one, and argumentToValue then leaves the field out.
  a.opt = v.get("opt").isBool() && v.get("opt").asBool();
  a.value = rt::fromValue<rt::Ref<Expr>>(v.get("value"));
  return a;
}

}  // namespace tidescriptBase
