// PxGamepadAnalogValueList: a gamepad's stick, trigger and pointer values
// after its dead zone, by property: gamepad.analog.value.LEFT_STICK_X.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

namespace pixie {

class PxGamepad;

class PX_PIXIE_API PxGamepadAnalogValueList : public rt::Object {
  RT_CLASS(PxGamepadAnalogValueList, rt::Object)

 public:
  explicit PxGamepadAnalogValueList(PxGamepad* gamepad = nullptr) : gamepad(gamepad) {}

  PxGamepad* gamepad;  // back reference, see PxBaseGamepadList

  double getAxis(int32_t id) const;
  double getXAxis(int32_t id) const;
  double getYAxis(int32_t id) const;

  double get_LEFT_STICK_X() const;
  double get_LEFT_STICK_Y() const;
  double get_RIGHT_STICK_X() const;
  double get_RIGHT_STICK_Y() const;
  double get_LEFT_TRIGGER() const;
  double get_RIGHT_TRIGGER() const;
  double get_POINTER_X() const;
  double get_POINTER_Y() const;
};

}  // namespace pixie
