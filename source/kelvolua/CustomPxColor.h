// CustomPxColor: the colour names and constructors TideScript scripts see
// as `PxColor`. Every result is a plain 32-bit 0xAARRGGBB integer, the same
// value the engine's colour type gives. The constants are ordinary
// class-level fields: a script may give one a new value, which every script
// then reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Object.h"

namespace game {

class PX_GAME_API CustomPxColor {
  RT_STATIC_CLASS(CustomPxColor)

 public:
  static int32_t TRANSPARENT, BLACK, WHITE, GRAY, GREEN, LIME, YELLOW, ORANGE, RED, PURPLE, BLUE, BROWN, PINK,
      MAGENTA, CYAN;

  static int32_t fromInt(std::optional<int32_t> value);
  static int32_t fromRGB(std::optional<int32_t> red, std::optional<int32_t> green, std::optional<int32_t> blue,
                         std::optional<int32_t> alpha);
  static int32_t fromRGBFloat(std::optional<double> red, std::optional<double> green, std::optional<double> blue,
                              std::optional<double> alpha);
  static int32_t fromCMYK(std::optional<double> cyan, std::optional<double> magenta, std::optional<double> yellow,
                          std::optional<double> black, std::optional<double> alpha);
  static int32_t fromHSB(std::optional<double> hue, std::optional<double> saturation, std::optional<double> brightness,
                         std::optional<double> alpha);
  static int32_t fromHSL(std::optional<double> hue, std::optional<double> saturation, std::optional<double> lightness,
                         std::optional<double> alpha);
  static int32_t fromString(const std::optional<std::string>& text);
};

}  // namespace game
