// PxGamepadInputID: the engine's model-independent names of gamepad inputs.
//
// Plain signed integers with fixed values; every layer above the device
// (state lists, gamepads, the manager, bindings, scripts) speaks in them, and
// each model's mapping translates them to and from raw control numbers.
// 22 to 25 name nothing. Only `fromString` and `toString` are reachable by
// name; the constants are compile-time values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API PxGamepadInputID {
  RT_STATIC_CLASS(PxGamepadInputID)

 public:
  PxGamepadInputID() = delete;

  static constexpr int32_t ANY = -2;
  static constexpr int32_t NONE = -1;
  static constexpr int32_t A = 0;
  static constexpr int32_t B = 1;
  static constexpr int32_t X = 2;
  static constexpr int32_t Y = 3;
  static constexpr int32_t LEFT_SHOULDER = 4;
  static constexpr int32_t RIGHT_SHOULDER = 5;
  static constexpr int32_t BACK = 6;
  static constexpr int32_t START = 7;
  static constexpr int32_t LEFT_STICK_CLICK = 8;
  static constexpr int32_t RIGHT_STICK_CLICK = 9;
  static constexpr int32_t GUIDE = 10;
  static constexpr int32_t DPAD_UP = 11;
  static constexpr int32_t DPAD_DOWN = 12;
  static constexpr int32_t DPAD_LEFT = 13;
  static constexpr int32_t DPAD_RIGHT = 14;
  static constexpr int32_t LEFT_TRIGGER_BUTTON = 15;
  static constexpr int32_t RIGHT_TRIGGER_BUTTON = 16;
  static constexpr int32_t LEFT_TRIGGER = 17;
  static constexpr int32_t RIGHT_TRIGGER = 18;
  static constexpr int32_t LEFT_ANALOG_STICK = 19;
  static constexpr int32_t RIGHT_ANALOG_STICK = 20;
  static constexpr int32_t DPAD = 21;
  static constexpr int32_t TILT_PITCH = 26;
  static constexpr int32_t TILT_ROLL = 27;
  static constexpr int32_t POINTER_X = 28;
  static constexpr int32_t POINTER_Y = 29;
  static constexpr int32_t EXTRA_0 = 30;
  static constexpr int32_t EXTRA_1 = 31;
  static constexpr int32_t EXTRA_2 = 32;
  static constexpr int32_t EXTRA_3 = 33;
  static constexpr int32_t LEFT_STICK_DIGITAL_UP = 34;
  static constexpr int32_t LEFT_STICK_DIGITAL_RIGHT = 35;
  static constexpr int32_t LEFT_STICK_DIGITAL_DOWN = 36;
  static constexpr int32_t LEFT_STICK_DIGITAL_LEFT = 37;
  static constexpr int32_t RIGHT_STICK_DIGITAL_UP = 38;
  static constexpr int32_t RIGHT_STICK_DIGITAL_RIGHT = 39;
  static constexpr int32_t RIGHT_STICK_DIGITAL_DOWN = 40;
  static constexpr int32_t RIGHT_STICK_DIGITAL_LEFT = 41;

  // The id of a name, case-blind (nothing trimmed); NONE for a name that
  // names nothing, "NONE" itself included.
  static int32_t fromString(const std::string& name);
  // The name of an id; null for NONE and for numbers that name nothing.
  static std::optional<std::string> toString(int32_t id);
};

}  // namespace pixie
