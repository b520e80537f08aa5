#include "pixie/input/gamepad/PxAnalogToDigitalMode.h"

namespace pixie {

rt::EnumInfo& PxAnalogToDigitalModes::info() {
  static rt::EnumInfo* e =
      gamepadEnum::makeInfo("pixie.input.gamepad.PxAnalogToDigitalMode", {"BOTH", "ONLY_DIGITAL", "ONLY_ANALOG"});
  return *e;
}

// Known by name from the start, before any gamepad uses it.
[[maybe_unused]] static const rt::EnumInfo& registered = PxAnalogToDigitalModes::info();

}  // namespace pixie
