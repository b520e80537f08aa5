// XInputMapping: the translation of an XInput controller, and every pad whose model is
// not known. Raw -1 reads as the guide button, which has no control.
#pragma once

#include <optional>

#include "pixie/input/gamepad/id/XInputID.h"
#include "pixie/input/gamepad/mappings/PxModelMapping.h"

namespace pixie {

class PX_PIXIE_API XInputMapping : public PxModelMapping<XInputID> {
  RT_CLASS(XInputMapping, PxGamepadMapping)

 public:
  explicit XInputMapping(std::optional<PxGamepadAttachment> attachment = std::nullopt);
  int32_t getID(int32_t rawID) const override;
};

}  // namespace pixie
