// PxGamepadLayout: the raw control numbers of the normalised controller
// layout in which the display layer lists every pad: the two sticks' axes,
// then the two triggers (0 at rest, 1 fully down), then fifteen buttons.
// Every model's raw-number class starts from it; the names say where a
// control sits, the model's labels say what is printed on it.
#pragma once

#include <cstdint>

namespace pixie {

struct PX_PIXIE_API PxGamepadLayout {
  static constexpr int32_t LEFT_STICK_X = 0;
  static constexpr int32_t LEFT_STICK_Y = 1;
  static constexpr int32_t RIGHT_STICK_X = 2;
  static constexpr int32_t RIGHT_STICK_Y = 3;
  static constexpr int32_t LEFT_TRIGGER = 4;
  static constexpr int32_t RIGHT_TRIGGER = 5;
  static constexpr int32_t A = 6;  // the bottom face button
  static constexpr int32_t B = 7;  // right
  static constexpr int32_t X = 8;  // left
  static constexpr int32_t Y = 9;  // top
  static constexpr int32_t BACK = 10;
  static constexpr int32_t GUIDE = 11;
  static constexpr int32_t START = 12;
  static constexpr int32_t LEFT_STICK_CLICK = 13;
  static constexpr int32_t RIGHT_STICK_CLICK = 14;
  static constexpr int32_t LEFT_SHOULDER = 15;
  static constexpr int32_t RIGHT_SHOULDER = 16;
  static constexpr int32_t DPAD_UP = 17;
  static constexpr int32_t DPAD_DOWN = 18;
  static constexpr int32_t DPAD_LEFT = 19;
  static constexpr int32_t DPAD_RIGHT = 20;
  static constexpr int32_t NUM_AXES = 6;
  static constexpr int32_t NUM_CONTROLS = 21;
};

}  // namespace pixie
