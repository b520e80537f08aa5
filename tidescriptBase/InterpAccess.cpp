// Field access, object creation, the "is" test, map elements and the
// string extensions: how a running script reaches the objects of the system.
#include <cstring>
#include <memory>

#include "runtime/Array.h"
#include "runtime/Enum.h"
#include "runtime/Exception.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "runtime/ds/Map.h"
#include "tidescriptBase/ArgList.h"
#include "tidescriptBase/BaseTypes.h"
#include "tidescriptBase/Error.h"
#include "tidescriptBase/Interp.h"
#include "tidescriptBase/Members.h"
#include "tidescriptBase/Printer.h"
#include "tidescriptBase/StringFunctionTools.h"
#include "tidescriptBase/ValueRules.h"

namespace tidescriptBase {


// o.f for a value that is not null: a string extension when they are on, else the member.
rt::Value Interp::member(const rt::Value& o, const std::string& f, MemberCache& cache) {
  // A record that lacks the field reads as null here and raises no error.
  if (o.isRecord()) {
    const rt::Value* v = recordField(*o.asRecord(), f, cache);
    return v ? *v : rt::Value();
  }
  if (usingStringTools && o.isString()) {
    // Extensions are looked up before real members, so one with the same name hides the member. A
    // null answer means there is no such extension, and the lookup goes on to Members::get.
    rt::Value ext = StringFunctionTools::getStringToolsFunction(f);
    if (!ext.isNull()) return ext;
  }
  return Members::get(o, f, cache);
}

rt::Value Interp::get(const rt::Value& o, const std::string& f) {
  if (o.isNull()) return error(ErrorDef::make(ErrorDef::EInvalidAccess, f));
  // The cache lives for this one call only. Reads by a script node go through evalField, which
  // hands over the cache kept in the node.
  MemberCache c;
  return member(o, f, c);
}

rt::Value Interp::set(const rt::Value& o, const std::string& f, const rt::Value& v) {
  MemberCache c;
  return setField(o, f, v, c);
}

// Gives back v on each path, even after the null error, so an assignment has the assigned value as
// its result.
rt::Value Interp::setField(const rt::Value& o, const std::string& f, const rt::Value& v, MemberCache& cache) {
  if (o.isNull()) {
    error(ErrorDef::make(ErrorDef::EInvalidAccess, f));
    return v;
  }
  // When writeRecordField reports the write done, link tracking and byte counting below are
  // skipped. They run just for record writes it declines and for objects that are not records.
  if (o.isRecord() && writeRecordField(o, f, v, cache)) return v;
  cycles_.trackLink(o, v);
  if (!o.isRecord()) {
    Members::set(o, f, v, cache);
    return v;
  }
  // Must be measured before Members::set, because countNative takes it as the size to compare
  // from.
  const size_t before = inPlaceBytes(o);  // a new field grows the record
  Members::set(o, f, v, cache);
  countNative(before, o, {}, rt::Value());
  return v;
}

// The error names the source text of the null object's expression, whereas get names the field.
rt::Value Interp::nullObject(const Expr* object) {
  return error(ErrorDef::make(ErrorDef::EInvalidAccess, Printer::toString(object)));
}

inline __attribute__((always_inline)) rt::Value Interp::evalField(Expr* e) {
  checkStack();
  const ExprDef& d = e->def;
  TS_EVAL(o, d.a.get());
  if (o.isRecord()) {
    const rt::Value* v = recordField(*o.asRecord(), d.name, e->cache.member);
    return v ? *v : rt::Value();
  }
  // member expects a value that is not null, so null has to be caught before it is called.
  if (o.isNull()) return nullObject(d.a.get());
  return member(o, d.name, e->cache.member);
}

rt::Value Interp::walkField(Interp& in, Expr* e) {
  in.curExpr_ = e;
  return in.evalField(e);
}

// The string itself becomes the first argument: with extensions on, "ab".f(1) calls f("ab", 1).
rt::Value Interp::stringToolsFunction(const rt::Value& o, const std::string& f, const rt::Args* args) {
  if (!o.isString() || !usingStringTools) return rt::Value();
  rt::Value ext = StringFunctionTools::getStringToolsFunction(f);
  if (ext.isNull()) return rt::Value();
  std::vector<rt::Value> list = {o};
  if (args && args->size() == 1) {
    list.push_back((*args)[0]);
  } else if (args && args->size() > 1) {
    // With two or more arguments each one is turned into a string, so f(1, 2) on "ab" passes "ab",
    // "1", "2". A single argument keeps its type.
    for (const rt::Value& a : *args) list.emplace_back(a.toString());
  }
  return Members::callValue(ext, rt::Args(list));
}

rt::Value Interp::fcall(const rt::Value& o, const std::string& f, rt::Args args) {
  // Taken before the call, since the call may change o or the arguments in place.
  const size_t before = inPlaceBefore(o, args);
  rt::Value r = stringToolsFunction(o, f, &args);
  if (r.isNull()) r = call(o, get(o, f), args);
  countNative(before, o, args, r);
  return r;
}

// The object is ignored: only the function value and the arguments are passed on.
rt::Value Interp::call(const rt::Value&, const rt::Value& fn, rt::Args args) { return Members::callValue(fn, args); }

rt::Value Interp::cnew(const std::string& cl, rt::Args args) {
  rt::Value c = resolve(cl);
  // What resolve finds under the name wins over a class or enum of that name.
  if (c.isNull()) c = Members::classOrEnum(cl, false);
  if (c.isNull()) return error(ErrorDef::make(ErrorDef::EInvalidAccess, cl));
  if (!c.isClass()) throw rt::Exception(cl + " is not a class");
  rt::Value made = rt::reflect::createInstance(*c.asClass(), args);
  countNative(0, rt::Value(), {}, made);
  return made;
}

// Arguments are evaluated before the class is looked up, so their side effects happen even when
// the name turns out to be unknown.
rt::Value Interp::evalNew(Expr* e) {
  const ExprDef& d = e->def;
  ArgList args(d.list.size());
  for (const auto& a : d.list) {
    args.push(eval(a.get()));
    // A pending stop leaves the remaining arguments unevaluated and creates nothing.
    if (pending_ != Stop::None) return rt::Value();
  }
  BindingData* b = localOf(e, d.name);
  // A local hides a global of the same name even when it holds null; the lookup then goes straight
  // to classOrEnum.
  rt::Value c = b ? b->r : global(e, d.name);
  if (c.isNull()) c = Members::classOrEnum(d.name, false);
  if (c.isNull()) return error(ErrorDef::make(ErrorDef::EInvalidAccess, d.name));
  if (!c.isClass()) throw rt::Exception(d.name + " is not a class");
  rt::Value made = rt::reflect::createInstance(*c.asClass(), args.args());
  countNative(0, rt::Value(), {}, made);
  return made;
}

bool Interp::checkIs(Expr* e1, Expr* e2) {
  if (!e1 || !e2) return false;
  rt::Value obj = eval(e1);
  if (pending_ != Stop::None) return false;
  rt::Value cls = eval(e2);
  if (pending_ != Stop::None || obj.isNull() || cls.isNull()) return false;
  // "Class" and "Map" are matched by the identifier as written, but only after it has evaluated to
  // something other than null.
  if (e2->is(ExprKind::EIdent) && e2->def.name == "Class") return obj.isClass();
  if (e2->is(ExprKind::EIdent) && e2->def.name == "Map") return isMap(obj);
  if (cls.isClass()) return BaseTypes::isInstance(obj, *cls.asClass());
  // An enum on the right is an object whose class is exactly EnumInfo, which is what makes the
  // cast valid. The value matches when it points to that same EnumInfo.
  if (rt::Object* o = cls.asObject())
    if (&o->classInfo() == &rt::EnumInfo::staticClass())
      return obj.isEnum() && obj.asEnum()->enumInfo == static_cast<rt::EnumInfo*>(o);
  return false;
}

bool Interp::isMap(const rt::Value& v) { return v.isObject() && v.asObject()->as<rt::Map>() != nullptr; }

rt::Value Interp::getMapValue(const rt::Value& m, const rt::Value& k) {
  // The static_cast below checks nothing, so the type has to be tested first.
  if (!isMap(m)) throw rt::Exception("Invalid Cast");
  return static_cast<rt::Map*>(m.asObject())->get(k);
}

void Interp::setMapValue(const rt::Value& m, const rt::Value& k, const rt::Value& v) {
  if (!isMap(m)) throw rt::Exception("Invalid Cast");
  static_cast<rt::Map*>(m.asObject())->set(k, v);
}

rt::Value Interp::elementRead(const rt::Value& c, const rt::Value& i) {
  if (c.isArray()) {
    int32_t k = ValueRules::toInt(i);
    // A negative index gives null. Without this test, -1 cast to size_t would become a huge index.
    return k < 0 ? rt::Value() : c.asArray()->get(size_t(k));
  }
  if (isMap(c)) return getMapValue(c, i);
  if (c.isNull()) throw rt::NullReference();
  return rt::Value();
}

// Writing to null throws, while a value that is neither array nor map ignores the write.
void Interp::elementWrite(const rt::Value& c, const rt::Value& i, const rt::Value& v) {
  cycles_.trackLink(c, v);
  if (c.isArray()) {
    int32_t k = ValueRules::toInt(i);
    if (k < 0) return;
    rt::Array& a = *c.asArray();
    // The limit applies only to growth: an index already inside the array is never refused, and
    // the highest index growth can reach is kMaxArrayItems - 1.
    if (size_t(k) >= a.size() && size_t(k) >= kMaxArrayItems)
      refuseGrowth("Array too long: item " + std::to_string(k) + " is past the limit of " +
                   std::to_string(kMaxArrayItems));
    if (size_t(k) >= a.size()) {
      // Counts the slots added, gap included: writing item 5 of an array of 3 adds 5 + 1 - 3 = 3
      // values.
      const size_t bytes = (size_t(k) + 1 - a.size()) * sizeof(rt::Value);
      grow(bytes, bytes);
    }
    a.set(size_t(k), v);
    return;
  }
  if (isMap(c)) {
    const size_t before = inPlaceBytes(c);
    setMapValue(c, i, v);
    countNative(before, c, {}, rt::Value());
    return;
  }
  if (c.isNull()) throw rt::NullReference();
}

// The index is evaluated even when the container is null; elementRead throws only afterwards.
rt::Value Interp::evalArrayRead(Expr* e) {
  TS_EVAL(c, e->def.a.get());
  TS_EVAL(i, e->def.b.get());
  return elementRead(c, i);
}

}  // namespace tidescriptBase
