// AseAtlasColor: a colour text of an Aseprite export ("#" and hexadecimal digits).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API AseAtlasColor {
  RT_STATIC_CLASS(AseAtlasColor)

 public:
  static std::optional<std::string> toString(const std::optional<std::string>& color) { return color; }
  // The digits after "#" as one hexadecimal number in the order written; null without a number.
  static std::optional<int32_t> toPxColor(const std::optional<std::string>& color);
};

}  // namespace pixie
