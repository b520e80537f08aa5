/*
 * Registers the script record; its names must follow the enum's values.
 */
#include "pixie/input/gamepad/PxGamepadDeadZoneMode.h"

namespace pixie {

PX_GAMEPAD_ENUM_INFO(PxGamepadDeadZoneModes, "pixie.input.gamepad.PxGamepadDeadZoneMode", "INDEPENDENT_AXES",
                     "CIRCULAR")

}  // namespace pixie
