/*
 * Keeps the reflection records and finds them by name. Bindings append members to a record's own
 * lists, then finish() merges them with the superclass's index, and by-name lookups read that
 * merged index. A superclass must therefore be finished before its subclasses. The registry maps
 * full names to built records and holds build functions for the rest, which findClass and
 * allClasses run on demand.
 */
#include "runtime/ClassInfo.h"

#include <map>

#include "runtime/ClassBuilder.h"
#include "runtime/Enum.h"
#include "runtime/Exception.h"

namespace rt {

// A property with accessors only still runs its getter when useAccessor is false, since there is
// no storage to read. With neither piece the result is an empty Value.
Value PropertyInfo::get(Object* self, bool useAccessor) const {
  if (useAccessor && getter) return getter(self);
  if (rawGet) return rawGet(self);
  if (getter) return getter(self);
  return Value();
}

// A write through a setter to a spent object is dropped: the setter would
// rebuild what the object let go (a text's format, a sprite's frames) or
// bring it back to life, and its readers (a tween still running) go on.
void PropertyInfo::set(Object* self, const Value& v, bool useAccessor) const {
  // Tested before useAccessor, so a raw write to a spent object is dropped too. A plain field
  // without a setter is still written.
  if (setter && self && self->spent()) return;
  if (useAccessor && setter) return setter(self, v);
  if (rawSet) return rawSet(self, v);
  if (setter) return setter(self, v);
  raise("Cannot write " + (owner ? owner->name + "." : std::string()) + name + ": it is read-only");
}

Value MethodInfo::call(Object* self, Args args) const {
  if (!isStatic && !self) throw NullReference();
  return invoke(self, args);
}

namespace {
std::string tail(const std::string& full) {
  size_t dot = full.rfind('.');
  return dot == std::string::npos ? full : full.substr(dot + 1);
}
}  // namespace

// shortName is cut from the member name, not from fullName, which has been moved from by then.
// This relies on name being declared before shortName.
ClassInfo::ClassInfo(std::string fullName, ClassInfo* superClass)
    : name(std::move(fullName)), shortName(tail(name)), super(superClass) {}

ClassInfo& ClassInfo::staticClass() {
  static ClassInfo* slot = nullptr;
  if (!slot) {
    slot = new ClassInfo("Class", nullptr);
    slot->pin();
    slot->finish();
    registry::addClass(*slot);
  }
  return *slot;
}

// Binding the same name twice returns the existing record, so later pieces add to it. Each record
// is its own allocation, so references stay valid as the list grows.
PropertyInfo& ClassInfo::addProperty(std::string n, bool isStatic) {
  for (auto& p : props_)
    if (p->name == n && p->isStatic == isStatic) return *p;
  props_.push_back(std::make_unique<PropertyInfo>());
  PropertyInfo& p = *props_.back();
  p.name = std::move(n);
  p.isStatic = isStatic;
  p.owner = this;
  return p;
}

MethodInfo& ClassInfo::addMethod(std::string n, bool isStatic) {
  for (auto& m : methods_)
    if (m->name == n && m->isStatic == isStatic) return *m;
  methods_.push_back(std::make_unique<MethodInfo>());
  MethodInfo& m = *methods_.back();
  m.name = std::move(n);
  m.isStatic = isStatic;
  m.owner = this;
  return m;
}

// Index keys are views into the members' own name strings, so a member must not be renamed or
// freed once indexed. Members added to the superclass after this copy do not appear here.
void ClassInfo::finish() {
  propIndex_.clear();
  methodIndex_.clear();
  if (super) {
    propIndex_ = super->propIndex_;
    methodIndex_ = super->methodIndex_;
    // Statics are not inherited by name.
    std::erase_if(propIndex_, [](auto& kv) { return kv.second->isStatic; });
    std::erase_if(methodIndex_, [](auto& kv) { return kv.second->isStatic; });
  }
  // Own members go in last, so they replace inherited ones of the same name.
  for (auto& p : props_) propIndex_[p->name] = p.get();
  for (auto& m : methods_) methodIndex_[m->name] = m.get();
}

const PropertyInfo* ClassInfo::findProperty(std::string_view n) const noexcept {
  auto it = propIndex_.find(n);
  return it == propIndex_.end() ? nullptr : it->second;
}

// Scans the own list rather than the index, so it already works while bindings are being added,
// before finish().
const PropertyInfo* ClassInfo::findOwnProperty(std::string_view n) const noexcept {
  for (auto& p : props_)
    if (p->name == n) return p.get();
  return nullptr;
}

const MethodInfo* ClassInfo::findMethod(std::string_view n) const noexcept {
  auto it = methodIndex_.find(n);
  return it == methodIndex_.end() ? nullptr : it->second;
}

bool ClassInfo::isSubclassOf(const ClassInfo& other) const noexcept {
  // Some chains end without reaching Object, as the record "Class" does with its null super, so
  // Object is answered up front.
  if (&other == &Object::staticClass()) return true;
  for (const ClassInfo* c = this; c; c = c->super)
    if (c == &other) return true;
  return false;
}

// A redeclared name keeps its superclass position: x, y above and y, z here give x, y, z.
std::vector<std::string> ClassInfo::instanceFields() const {
  std::vector<std::string> out = super ? super->instanceFields() : std::vector<std::string>{};
  for (auto& p : props_)
    if (!p->isStatic && std::find(out.begin(), out.end(), p->name) == out.end()) out.push_back(p->name);
  return out;
}

std::vector<std::string> ClassInfo::staticFields() const {
  std::vector<std::string> out;
  for (auto& p : props_)
    if (p->isStatic) out.push_back(p->name);
  return out;
}

std::vector<std::string> ClassInfo::methodNames(bool statics) const {
  std::vector<std::string> out = (super && !statics) ? super->methodNames(false) : std::vector<std::string>{};
  for (auto& m : methods_)
    if (m->isStatic == statics && std::find(out.begin(), out.end(), m->name) == out.end()) out.push_back(m->name);
  return out;
}

Ref<Object> ClassInfo::create(Args args) const {
  if (!create_) {
    if (args.empty() && createEmpty_) return createEmpty_();
    raise("Class " + name + " cannot be created by name");
  }
  return create_(args);
}

// Prefers the plain maker, the reverse of create(). The fallback runs the bound constructor with
// no arguments, so its defaults must cover every required parameter.
Ref<Object> ClassInfo::createEmpty() const {
  if (createEmpty_) return createEmpty_();
  if (create_) return create_({});
  raise("Class " + name + " cannot be created by name");
}

namespace registry {
namespace {
// Created on first use and never deleted, so registration works during static initialization and
// lookups still work at exit.
std::map<std::string, ClassInfo*, std::less<>>& classes() {
  static auto* m = new std::map<std::string, ClassInfo*, std::less<>>();
  return *m;
}
std::map<std::string, EnumInfo*, std::less<>>& enums() {
  static auto* m = new std::map<std::string, EnumInfo*, std::less<>>();
  return *m;
}

std::map<std::string, BuildClass, std::less<>>& pending() {
  static auto* m = new std::map<std::string, BuildClass, std::less<>>();
  return *m;
}
}  // namespace

void addClass(ClassInfo& c) {
  classes()[c.name] = &c;
  // A class built directly must leave the waiting list, or a later allClasses would build it
  // again.
  if (!pending().empty()) pending().erase(c.name);
}
void addEnum(EnumInfo& e) { enums()[e.name] = &e; }

void addLazy(std::string_view fullName, BuildClass build) {
  if (classes().find(fullName) == classes().end()) pending().emplace(std::string(fullName), build);
}

void addLazy(std::span<const LazyClass> list) {
  for (const LazyClass& c : list) addLazy(c.name, c.build);
}

ClassInfo* findClass(std::string_view fullName) noexcept {
  auto it = classes().find(fullName);
  if (it != classes().end()) return it->second;
  auto lazy = pending().find(fullName);
  if (lazy == pending().end()) return nullptr;
  // Copied out and erased first, because the build ends in addClass, which erases the same entry
  // and would leave this iterator dangling.
  BuildClass build = lazy->second;
  pending().erase(lazy);
  return &build();
}

EnumInfo* findEnum(std::string_view fullName) noexcept {
  auto it = enums().find(fullName);
  return it == enums().end() ? nullptr : it->second;
}

std::vector<ClassInfo*> allClasses() {
  // Restarts from the front each time, since building one class can build its superclass and
  // remove that entry as well.
  while (!pending().empty()) {
    BuildClass build = pending().begin()->second;
    pending().erase(pending().begin());
    build();
  }
  std::vector<ClassInfo*> out;
  for (auto& [k, v] : classes()) out.push_back(v);
  return out;
}
}  // namespace registry

}  // namespace rt
