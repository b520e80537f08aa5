// PxAxes: the x axis, the y axis, both or neither, as a plain integer.
// The properties compare whole values, not bits: 0x03 is neither X nor XY.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API PxAxes {
  RT_STATIC_CLASS(PxAxes)

 public:
  static constexpr int32_t X = 0x01;
  static constexpr int32_t Y = 0x10;
  static constexpr int32_t XY = 0x11;
  static constexpr int32_t NONE = 0x00;

  static constexpr bool get_x(int32_t self) noexcept { return self == X || self == XY; }
  static constexpr bool get_y(int32_t self) noexcept { return self == Y || self == XY; }
  static constexpr int32_t get_self(int32_t self) noexcept { return self; }
  // "x", "y", "xy", "none"; nothing for any other value.
  static std::optional<std::string> toString(int32_t self);
  static constexpr int32_t fromBools(bool x, bool y) noexcept { return x && y ? XY : x ? X : y ? Y : NONE; }
  // Case is ignored; "both", "yx" and "xy" give XY, "none", "" and null NONE; anything
  // else raises "Invalid axes value: " with the text as given.
  static int32_t fromString(const std::optional<std::string>& text);
};

}  // namespace pixie
