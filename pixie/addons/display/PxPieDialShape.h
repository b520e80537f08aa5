// PxPieDialShape: the outline of a pie dial, CIRCLE or SQUARE.
#pragma once

#include <cstdint>

#include "runtime/Enum.h"

namespace pixie {

struct PX_PIXIE_API PxPieDialShape {
  static constexpr int32_t CIRCLE = 0;
  static constexpr int32_t SQUARE = 1;

  static rt::EnumInfo& info();
  static const rt::Ref<rt::EnumValue>& byIndex(int32_t index);
  // The index of a value of this enum; anything else is CIRCLE.
  static int32_t indexOf(const rt::EnumValue* value);
};

}  // namespace pixie
