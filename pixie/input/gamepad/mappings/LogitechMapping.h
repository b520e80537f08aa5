// LogitechMapping: the translation of a Logitech controller, whose buttons are labelled by
// number.
#pragma once

#include <optional>

#include "pixie/input/gamepad/id/LogitechID.h"
#include "pixie/input/gamepad/mappings/PxModelMapping.h"

namespace pixie {

class PX_PIXIE_API LogitechMapping : public PxModelMapping<LogitechID> {
  RT_CLASS(LogitechMapping, PxGamepadMapping)

 public:
  explicit LogitechMapping(std::optional<PxGamepadAttachment> attachment = std::nullopt);
  std::optional<std::string> getInputLabel(int32_t id) const override;
};

}  // namespace pixie
