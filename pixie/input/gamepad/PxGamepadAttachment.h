// PxGamepadAttachment: the accessory plugged into a Wii remote; NONE for the
// remote alone and for every other model.
// Scripts see it as the enum "pixie.input.gamepad.PxGamepadAttachment".
#pragma once

#include <cstdint>

#include "pixie/input/gamepad/PxGamepadEnum.h"

namespace pixie {

enum class PxGamepadAttachment : int32_t { WII_NUNCHUCK = 0, WII_CLASSIC_CONTROLLER = 1, NONE = 2 };

}  // namespace pixie

PX_GAMEPAD_ENUM(PxGamepadAttachment, PxGamepadAttachments, NONE)
