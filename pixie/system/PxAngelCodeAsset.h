// PxAngelCodeAsset: an AngelCode bitmap-font description in any form the
// bitmap-font reader accepts: an XML document, the bytes of a binary
// descriptor, or a text (an asset id or the descriptor itself).
#pragma once

#include "runtime/Traits.h"
#include "runtime/Value.h"

namespace pixie {

class BMFont;

class PX_PIXIE_API PxAngelCodeAsset {
 public:
  RT_STATIC_CLASS(PxAngelCodeAsset)

  PxAngelCodeAsset() = default;
  PxAngelCodeAsset(rt::Value v) : value(std::move(v)) {}

  // The descriptor read into records; raises what the reader raises.
  rt::Ref<BMFont> parse() const;

  rt::Value value;
};

}  // namespace pixie

template <>
struct PX_PIXIE_API rt::ValueTraits<pixie::PxAngelCodeAsset> {
  static pixie::PxAngelCodeAsset from(const Value& v) { return pixie::PxAngelCodeAsset(v); }
  static Value to(const pixie::PxAngelCodeAsset& a) { return a.value; }
  static const char* name() { return "PxAngelCodeAsset"; }
};
