#include "pixie/input/gamepad/PxGamepadDeadZoneMode.h"

namespace pixie {

rt::EnumInfo& PxGamepadDeadZoneModes::info() {
  static rt::EnumInfo* e =
      gamepadEnum::makeInfo("pixie.input.gamepad.PxGamepadDeadZoneMode", {"INDEPENDENT_AXES", "CIRCULAR"});
  return *e;
}

// Known by name from the start, before any gamepad uses it.
[[maybe_unused]] static const rt::EnumInfo& registered = PxGamepadDeadZoneModes::info();

}  // namespace pixie
