// MFiMapping: the translation of an MFi controller, with the standard labels.
#pragma once

#include <optional>

#include "pixie/input/gamepad/id/MFiID.h"
#include "pixie/input/gamepad/mappings/PxModelMapping.h"

namespace pixie {

class PX_PIXIE_API MFiMapping : public PxModelMapping<MFiID> {
  RT_CLASS(MFiMapping, PxGamepadMapping)

 public:
  explicit MFiMapping(std::optional<PxGamepadAttachment> attachment = std::nullopt);
};

}  // namespace pixie
