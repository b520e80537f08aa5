#pragma once

#include <string>

#include "runtime/Traits.h"
#include "runtime/Value.h"

namespace pixie {

// PxJsonAsset: data given as it is, or as a text (an asset id, otherwise JSON).
class PX_PIXIE_API PxJsonAsset {
 public:
  RT_STATIC_CLASS(PxJsonAsset)

  PxJsonAsset() = default;
  PxJsonAsset(rt::Value v) : value(std::move(v)) {}

  rt::Value getData() const;
  static rt::Value fromPath(const std::string& id);
  static rt::Value fromDataString(const std::string& text);

  rt::Value value;
};

}  // namespace pixie

template <>
struct PX_PIXIE_API rt::ValueTraits<pixie::PxJsonAsset> {
  static pixie::PxJsonAsset from(const Value& v) { return pixie::PxJsonAsset(v); }
  static Value to(const pixie::PxJsonAsset& a) { return a.value; }
  static const char* name() { return "PxJsonAsset"; }
};
