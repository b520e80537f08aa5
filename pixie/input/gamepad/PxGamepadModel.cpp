/*
 * Pairs the model enum with its value names, listed in the enum's order from LOGITECH (0) to
 * UNKNOWN (11).
 */
#include "pixie/input/gamepad/PxGamepadModel.h"

namespace pixie {

PX_GAMEPAD_ENUM_INFO(PxGamepadModels, "pixie.input.gamepad.PxGamepadModel", "LOGITECH", "OUYA", "PS4", "PSVITA",
                     "XINPUT", "MAYFLASH_WII_REMOTE", "WII_REMOTE", "MFI", "SWITCH_PRO", "SWITCH_JOYCON_LEFT",
                     "SWITCH_JOYCON_RIGHT", "UNKNOWN")

}  // namespace pixie
