/*
 * Lists the enum's script names in the order of its values.
 */
#include "pixie/input/gamepad/PxAnalogToDigitalMode.h"

namespace pixie {

PX_GAMEPAD_ENUM_INFO(PxAnalogToDigitalModes, "pixie.input.gamepad.PxAnalogToDigitalMode", "BOTH", "ONLY_DIGITAL",
                     "ONLY_ANALOG")

}  // namespace pixie
