// HashOrArray: the "frames" value of a TexturePacker export, either a list of
// entries or an object of entries keyed by name.
#pragma once

#include <vector>

#include "runtime/Value.h"

namespace pixie {

class PX_PIXIE_API HashOrArray {
  RT_STATIC_CLASS(HashOrArray)

 public:
  static bool isArray(const rt::Value& v) { return v.isArray(); }
  static bool isHash(const rt::Value& v) { return !v.isArray(); }
  static rt::Value toArray(const rt::Value& v) { return v; }
  static rt::Value toHash(const rt::Value& v) { return v; }
  // The entries: a list's elements in order, or an object's field values in field order.
  static std::vector<rt::Value> iterator(const rt::Value& v);
};

}  // namespace pixie
