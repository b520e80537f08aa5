/*
 * Registers the script record; its names must follow the enum's values.
 */
#include "pixie/input/gamepad/PxGamepadAttachment.h"

namespace pixie {

PX_GAMEPAD_ENUM_INFO(PxGamepadAttachments, "pixie.input.gamepad.PxGamepadAttachment", "WII_NUNCHUCK",
                     "WII_CLASSIC_CONTROLLER", "NONE")

}  // namespace pixie
