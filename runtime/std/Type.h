// Type: type information scripts call by that name: classes and enums by
// dotted name, instance creation, enum constructors and parameters, and the
// kind of a value as the enum "ValueType".
#pragma once

#include "runtime/ClassBuilder.h"
#include "runtime/Enum.h"

namespace rt {

class Type {
  RT_STATIC_CLASS(Type)

 public:
  // TNull, TInt, TFloat, TBool, TObject, TFunction, TClass(c), TEnum(e), TUnknown.
  static EnumInfo& valueType();
  static Value typeOf(const Value& v);
};

}  // namespace rt
