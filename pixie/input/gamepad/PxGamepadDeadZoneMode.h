// PxGamepadDeadZoneMode: how a stick's dead zone is applied: to each axis on its own, or to the length of the stick's
// vector. Scripts see it as the enum "pixie.input.gamepad.PxGamepadDeadZoneMode".
#pragma once

#include <cstdint>

#include "pixie/input/gamepad/PxGamepadEnum.h"

namespace pixie {

enum class PxGamepadDeadZoneMode : int32_t { INDEPENDENT_AXES = 0, CIRCULAR = 1 };

struct PxGamepadDeadZoneModes {
  static rt::EnumInfo& info();
};

}  // namespace pixie

PX_GAMEPAD_ENUM_TRAITS(pixie::PxGamepadDeadZoneMode, pixie::PxGamepadDeadZoneModes,
                       pixie::PxGamepadDeadZoneMode::INDEPENDENT_AXES)
