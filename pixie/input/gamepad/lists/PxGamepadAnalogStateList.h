// PxGamepadAnalogStateList: whether a stick's axes are in one input state.
// An axis's record is down while the axis is beyond the dead zone, so the
// `justMoved` list (JUST_PRESSED) says a stick has just left its dead zone and
// the `justReleased` list that it has just come back.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

namespace pixie {

class PxGamepad;
class PxGamepadAnalogStick;

class PX_PIXIE_API PxGamepadAnalogStateList : public rt::Object {
  RT_CLASS(PxGamepadAnalogStateList, rt::Object)

 public:
  explicit PxGamepadAnalogStateList(int32_t status = 0, PxGamepad* gamepad = nullptr)
      : gamepad(gamepad), status(status) {}

  PxGamepad* gamepad;  // back reference, see PxBaseGamepadList
  int32_t status;

  // For the stick a stick id selects: both axes in the state, or one while
  // the other rests (released or just released); false without such a stick.
  bool checkXY(int32_t id) const;
  bool checkX(int32_t id) const;
  bool checkY(int32_t id) const;
  bool checkRaw(int32_t rawID, int32_t state) const;

  bool get_LEFT_STICK() const;
  bool get_LEFT_STICK_X() const;
  bool get_LEFT_STICK_Y() const;
  bool get_RIGHT_STICK() const;
  bool get_RIGHT_STICK_X() const;
  bool get_RIGHT_STICK_Y() const;

 private:
  const PxGamepadAnalogStick* stickOf(int32_t id) const;
};

}  // namespace pixie
