// PxGamepadButton: the four-state record a gamepad keeps for one raw control
// number (a button, an axis, or a stick's digital direction), with the
// control's value as last read from the device, not inverted.
#pragma once

#include <cstdint>

#include "pixie/input/PxInput.h"

namespace pixie {

class PX_PIXIE_API PxGamepadButton : public PxInput {
  RT_CLASS(PxGamepadButton, PxInput)

 public:
  explicit PxGamepadButton(int32_t rawID = 0) : PxInput(rawID) {}

  double value = 0;
};

}  // namespace pixie
