// Reflect: by-name access as scripts call it (field, setField, getProperty,
// setProperty, fields, hasField, deleteField, callMethod, isFunction, ...),
// all through rt::reflect.
#pragma once

#include "runtime/Value.h"

namespace rt {

class PX_RUNTIME_API Reflect {
  RT_STATIC_CLASS(Reflect)

 public:
  // Orders two values: numbers by value, texts by bytes, others equal (0) or not (1).
  static int32_t compare(const Value& a, const Value& b) noexcept;
};

}  // namespace rt
