// By-name access to any value: the one door scripts and data loaders use.
//
// Reading a member that a value lacks gives null. Writing a member it lacks,
// or calling one, throws rt::Exception with a message naming the class and the
// member. For speed, a caller that repeats an access resolves it once with
// ClassInfo::findProperty / findMethod and keeps the pointer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Enum.h"
#include "runtime/Value.h"

namespace rt::reflect {

// Through get_/set_ accessors where a property has them.
PX_RUNTIME_API Value getProperty(const Value& target, std::string_view name);
PX_RUNTIME_API void setProperty(const Value& target, std::string_view name, const Value& v);
// The raw storage where there is one.
PX_RUNTIME_API Value getField(const Value& target, std::string_view name);
PX_RUNTIME_API void setField(const Value& target, std::string_view name, const Value& v);
PX_RUNTIME_API bool hasField(const Value& target, std::string_view name);
PX_RUNTIME_API bool deleteField(const Value& target, std::string_view name);
// Instance fields of an object, the fields of a record, the statics of a class.
PX_RUNTIME_API std::vector<std::string> fields(const Value& target);

// Calls a method by name, or a function value held in a field of that name.
PX_RUNTIME_API Value callMethod(const Value& target, std::string_view name, Args args);
// Calls a function value.
PX_RUNTIME_API Value call(const Value& function, Args args);

// Dotted paths: "camera.scroll.x" walks fields by name.
PX_RUNTIME_API Value getPath(const Value& root, std::string_view path);
PX_RUNTIME_API void setPath(const Value& root, std::string_view path, const Value& v);

// Types.
PX_RUNTIME_API ClassInfo* classOf(const Value& v) noexcept;           // null for non-instances
PX_RUNTIME_API std::string typeName(const Value& v);                   // "Int", "pixie.PxSprite", ...
PX_RUNTIME_API bool isOfType(const Value& v, const ClassInfo& cls) noexcept;
PX_RUNTIME_API Value createInstance(const ClassInfo& cls, Args args);
PX_RUNTIME_API Value createEmptyInstance(const ClassInfo& cls);
PX_RUNTIME_API Value createEnum(const EnumInfo& e, std::string_view ctor, std::vector<Value> params = {});

}  // namespace rt::reflect
