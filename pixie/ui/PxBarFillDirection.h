// PxBarFillDirection: the eight ways a progress bar's filled part can grow.
// Values are runtime enum values (scripts see and compare them as enums);
// C++ code compares their index.
#pragma once

#include <cstdint>

#include "runtime/Enum.h"

namespace pixie {

struct PX_PIXIE_API PxBarFillDirection {
  static constexpr int32_t LEFT_TO_RIGHT = 0;
  static constexpr int32_t RIGHT_TO_LEFT = 1;
  static constexpr int32_t TOP_TO_BOTTOM = 2;
  static constexpr int32_t BOTTOM_TO_TOP = 3;
  static constexpr int32_t HORIZONTAL_INSIDE_OUT = 4;
  static constexpr int32_t HORIZONTAL_OUTSIDE_IN = 5;
  static constexpr int32_t VERTICAL_INSIDE_OUT = 6;
  static constexpr int32_t VERTICAL_OUTSIDE_IN = 7;

  static rt::EnumInfo& info();
  static const rt::Ref<rt::EnumValue>& byIndex(int32_t index);
  // Whether the direction runs along the bar's width; an unknown value counts as LEFT_TO_RIGHT.
  static bool isHorizontal(int32_t index);
  // The index of an enum value of this kind; anything else is LEFT_TO_RIGHT.
  static int32_t indexOf(const rt::EnumValue* value);
};

}  // namespace pixie
