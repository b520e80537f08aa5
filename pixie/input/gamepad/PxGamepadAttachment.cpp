#include "pixie/input/gamepad/PxGamepadAttachment.h"

namespace pixie {

rt::EnumInfo& PxGamepadAttachments::info() {
  static rt::EnumInfo* e = gamepadEnum::makeInfo("pixie.input.gamepad.PxGamepadAttachment",
                                                 {"WII_NUNCHUCK", "WII_CLASSIC_CONTROLLER", "NONE"});
  return *e;
}

// Known by name from the start, before any gamepad uses it.
[[maybe_unused]] static const rt::EnumInfo& registered = PxGamepadAttachments::info();

}  // namespace pixie
