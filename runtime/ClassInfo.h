// ClassInfo: the reflection record of one class, shared by every script layer
// and data loader.
//
// A class is described once, beside its own code, by a binding function (see
// ClassBuilder.h). The record holds its dotted full name, its superclass, its
// properties and methods (own and inherited, looked up by name once and then
// used through the returned PropertyInfo / MethodInfo pointers), and how to
// create an instance. Static members live in the same tables, marked static.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/Value.h"

namespace rt {

class ClassInfo;

// What mod scripts may do with a member (rt::ScriptView judges it once):
// nothing (it is absent to them), read it, use it on their own mod's objects
// only, all a member allows, or call it on an object the game has opened
// and not yet closed (a screen's methods read what its opening builds).
// Opened: on an object the game has opened (a screen); Alive: on an object not destroyed.
enum class ScriptAccess : uint8_t { Unjudged, Hidden, Read, Own, Full, Opened, Alive };

// A field or property. `rawGet`/`rawSet` reach the storage; `getter`/`setter`
// are its get_/set_ accessors. Either pair may be missing.
class PX_RUNTIME_API PropertyInfo {
 public:
  using Getter = std::function<Value(Object*)>;
  using Setter = std::function<void(Object*, const Value&)>;
  std::string name;
  bool isStatic = false;
  const ClassInfo* owner = nullptr;
  Getter rawGet, getter;
  Setter rawSet, setter;
  mutable ScriptAccess scriptAccess = ScriptAccess::Unjudged;  // ScriptView's judgement

  bool readable() const noexcept { return rawGet || getter; }
  bool writable() const noexcept { return rawSet || setter; }
  // Through the accessor when there is one (useAccessor), else the storage.
  Value get(Object* self, bool useAccessor = true) const;
  // Throws rt::Exception when the member cannot be written.
  void set(Object* self, const Value& v, bool useAccessor = true) const;
};

class PX_RUNTIME_API MethodInfo {
 public:
  using Invoke = std::function<Value(Object*, Args)>;
  std::string name;
  bool isStatic = false;
  int32_t minArgs = 0;
  int32_t maxArgs = -1;  // -1: any number
  const ClassInfo* owner = nullptr;
  Invoke invoke;
  mutable ScriptAccess scriptAccess = ScriptAccess::Unjudged;  // ScriptView's judgement
  Value call(Object* self, Args args) const;
};

class PX_RUNTIME_API ClassInfo final : public Object {
 public:
  ClassInfo(std::string fullName, ClassInfo* super);
  Kind valueKind() const noexcept override { return Kind::Class; }
  std::string toString() const override { return name; }

  const std::string name;       // "pixie.PxSprite"
  const std::string shortName;  // "PxSprite"
  ClassInfo* const super;

  const PropertyInfo* findProperty(std::string_view n) const noexcept;
  const MethodInfo* findMethod(std::string_view n) const noexcept;
  const PropertyInfo* findOwnProperty(std::string_view n) const noexcept;
  bool isSubclassOf(const ClassInfo& other) const noexcept;
  // Instance fields and properties, superclass first, in declaration order.
  std::vector<std::string> instanceFields() const;
  std::vector<std::string> staticFields() const;
  std::vector<std::string> methodNames(bool statics) const;

  bool canCreate() const noexcept { return bool(create_); }
  // Runs the constructor with the arguments; throws when the class has none.
  Ref<Object> create(Args args) const;
  // An instance made without constructor arguments (defaults for every field).
  Ref<Object> createEmpty() const;

  // Building (ClassBuilder only).
  PropertyInfo& addProperty(std::string n, bool isStatic);
  MethodInfo& addMethod(std::string n, bool isStatic);
  void setCreate(std::function<Ref<Object>(Args)> f) { create_ = std::move(f); }
  void setCreateEmpty(std::function<Ref<Object>()> f) { createEmpty_ = std::move(f); }
  void finish();

  static ClassInfo& staticClass();
  ClassInfo& classInfo() const override { return staticClass(); }

 private:
  std::vector<std::unique_ptr<PropertyInfo>> props_;
  std::vector<std::unique_ptr<MethodInfo>> methods_;
  std::unordered_map<std::string_view, const PropertyInfo*> propIndex_;
  std::unordered_map<std::string_view, const MethodInfo*> methodIndex_;
  std::function<Ref<Object>(Args)> create_;
  std::function<Ref<Object>()> createEmpty_;
};

class EnumInfo;

// The class and enum registry, by dotted full name.
namespace registry {
PX_RUNTIME_API void addClass(ClassInfo& c);
PX_RUNTIME_API void addEnum(EnumInfo& e);
// A class known by name whose record is built on its first lookup (the
// libraries' start-up lists register every class this way, at little cost).
using BuildClass = ClassInfo& (*)();
PX_RUNTIME_API void addLazy(std::string_view fullName, BuildClass build);
struct PX_RUNTIME_API LazyClass {
  const char* name;
  BuildClass build;
};
PX_RUNTIME_API void addLazy(std::span<const LazyClass> list);
PX_RUNTIME_API ClassInfo* findClass(std::string_view fullName) noexcept;
PX_RUNTIME_API EnumInfo* findEnum(std::string_view fullName) noexcept;
PX_RUNTIME_API std::vector<ClassInfo*> allClasses();
}  // namespace registry

}  // namespace rt
