// PxTextBorderStyle: the kinds of border a text sprite can draw around its
// glyphs. Scripts see it as the enum "pixie.text.PxTextBorderStyle".
#pragma once

#include <cstdint>

#include "runtime/Enum.h"
#include "runtime/Traits.h"

namespace pixie {

enum class PxTextBorderStyle : int32_t { NONE = 0, SHADOW = 1, OUTLINE = 2, OUTLINE_FAST = 3 };

struct PX_PIXIE_API PxTextBorderStyles {
  static rt::EnumInfo& info();
  static const rt::Ref<rt::EnumValue>& value(PxTextBorderStyle style);
};

}  // namespace pixie

template <>
struct PX_PIXIE_API rt::ValueTraits<pixie::PxTextBorderStyle> {
  // Enum values by constructor; plain integers are read as the index; anything else is NONE.
  static pixie::PxTextBorderStyle from(const rt::Value& v);
  static rt::Value to(pixie::PxTextBorderStyle s) { return rt::Value(pixie::PxTextBorderStyles::value(s)); }
  static const char* name() { return "pixie.text.PxTextBorderStyle"; }
};
