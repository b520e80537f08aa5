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
Value getProperty(const Value& target, std::string_view name);
void setProperty(const Value& target, std::string_view name, const Value& v);
// The raw storage where there is one.
Value getField(const Value& target, std::string_view name);
void setField(const Value& target, std::string_view name, const Value& v);
bool hasField(const Value& target, std::string_view name);
bool deleteField(const Value& target, std::string_view name);
// Instance fields of an object, the fields of a record, the statics of a class.
std::vector<std::string> fields(const Value& target);

// Calls a method by name, or a function value held in a field of that name.
Value callMethod(const Value& target, std::string_view name, Args args);
// Calls a function value.
Value call(const Value& function, Args args);

// Dotted paths: "camera.scroll.x" walks fields by name.
Value getPath(const Value& root, std::string_view path);
void setPath(const Value& root, std::string_view path, const Value& v);

// Types.
ClassInfo* classOf(const Value& v) noexcept;           // null for non-instances
std::string typeName(const Value& v);                   // "Int", "pixie.PxSprite", ...
bool isOfType(const Value& v, const ClassInfo& cls) noexcept;
Value createInstance(const ClassInfo& cls, Args args);
Value createEmptyInstance(const ClassInfo& cls);
Value createEnum(const EnumInfo& e, std::string_view ctor, std::vector<Value> params = {});

}  // namespace rt::reflect
