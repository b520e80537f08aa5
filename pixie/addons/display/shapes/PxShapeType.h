// PxShapeType: the figure kinds a shape can be. Only UNKNOWN (a bare shape)
// and CIRCLE are drawn in this engine; the others are names only.
#pragma once

#include <cstdint>

#include "runtime/Enum.h"

namespace pixie {

struct PX_PIXIE_API PxShapeType {
  static constexpr int32_t ARROW = 0;
  static constexpr int32_t BOX = 1;
  static constexpr int32_t CIRCLE = 2;
  static constexpr int32_t CROSS = 3;
  static constexpr int32_t DONUT = 4;
  static constexpr int32_t DOUBLE_CIRCLE = 5;
  static constexpr int32_t GRID = 6;
  static constexpr int32_t LIGHTNING = 7;
  static constexpr int32_t LINE = 8;
  static constexpr int32_t SQUARE_DONUT = 9;
  static constexpr int32_t UNKNOWN = 10;

  static rt::EnumInfo& info();
  static const rt::Ref<rt::EnumValue>& byIndex(int32_t index);
};

}  // namespace pixie
