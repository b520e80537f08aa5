// PxDirection: one of the four screen directions, a plain integer at run time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API PxDirection {
  RT_STATIC_CLASS(PxDirection)

 public:
  static constexpr int32_t LEFT = 0x0001;
  static constexpr int32_t RIGHT = 0x0010;
  static constexpr int32_t UP = 0x0100;
  static constexpr int32_t DOWN = 0x1000;

  // "L", "R", "U" or "D"; nothing for any other value.
  static std::optional<std::string> toString(int32_t direction);
};

}  // namespace pixie
