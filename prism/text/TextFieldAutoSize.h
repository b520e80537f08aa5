// TextFieldAutoSize: the auto-size modes of a text field.
#pragma once

#include "runtime/Object.h"

namespace prism {

class PX_PRISM_API TextFieldAutoSize {
  RT_STATIC_CLASS(TextFieldAutoSize)
 public:
  static constexpr const char* NONE = "none";
  static constexpr const char* LEFT = "left";
  static constexpr const char* CENTER = "center";
  static constexpr const char* RIGHT = "right";
};

}  // namespace prism
