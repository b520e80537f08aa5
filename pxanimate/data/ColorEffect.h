// ColorEffect: the colour effect of a key frame or a symbol instance as the
// export gives it: none, a brightness, a tint (colour and amount), an alpha
// or a full colour transform. Scripts see it as the enum
// "pxanimate.data.ColorEffect" (Brightness(amount), Tint(colour, amount),
// Alpha(amount), Advanced(transform)).
#pragma once

#include <cstdint>

#include "prism/geom/ColorTransform.h"
#include "runtime/Enum.h"
#include "runtime/Traits.h"

namespace pxanimate {

struct PX_PXANIMATE_API ColorEffect {
  enum Kind : int32_t { None = 0, Brightness = 1, Tint = 2, Alpha = 3, Advanced = 4 };
  Kind kind = None;
  double amount = 0;   // Brightness, Tint and Alpha
  int32_t color = 0;   // Tint: RGB in the low 24 bits
  rt::Ref<prism::ColorTransform> transform;  // Advanced

  static rt::EnumInfo& info();
  static ColorEffect none() { return {}; }
};

}  // namespace pxanimate

template <>
struct PX_PXANIMATE_API rt::ValueTraits<pxanimate::ColorEffect> {
  // Null and values of other kinds read as None.
  static pxanimate::ColorEffect from(const rt::Value& v);
  static rt::Value to(const pxanimate::ColorEffect& e);
  static const char* name() { return "pxanimate.data.ColorEffect"; }
};
