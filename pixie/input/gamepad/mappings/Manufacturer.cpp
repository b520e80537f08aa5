/*
 * Supplies the enum's script name and its value names, listed in numeric order.
 */
#include "pixie/input/gamepad/mappings/Manufacturer.h"

namespace pixie {

PX_GAMEPAD_ENUM_INFO(Manufacturers, "pixie.input.gamepad.mappings.Manufacturer", "GooglePepper", "AdobeWindows",
                     "Unknown")

}  // namespace pixie
