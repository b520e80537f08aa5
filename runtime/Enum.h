// Enums as script values: an enum record with named constructors, and values
// that carry a constructor index and its parameters.
#pragma once

#include <string>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace rt {

class EnumValue;

class PX_RUNTIME_API EnumInfo final : public Object {
  RT_CLASS(EnumInfo, Object)

 public:
  struct Ctor {
    std::string name;
    int32_t arity = 0;
    Ref<EnumValue> instance;  // the shared value of a constructor without parameters
  };
  EnumInfo(std::string fullName, std::vector<std::pair<std::string, int32_t>> ctors);
  std::string name;  // dotted full name
  std::vector<Ctor> ctors;
  // Printed before each value's name, as in "Kind.NAME" (most enums have none).
  std::string textPrefix;
  int32_t indexOf(std::string_view ctor) const noexcept;
  // The value of a constructor by index; throws when out of range or the arity differs.
  Ref<EnumValue> create(int32_t index, std::vector<Value> params = {}) const;
  Ref<EnumValue> create(std::string_view ctor, std::vector<Value> params = {}) const;
  std::string toString() const override { return name; }
};

class PX_RUNTIME_API EnumValue final : public Object {
  RT_CLASS(EnumValue, Object)

 public:
  EnumValue(const EnumInfo* e, int32_t index, std::vector<Value> params)
      : enumInfo(e), index(index), params(std::move(params)) {}
  Kind valueKind() const noexcept override { return Kind::Enum; }
  const EnumInfo* enumInfo;
  int32_t index;
  std::vector<Value> params;
  const std::string& ctorName() const { return enumInfo->ctors[index].name; }
  std::string toString() const override;  // "Name" or "Name(a,b)"
  bool equals(const EnumValue& o) const noexcept;
};

}  // namespace rt
