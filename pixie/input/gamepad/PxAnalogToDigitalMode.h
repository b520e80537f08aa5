// PxAnalogToDigitalMode: whether a stick also drives its four digital
// direction buttons (BOTH, ONLY_DIGITAL) or not (ONLY_ANALOG).
// Scripts see it as the enum "pixie.input.gamepad.PxAnalogToDigitalMode".
#pragma once

#include <cstdint>

#include "pixie/input/gamepad/PxGamepadEnum.h"

namespace pixie {

enum class PxAnalogToDigitalMode : int32_t { BOTH = 0, ONLY_DIGITAL = 1, ONLY_ANALOG = 2 };

}  // namespace pixie

PX_GAMEPAD_ENUM(PxAnalogToDigitalMode, PxAnalogToDigitalModes, ONLY_ANALOG)
