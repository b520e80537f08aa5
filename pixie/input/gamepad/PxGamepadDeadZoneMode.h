// PxGamepadDeadZoneMode: how a gamepad applies its dead zone to a stick: to
// each axis on its own, or to the length of the stick's vector.
// Scripts see it as the enum "pixie.input.gamepad.PxGamepadDeadZoneMode".
#pragma once

#include <cstdint>

#include "pixie/input/gamepad/PxGamepadEnum.h"

namespace pixie {

enum class PxGamepadDeadZoneMode : int32_t { INDEPENDENT_AXES = 0, CIRCULAR = 1 };

}  // namespace pixie

PX_GAMEPAD_ENUM(PxGamepadDeadZoneMode, PxGamepadDeadZoneModes, INDEPENDENT_AXES)
