// PxGamepadMotionValueList: a gamepad's tilt (TILT_PITCH, TILT_ROLL) and whether its model reports
// it. The values read whatever isSupported says: 0 on models without tilt axes.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

namespace pixie {

class PxGamepad;

class PX_PIXIE_API PxGamepadMotionValueList : public rt::Object {
  RT_CLASS(PxGamepadMotionValueList, rt::Object)

 public:
  explicit PxGamepadMotionValueList(PxGamepad* gamepad = nullptr) : gamepad(gamepad) {}

  PxGamepad* gamepad;  // back reference, see PxBaseGamepadList

  double getAxis(int32_t id) const;
  double get_TILT_PITCH() const;
  double get_TILT_ROLL() const;
  bool get_isSupported() const;
};

}  // namespace pixie
