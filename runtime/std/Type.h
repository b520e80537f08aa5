// Type: type information scripts call by that name: classes and enums by
// dotted name, instance creation, enum constructors and parameters, and the
// kind of a value as the enum "ValueType".
#pragma once

#include "runtime/Enum.h"

#include <string_view>

namespace rt {

class PX_RUNTIME_API Type {
  RT_STATIC_CLASS(Type)

 public:
  // TNull, TInt, TFloat, TBool, TObject, TFunction, TClass(c), TEnum(e), TUnknown.
  static EnumInfo& valueType();
  static Value typeOf(const Value& v);

  // Whether a script may reach a class or enum by its dotted name; the host
  // of the scripts installs its policy. Null lets every name through.
  static bool (*scriptMayResolve)(std::string_view fullName);
  // The class or enum of that name, unless the policy refuses it.
  static ClassInfo* scriptClass(std::string_view fullName) noexcept;
  static EnumInfo* scriptEnum(std::string_view fullName) noexcept;
};

}  // namespace rt
