// OUYAMapping: the translation of an OUYA controller, whose face buttons are O, U, Y
// and A.
#pragma once

#include <optional>

#include "pixie/input/gamepad/id/OUYAID.h"
#include "pixie/input/gamepad/mappings/PxModelMapping.h"

namespace pixie {

class PX_PIXIE_API OUYAMapping : public PxModelMapping<OUYAID> {
  RT_CLASS(OUYAMapping, PxGamepadMapping)

 public:
  explicit OUYAMapping(std::optional<PxGamepadAttachment> attachment = std::nullopt);
  std::optional<std::string> getInputLabel(int32_t id) const override;
};

}  // namespace pixie
