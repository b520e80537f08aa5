#include "pixie/input/gamepad/mappings/Manufacturer.h"

namespace pixie {

rt::EnumInfo& Manufacturers::info() {
  static rt::EnumInfo* e =
      gamepadEnum::makeInfo("pixie.input.gamepad.mappings.Manufacturer", {"GooglePepper", "AdobeWindows", "Unknown"});
  return *e;
}

// Known by name from the start, before any mapping uses it.
[[maybe_unused]] static const rt::EnumInfo& registered = Manufacturers::info();

}  // namespace pixie
