#include "pixie/input/gamepad/PxGamepadModel.h"

namespace pixie {

rt::EnumInfo& PxGamepadModels::info() {
  static rt::EnumInfo* e =
      gamepadEnum::makeInfo("pixie.input.gamepad.PxGamepadModel",
                            {"LOGITECH", "OUYA", "PS4", "PSVITA", "XINPUT", "MAYFLASH_WII_REMOTE", "WII_REMOTE", "MFI",
                             "SWITCH_PRO", "SWITCH_JOYCON_LEFT", "SWITCH_JOYCON_RIGHT", "UNKNOWN"});
  return *e;
}

// Known by name from the start, before any gamepad uses it.
[[maybe_unused]] static const rt::EnumInfo& registered = PxGamepadModels::info();

}  // namespace pixie
