/*
 * Sorts a value before acting on a name: records go straight to their own fields, while other
 * values become a class table plus an object pointer. Look-ups on that pair pass through findProp
 * and findMeth, which ask ScriptView whether the running code may reach the member. A hidden
 * member comes back as a null pointer, just as a missing one does, though a call may first raise a
 * more exact refusal. Reading, writing, calling and path walking share these helpers.
 */
#include "runtime/Reflect.h"

#include "runtime/Array.h"
#include "runtime/Bytes.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/Record.h"
#include "runtime/ScriptView.h"

namespace rt::reflect {

namespace {

// The class whose tables describe a value's members, and the object to pass.
struct Target {
  const ClassInfo* cls = nullptr;
  Object* self = nullptr;
  // Has to equal the member's isStatic for a look-up to succeed, so an instance does not reach
  // statics, nor a class value instance members.
  bool statics = false;
};

Target targetOf(const Value& v) {
  switch (v.kind()) {
    case Kind::Object:
    case Kind::Array:
    case Kind::Bytes:
    case Kind::Function:
    case Kind::Enum:
      return {&v.asObject()->classInfo(), v.asObject(), false};
    case Kind::Class:
      return {v.asClass(), nullptr, true};
    default:
      // With a null cls both look-ups fail at once, so the kinds not listed above need no checks
      // of their own.
      return {};
  }
}

// Unless the program's own code said it is the one asking, the members mods
// may not reach are not there.
const PropertyInfo* findProp(const Target& t, std::string_view name) {
  if (!t.cls) return nullptr;
  const PropertyInfo* p = t.cls->findProperty(name);
  if (!p || p->isStatic != t.statics) return nullptr;
  // The object matters as well as the member: an own-mod property can be found on one object and
  // be absent on another.
  return ScriptView::trusted() || ScriptView::mayRead(*p, t.self) ? p : nullptr;
}

// A call (`tell`) of a screen's method on a screen never opened, or of an
// object's on one destroyed, says why it is refused.
const MethodInfo* findMeth(const Target& t, std::string_view name, bool tell = false) {
  if (!t.cls) return nullptr;
  const MethodInfo* m = t.cls->findMethod(name);
  if (!m || m->isStatic != t.statics) return nullptr;
  if (ScriptView::trusted() || ScriptView::mayCall(*m, t.self)) return m;
  // Only a method that opens with its screen or needs a live object raises here; other refusals
  // return null, and callMethod then reports no such method.
  if (const ScriptAccess a = ScriptView::of(*m); tell && (a == ScriptAccess::Opened || a == ScriptAccess::Alive))
    ScriptView::refuseCall(*t.cls, name, a, t.self);
  return nullptr;
}

std::vector<std::string> reachable(const ClassInfo& c, std::vector<std::string> names, bool statics, Object* self) {
  if (ScriptView::trusted()) return names;
  std::erase_if(names, [&](const std::string& n) { return !findProp(Target{&c, self, statics}, n); });
  return names;
}

std::string describe(const Value& v) {
  if (v.isClass()) return v.asClass()->name;
  if (ClassInfo* c = classOf(v)) return c->name;
  return kindName(v.kind());
}

Value read(const Value& target, std::string_view name, bool accessor) {
  if (target.isRecord()) return target.asRecord()->get(name);
  if (target.isString() && name == "length") return Value(int32_t(target.asString().size()));
  Target t = targetOf(target);
  if (const PropertyInfo* p = findProp(t, name)) return p->get(t.self, accessor);
  // The bound method holds a Ref to the object, so the function value keeps it alive; for a class
  // value that Ref is null. Without `tell`, a refused method simply reads as null.
  if (const MethodInfo* m = findMeth(t, name)) return Value(make<BoundMethod>(Ref<Object>(t.self), m));
  return Value();
}

void write(const Value& target, std::string_view name, const Value& v, bool accessor) {
  if (target.isRecord()) return target.asRecord()->set(name, v);
  // Reads let null through and give null back, but a write to null has to fail, and does so before
  // describe is needed.
  if (target.isNull()) throw NullReference();
  Target t = targetOf(target);
  if (const PropertyInfo* p = findProp(t, name)) {
    // findProp only proves that the property may be read. A read-only one gets this far and is
    // stopped here, before its setter can run.
    if (!ScriptView::trusted()) ScriptView::checkWrite(*p, t.self);
    return p->set(t.self, v, accessor);
  }
  raise(describe(target) + " has no field " + std::string(name));
}

}  // namespace

Value getProperty(const Value& target, std::string_view name) { return read(target, name, true); }
Value getField(const Value& target, std::string_view name) { return read(target, name, false); }
void setProperty(const Value& target, std::string_view name, const Value& v) { write(target, name, v, true); }
void setField(const Value& target, std::string_view name, const Value& v) { write(target, name, v, false); }

bool hasField(const Value& target, std::string_view name) {
  if (target.isRecord()) return target.asRecord()->has(name);
  Target t = targetOf(target);
  return findProp(t, name) != nullptr;
}

bool deleteField(const Value& target, std::string_view name) {
  return target.isRecord() && target.asRecord()->remove(name);
}

std::vector<std::string> fields(const Value& target) {
  if (target.isRecord()) return target.asRecord()->keys();
  if (target.isClass()) return reachable(*target.asClass(), target.asClass()->staticFields(), true, nullptr);
  if (target.isObject()) {
    const ClassInfo& c = target.asObject()->classInfo();
    return reachable(c, c.instanceFields(), false, target.asObject());
  }
  return {};
}

Value call(const Value& function, Args args) {
  if (function.isFunction()) return function.asFunction()->call(args);
  if (function.isNull()) throw NullReference();
  raise(describe(function) + " is not a function");
}

Value callMethod(const Value& target, std::string_view name, Args args) {
  if (target.isNull()) throw NullReference();
  if (target.isRecord()) {
    const Value* f = target.asRecord()->getPtr(name);
    if (f && f->isFunction()) return f->asFunction()->call(args);
    raise("Object has no method " + std::string(name));
  }
  Target t = targetOf(target);
  // Methods come before properties here, the reverse of read, so a method wins over a field of the
  // same name when called.
  if (const MethodInfo* m = findMeth(t, name, true)) return m->call(t.self, args);
  // A field that holds a function value (replaceable behaviours).
  if (const PropertyInfo* p = findProp(t, name)) {
    Value f = p->get(t.self);
    if (f.isFunction()) return f.asFunction()->call(args);
  }
  raise(describe(target) + " has no method " + std::string(name));
}

Value getPath(const Value& root, std::string_view path) {
  Value cur = root;
  size_t start = 0;
  // For "camera.scroll.x" the dots are at 6 and 13: start goes 0, 7, 14, and the parts are
  // "camera", "scroll" and "x". The last part finds no dot and returns.
  while (true) {
    size_t dot = path.find('.', start);
    std::string_view part = path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    cur = getProperty(cur, part);
    if (dot == std::string_view::npos) return cur;
    // A null midway ends the walk, so a broken path gives the same null as a missing last field.
    if (cur.isNull()) return cur;
    start = dot + 1;
  }
}

void setPath(const Value& root, std::string_view path, const Value& v) {
  size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return setProperty(root, path, v);
  // "camera.scroll.x" splits at 13: "camera.scroll" is read, then "x" is set on it. Missing
  // parents are not created; a null one makes the write throw NullReference.
  Value parent = getPath(root, path.substr(0, dot));
  setProperty(parent, path.substr(dot + 1), v);
}

ClassInfo* classOf(const Value& v) noexcept {
  switch (v.kind()) {
    case Kind::Object:
    case Kind::Array:
    case Kind::Bytes:
      return &v.asObject()->classInfo();
    default:
      return nullptr;
  }
}

std::string typeName(const Value& v) {
  switch (v.kind()) {
    case Kind::Object:
    case Kind::Array:
    case Kind::Bytes:
      return v.asObject()->classInfo().name;
    case Kind::String: return "String";
    case Kind::Enum: return v.asEnum()->enumInfo->name;
    default: return kindName(v.kind());
  }
}

bool isOfType(const Value& v, const ClassInfo& cls) noexcept {
  Object* o = v.asObject();
  // A class value is ruled out by kind, so a class never counts as an instance, even of its own
  // type.
  return o && v.kind() != Kind::Class && o->isInstanceOf(cls);
}

Value createInstance(const ClassInfo& cls, Args args) {
  // Checked before create, so a refused class runs no constructor. The mark comes after it, so the
  // object is not yet noted as the mod's while it is being constructed.
  if (!ScriptView::trusted()) ScriptView::checkMake(cls);
  Ref<Object> made = cls.create(args);
  ScriptView::noteMade(made.get());
  return Value(made);
}

Value createEmptyInstance(const ClassInfo& cls) {
  if (!ScriptView::trusted()) ScriptView::checkMake(cls);
  Ref<Object> made = cls.createEmpty();
  ScriptView::noteMade(made.get());
  return Value(made);
}

Value createEnum(const EnumInfo& e, std::string_view ctor, std::vector<Value> params) {
  return Value(e.create(ctor, std::move(params)));
}

}  // namespace rt::reflect
