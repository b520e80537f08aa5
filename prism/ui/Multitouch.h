// Multitouch: what the platform says about touch input.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Object.h"

namespace prism {

class PX_PRISM_API Multitouch {
  RT_STATIC_CLASS(Multitouch)
 public:
  static constexpr const char* TOUCH_POINT = "touchPoint";
  static constexpr const char* GESTURE = "gesture";
  static constexpr const char* NONE = "none";
  // "touchPoint" (touches arrive as touch events) or "none".
  static std::string inputMode;
  static int32_t get_maxTouchPoints();
  static bool get_supportsTouchEvents();
};

}  // namespace prism
