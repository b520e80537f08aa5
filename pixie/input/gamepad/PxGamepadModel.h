// PxGamepadModel: the controller models the gamepad manager tells apart by
// device name. An unknown pad reads as an XInput one.
// Scripts see it as the enum "pixie.input.gamepad.PxGamepadModel".
#pragma once

#include <cstdint>

#include "pixie/input/gamepad/PxGamepadEnum.h"

namespace pixie {

enum class PxGamepadModel : int32_t {
  LOGITECH = 0,
  OUYA = 1,
  PS4 = 2,
  PSVITA = 3,
  XINPUT = 4,
  MAYFLASH_WII_REMOTE = 5,
  WII_REMOTE = 6,
  MFI = 7,
  SWITCH_PRO = 8,
  SWITCH_JOYCON_LEFT = 9,
  SWITCH_JOYCON_RIGHT = 10,
  UNKNOWN = 11
};

}  // namespace pixie

PX_GAMEPAD_ENUM(PxGamepadModel, PxGamepadModels, UNKNOWN)
