// SwitchProMapping: the translation of a Switch Pro controller. Its face buttons are read
// by position, so the bottom one (A) is labelled "b".
#pragma once

#include <optional>

#include "pixie/input/gamepad/id/SwitchProID.h"
#include "pixie/input/gamepad/mappings/PxModelMapping.h"

namespace pixie {

class PX_PIXIE_API SwitchProMapping : public PxModelMapping<SwitchProID> {
  RT_CLASS(SwitchProMapping, PxGamepadMapping)

 public:
  explicit SwitchProMapping(std::optional<PxGamepadAttachment> attachment = std::nullopt);
  void initValues() override;
  std::optional<std::string> getInputLabel(int32_t id) const override;
};

}  // namespace pixie
