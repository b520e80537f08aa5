/*
 * Finds a member of a script value by name, then reads, writes or calls it. Records have their own
 * path for reads and writes, and strings for reads and calls; for other values classFor gives a
 * class and tells whether its statics are meant. fill then looks the name up and stores the
 * outcome in the caller's MemberCache, from which get, set and call work. The cache is checked
 * against the class and the statics flag but not against the name, so one cache must serve one
 * name only.
 */
#include "tidescriptBase/Members.h"

#include "runtime/Enum.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptView.h"
#include "runtime/std/Type.h"
#include "tidescriptBase/StringMembers.h"

namespace tidescriptBase {

rt::Value Members::classOrEnum(const std::string& name, bool enums) {
  if (rt::ClassInfo* c = rt::Type::scriptClass(name)) return rt::Value(c);
  if (enums)
    if (rt::EnumInfo* e = rt::Type::scriptEnum(name)) return rt::Value(static_cast<rt::Object*>(e));
  return rt::Value();
}

// A kind not listed gives null and leaves `statics` untouched, which is why the callers set it to
// false first. A class value answers for the statics of the class it stands for, an object for the
// instance members of its own class.
const rt::ClassInfo* Members::classFor(const rt::Value& o, bool& statics) noexcept {
  switch (o.kind()) {
    case rt::Kind::Class:
      statics = true;
      return o.asClass();
    case rt::Kind::Object:
    case rt::Kind::Array:
    case rt::Kind::Bytes:
    case rt::Kind::Function:
    case rt::Kind::Enum:
      statics = false;
      return &o.asObject()->classInfo();
    default: return nullptr;
  }
}

// A property wins over a method, and at most one of the two is set. A name that is not found is
// remembered too: cls is set with both pointers null, so the next access skips the lookup.
void Members::fill(MemberCache& c, const rt::ClassInfo* cls, bool statics, std::string_view name) {
  c.cls = cls;
  c.statics = statics;
  c.prop = cls->findProperty(name);
  // Asking a class value for an instance property ends here: isStatic is false, statics is true,
  // the property is dropped and the search goes on to the methods.
  if (c.prop && c.prop->isStatic != statics) c.prop = nullptr;
  c.method = c.prop ? nullptr : cls->findMethod(name);
  if (c.method && c.method->isStatic != statics) c.method = nullptr;
  // Scripts see the registry through the mods' view: a member it hides is not there.
  c.access = c.prop ? rt::ScriptView::of(*c.prop) : c.method ? rt::ScriptView::of(*c.method) : rt::ScriptAccess::Full;
  // Hidden and absent members both end with null pointers; this flag tells them apart, so that set
  // and call can refuse by name where get just gives null.
  c.refused = c.access == rt::ScriptAccess::Hidden;
  if (c.refused) c.prop = nullptr, c.method = nullptr;
}

// Whether the entry's member may be used on `self` (an own-mod member on another
// mod's object may not, nor a screen's method on a screen never opened).
static bool reached(const MemberCache& c, const rt::Object* self) noexcept {
  return rt::ScriptView::reaches(c.access, self);
}

// A call or a write of a member kept from mods' scripts fails naming it (a read gives null).
[[noreturn]] static void refuse(const MemberCache& c, std::string_view name, const rt::Object* self) {
  rt::ScriptView::refuseCall(*c.cls, name, c.access, self);
}

// Gives false when the enumeration has no constructor of that name. One without parameters reads
// as its ready instance, one with parameters as a function that builds a value from its arguments.
bool Members::enumMember(const rt::Value& o, std::string_view name, rt::Value& out) {
  auto* e = static_cast<rt::EnumInfo*>(o.asObject());
  int32_t i = e->indexOf(name);
  if (i < 0) return false;
  if (e->ctors[size_t(i)].arity == 0) {
    out = rt::Value(e->ctors[size_t(i)].instance);
  } else {
    rt::EnumInfo* info = e;
    out = rt::Value(rt::fn([info, i](rt::Args a) {
      return rt::Value(info->create(i, std::vector<rt::Value>(a.begin(), a.end())));
    }, std::string(name)));
  }
  return true;
}

rt::Value Members::get(const rt::Value& o, std::string_view name) {
  MemberCache c;
  // The cache lasts for this one read, so the name is looked up on every call; repeated accesses
  // should use the overload that takes a cache.
  return get(o, name, c);
}

rt::Value Members::get(const rt::Value& o, std::string_view name, MemberCache& cache, bool methods) {
  if (o.isRecord()) return o.asRecord()->get(name);
  if (o.isString()) return StringMembers::get(o, name);
  bool statics = false;
  const rt::ClassInfo* cls = classFor(o, statics);
  if (!cls) return rt::Value();
  // Enumerations share this one class, so a cache checked by class could not tell a constructor of
  // one from that of another. Constructors are therefore looked up each time, ahead of the members
  // of EnumInfo itself.
  if (cls == &rt::EnumInfo::staticClass()) {
    rt::Value ctor;
    if (enumMember(o, name, ctor)) return ctor;
  }
  if (cache.cls != cls || cache.statics != statics) fill(cache, cls, statics, name);
  rt::Object* self = statics ? nullptr : o.asObject();
  // Tested on each access and not cached, because the answer depends on the object as well as on
  // its class.
  if (!reached(cache, self)) return rt::Value();
  if (cache.prop) return cache.prop->get(self);
  // The bound method carries its object, so the value can be called later without it; for a static
  // the object is null.
  if (cache.method && methods) return rt::Value(rt::make<rt::BoundMethod>(rt::Ref<rt::Object>(self), cache.method));
  return rt::Value();
}

void Members::set(const rt::Value& o, std::string_view name, const rt::Value& v, MemberCache& cache) {
  if (o.isRecord()) return o.asRecord()->set(name, v);
  bool statics = false;
  const rt::ClassInfo* cls = classFor(o, statics);
  if (cls) {
    if (cache.cls != cls || cache.statics != statics) fill(cache, cls, statics, name);
    if (cache.refused || !reached(cache, statics ? nullptr : o.asObject()))
      refuse(cache, name, statics ? nullptr : o.asObject());
    if (cache.prop) {
      rt::Object* self = statics ? nullptr : o.asObject();
      // Full access needs no further test; any other level is checked against this property and
      // object before the value is stored.
      if (cache.access != rt::ScriptAccess::Full) rt::ScriptView::checkWrite(*cache.prop, self);
      return cache.prop->set(self, v);
    }
  }
  rt::reflect::setProperty(o, name, v);  // the runtime's failure for a value without that member
}

rt::Value Members::call(const rt::Value& o, std::string_view name, rt::Args args, MemberCache& cache) {
  if (o.isString()) {
    rt::Value out;
    if (StringMembers::call(o.asString(), name, args, out)) return out;
    // A string method that is not found becomes a call of null, which throws "Null Function
    // Pointer".
    return callValue(rt::Value(), args);
  }
  bool statics = false;
  const rt::ClassInfo* cls = classFor(o, statics);
  // An enumeration's constructors are not methods of its class, so they skip this block and go
  // through get below, which returns the function to call.
  if (cls && cls != &rt::EnumInfo::staticClass()) {
    if (cache.cls != cls || cache.statics != statics) fill(cache, cls, statics, name);
    if (cache.refused || !reached(cache, statics ? nullptr : o.asObject()))
      refuse(cache, name, statics ? nullptr : o.asObject());
    // Calling the method record directly saves making a BoundMethod for each call.
    if (cache.method) return cache.method->call(statics ? nullptr : o.asObject(), args);
  }
  // Reached by records, enumerations and properties that hold a function. For a missing member get
  // gives null, and callValue throws.
  return callValue(get(o, name, cache), args);
}

rt::Value Members::callValue(const rt::Value& fn, rt::Args args) {
  if (fn.isFunction()) return fn.asFunction()->call(args);
  if (fn.isNull()) throw rt::Exception("Null Function Pointer");
  throw rt::Exception(fn.toString() + " is not a function");
}

}  // namespace tidescriptBase
