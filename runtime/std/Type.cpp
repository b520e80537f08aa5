#include "runtime/std/Type.h"

#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"

namespace rt {

EnumInfo& Type::valueType() {
  static EnumInfo* e = [] {
    auto* info = new EnumInfo("ValueType", {{"TNull", 0}, {"TInt", 0}, {"TFloat", 0}, {"TBool", 0}, {"TObject", 0},
                                             {"TFunction", 0}, {"TClass", 1}, {"TEnum", 1}, {"TUnknown", 0}});
    info->pin();
    registry::addEnum(*info);
    return info;
  }();
  return *e;
}

Value Type::typeOf(const Value& v) {
  EnumInfo& t = valueType();
  switch (v.kind()) {
    case Kind::Null: return Value(t.create("TNull"));
    case Kind::Int: return Value(t.create("TInt"));
    case Kind::Float: return Value(t.create("TFloat"));
    case Kind::Bool: return Value(t.create("TBool"));
    case Kind::Record:
    case Kind::Class: return Value(t.create("TObject"));
    case Kind::Function: return Value(t.create("TFunction"));
    case Kind::Enum: return Value(t.create("TEnum", {Value(static_cast<Object*>(const_cast<EnumInfo*>(v.asEnum()->enumInfo)))}));
    default: break;
  }
  if (Object* o = v.asObject()) {
    if (o->as<EnumInfo>()) return Value(t.create("TObject"));
    return Value(t.create("TClass", {Value(&o->classInfo())}));
  }
  return Value(t.create("TUnknown"));
}

namespace {
EnumInfo* enumOf(const Value& v) {
  Object* o = v.asObject();
  EnumInfo* e = o ? o->as<EnumInfo>() : nullptr;
  if (!e) throw Exception("Not an enum: " + v.toString());
  return e;
}
const EnumValue& enumValue(const Value& v) {
  if (!v.isEnum()) throw Exception("Not an enum value: " + v.toString());
  return *v.asEnum();
}
std::vector<Value> argList(const std::optional<Value>& a) {
  if (a && a->isArray()) return a->asArray()->items;
  return {};
}
Value classValue(ClassInfo* c) { return c ? Value(c) : Value(); }
}  // namespace

bool (*Type::scriptMayResolve)(std::string_view) = nullptr;

ClassInfo* Type::scriptClass(std::string_view fullName) noexcept {
  if (scriptMayResolve && !scriptMayResolve(fullName)) return nullptr;
  return registry::findClass(fullName);
}

EnumInfo* Type::scriptEnum(std::string_view fullName) noexcept {
  if (scriptMayResolve && !scriptMayResolve(fullName)) return nullptr;
  return registry::findEnum(fullName);
}

RT_STATIC_REFLECT(Type, "Type") {
  using S = const std::string&;
  c.staticMethod("getClass", [](Value v) { return classValue(reflect::classOf(v)); })
      .staticMethod("getSuperClass", [](Ref<ClassInfo> cls) { return classValue(cls ? cls->super : nullptr); })
      .staticMethod("getClassName", [](Ref<ClassInfo> cls) { return cls ? Value(cls->name) : Value(); })
      .staticMethod("resolveClass", [](S name) { return classValue(scriptClass(name)); })
      .staticMethod("resolveEnum", [](S name) {
        EnumInfo* e = scriptEnum(name);
        return e ? Value(static_cast<Object*>(e)) : Value();
      })
      .staticMethod("createInstance", [](Ref<ClassInfo> cls, std::optional<Value> args) {
        if (!cls) throw NullReference();
        std::vector<Value> list = argList(args);
        return reflect::createInstance(*cls, Args(list));
      })
      .staticMethod("createEmptyInstance", [](Ref<ClassInfo> cls) {
        if (!cls) throw NullReference();
        return reflect::createEmptyInstance(*cls);
      })
      .staticMethod("getInstanceFields", [](Ref<ClassInfo> cls) {
        if (!cls) throw NullReference();
        std::vector<std::string> out = cls->instanceFields();
        for (std::string& m : cls->methodNames(false)) out.push_back(std::move(m));
        return out;
      })
      .staticMethod("getClassFields", [](Ref<ClassInfo> cls) {
        if (!cls) throw NullReference();
        std::vector<std::string> out = cls->staticFields();
        for (std::string& m : cls->methodNames(true)) out.push_back(std::move(m));
        return out;
      })
      .staticMethod("getEnum", [](Value v) {
        return Value(static_cast<Object*>(const_cast<EnumInfo*>(enumValue(v).enumInfo)));
      })
      .staticMethod("getEnumName", [](Value e) { return enumOf(e)->name; })
      .staticMethod("getEnumConstructs", [](Value e) {
        std::vector<std::string> out;
        for (const auto& ctor : enumOf(e)->ctors) out.push_back(ctor.name);
        return out;
      })
      .staticMethod("allEnums", [](Value e) {
        std::vector<Value> out;
        for (const auto& ctor : enumOf(e)->ctors)
          if (ctor.arity == 0) out.push_back(Value(ctor.instance));
        return out;
      })
      .staticMethod("createEnum", [](Value e, S name, std::optional<Value> params) {
        return Value(enumOf(e)->create(name, argList(params)));
      })
      .staticMethod("createEnumIndex", [](Value e, int32_t index, std::optional<Value> params) {
        return Value(enumOf(e)->create(index, argList(params)));
      })
      .staticMethod("enumConstructor", [](Value v) { return enumValue(v).ctorName(); })
      .staticMethod("enumParameters", [](Value v) { return enumValue(v).params; })
      .staticMethod("enumIndex", [](Value v) { return enumValue(v).index; })
      .staticMethod("enumEq", [](Value a, Value b) { return a == b; })
      .staticMethod("typeof", [](Value v) { return Type::typeOf(v); });
}

}  // namespace rt
