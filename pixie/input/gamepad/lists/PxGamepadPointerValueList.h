// PxGamepadPointerValueList: a gamepad's pointer position (X, Y) and whether its model reports one.
// The values read whatever isSupported says: 0 on models without pointer axes.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

namespace pixie {

class PxGamepad;

class PX_PIXIE_API PxGamepadPointerValueList : public rt::Object {
  RT_CLASS(PxGamepadPointerValueList, rt::Object)

 public:
  explicit PxGamepadPointerValueList(PxGamepad* gamepad = nullptr) : gamepad(gamepad) {}

  PxGamepad* gamepad;  // back reference, see PxBaseGamepadList

  double getAxis(int32_t id) const;
  double get_X() const;
  double get_Y() const;
  bool get_isSupported() const;
};

}  // namespace pixie
