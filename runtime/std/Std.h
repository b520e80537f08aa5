// Std: conversions scripts call by that name (string, int, parseInt,
// parseFloat, random, isOfType).
#pragma once

#include "runtime/Value.h"

namespace rt {

class PX_RUNTIME_API Std {
  RT_STATIC_CLASS(Std)

 public:
  // Whether v is an instance of the class (or its subclasses), or a value of the enum.
  static bool isOfType(const Value& v, const Value& type) noexcept;
};

}  // namespace rt
