// Manufacturer: the maker family a mapping may record; nothing reads it.
// Scripts see it as the enum "pixie.input.gamepad.mappings.Manufacturer".
#pragma once

#include <cstdint>

#include "pixie/input/gamepad/PxGamepadEnum.h"

namespace pixie {

enum class Manufacturer : int32_t { GooglePepper = 0, AdobeWindows = 1, Unknown = 2 };

}  // namespace pixie

PX_GAMEPAD_ENUM(Manufacturer, Manufacturers, Unknown)
