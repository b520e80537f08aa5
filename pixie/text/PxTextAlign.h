// PxTextAlign: the horizontal alignments of a text sprite, as the strings
// "left", "center", "right" and "justify" (compared exactly, case included),
// with the conversions to and from the text field's alignment names.
#pragma once

#include <optional>
#include <string>

#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API PxTextAlign {
  RT_STATIC_CLASS(PxTextAlign)

 public:
  static constexpr const char* LEFT = "left";
  static constexpr const char* CENTER = "center";
  static constexpr const char* RIGHT = "right";
  static constexpr const char* JUSTIFY = "justify";

  // Anything but the four names ("start", "end", unset) is "left".
  static std::string fromPrism(const std::optional<std::string>& align);
  // Anything but the four exact names (null included) is the field's left.
  static std::string toPrism(const std::optional<std::string>& align);
};

}  // namespace pixie
