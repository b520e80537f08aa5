/*
 * Flattens a parsed frames value into one list that callers can loop over, whichever of its two
 * shapes it came in, and exposes the helpers to scripts.
 */
#include "pixie/graphics/atlas/HashOrArray.h"

#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"

namespace pixie {

std::vector<rt::Value> HashOrArray::iterator(const rt::Value& v) {
  if (v.isArray()) return v.asArray()->items;
  std::vector<rt::Value> out;
  // A value that is neither a list nor a record yields an empty vector.
  if (v.isRecord())
    for (const auto& field : v.asRecord()->fields()) out.push_back(field.second);
  return out;
}

RT_STATIC_REFLECT(HashOrArray, "pixie.graphics.atlas._AtlasBase.HashOrArray_Impl_") {
  c.staticMethod("isArray", &HashOrArray::isArray)
      .staticMethod("isHash", &HashOrArray::isHash)
      .staticMethod("toArray", &HashOrArray::toArray)
      .staticMethod("toHash", &HashOrArray::toHash)
      .staticMethod("iterator", &HashOrArray::iterator);
}

}  // namespace pixie
