// SwitchJoyconLeftMapping: the translation of one left Joy-Con held sideways: its
// direction buttons serve as the face buttons, SL and SR as the shoulders.
#pragma once

#include <optional>

#include "pixie/input/gamepad/id/SwitchJoyconLeftID.h"
#include "pixie/input/gamepad/mappings/PxModelMapping.h"

namespace pixie {

class PX_PIXIE_API SwitchJoyconLeftMapping : public PxModelMapping<SwitchJoyconLeftID> {
  RT_CLASS(SwitchJoyconLeftMapping, PxGamepadMapping)

 public:
  explicit SwitchJoyconLeftMapping(std::optional<PxGamepadAttachment> attachment = std::nullopt);
  void initValues() override;
  std::optional<std::string> getInputLabel(int32_t id) const override;
};

}  // namespace pixie
