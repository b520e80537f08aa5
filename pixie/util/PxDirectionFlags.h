// PxDirectionFlags: a set of directions as bits, one hexadecimal digit each.
// A single PxDirection is also a flags value with one direction set.
#pragma once

#include <cstdint>
#include <string>

#include "pixie/util/PxDirection.h"
#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API PxDirectionFlags {
  RT_STATIC_CLASS(PxDirectionFlags)

 public:
  static constexpr int32_t LEFT = PxDirection::LEFT;
  static constexpr int32_t RIGHT = PxDirection::RIGHT;
  static constexpr int32_t UP = PxDirection::UP;
  static constexpr int32_t DOWN = PxDirection::DOWN;
  static constexpr int32_t NONE = 0x0000;
  static constexpr int32_t CEILING = UP;
  static constexpr int32_t FLOOR = DOWN;
  static constexpr int32_t WALL = LEFT | RIGHT;
  static constexpr int32_t ANY = LEFT | RIGHT | UP | DOWN;

  static constexpr bool has(int32_t self, int32_t flags) noexcept { return (self & flags) == flags; }
  static constexpr bool hasAny(int32_t self, int32_t flags) noexcept { return (self & flags) > 0; }
  static constexpr int32_t with(int32_t self, int32_t flags) noexcept { return self | flags; }
  static constexpr int32_t without(int32_t self, int32_t flags) noexcept { return self & ~flags; }

  // Screen angles: 0 points right, angles grow clockwise. Looked up by exact
  // value; anything but the eight single and diagonal directions is 0.
  static constexpr double get_degrees(int32_t self) noexcept {
    switch (self) {
      case RIGHT: return 0;
      case DOWN | RIGHT: return 45;
      case DOWN: return 90;
      case DOWN | LEFT: return 135;
      case LEFT: return 180;
      case UP | LEFT: return -135;
      case UP: return -90;
      case UP | RIGHT: return -45;
      default: return 0;
    }
  }
  static constexpr double get_radians(int32_t self) noexcept { return get_degrees(self) * 3.14159265358979323846 / 180; }

  // "NONE" for 0, else the set directions in the order L, R, U, D joined by " | ".
  static std::string toString(int32_t self);
  static constexpr int32_t fromBools(bool left, bool right, bool up, bool down) noexcept {
    return (left ? LEFT : 0) | (right ? RIGHT : 0) | (up ? UP : 0) | (down ? DOWN : 0);
  }
};

}  // namespace pixie
