/*
 * Turns the integer axis values into text and back and registers the static methods for scripts;
 * the text toString gives for a known value is read back by fromString as that same value.
 */
#include "pixie/util/PxAxes.h"

#include <cctype>

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace pixie {

std::optional<std::string> PxAxes::toString(int32_t self) {
  switch (self) {
    case X: return "x";
    case Y: return "y";
    case XY: return "xy";
    case NONE: return "none";
    default: return std::nullopt;
  }
}

int32_t PxAxes::fromString(const std::optional<std::string>& text) {
  if (!text) return NONE;
  std::string lower = *text;
  // The cast to unsigned char keeps std::tolower defined for bytes above 127, which are negative
  // where char is signed.
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "x") return X;
  if (lower == "y") return Y;
  if (lower == "xy" || lower == "yx" || lower == "both") return XY;
  if (lower == "none" || lower.empty()) return NONE;
  throw rt::Exception("Invalid axes value: " + *text);
}

}  // namespace pixie

using pixie::PxAxes;

RT_STATIC_REFLECT(PxAxes, "pixie.util.PxAxes") {
  c.staticMethod("get_x", &PxAxes::get_x)
      .staticMethod("get_y", &PxAxes::get_y)
      .staticMethod("get_self", &PxAxes::get_self)
      .staticMethod("toString", &PxAxes::toString)
      .staticMethod("fromBools", &PxAxes::fromBools)
      .staticMethod("fromString", &PxAxes::fromString);
}
