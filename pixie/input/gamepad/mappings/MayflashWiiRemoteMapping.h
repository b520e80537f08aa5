// MayflashWiiRemoteMapping: the translation of a Wii remote seen through the
// Mayflash adapter, by accessory (see PxWiiMapping). It reports a pointer,
// which reads on raw axes 2 and 3 with a nunchuk.
#pragma once

#include <optional>

#include "pixie/input/gamepad/id/MayflashWiiRemoteID.h"
#include "pixie/input/gamepad/mappings/PxWiiMapping.h"

namespace pixie {

class PX_PIXIE_API MayflashWiiRemoteMapping : public PxWiiMapping<MayflashWiiRemoteID> {
  RT_CLASS(MayflashWiiRemoteMapping, PxGamepadMapping)

 public:
  explicit MayflashWiiRemoteMapping(std::optional<PxGamepadAttachment> attachment = std::nullopt);
  void initValues() override { supportsPointer = true; }
};

}  // namespace pixie
