// SwitchJoyconRightMapping: the translation of one right Joy-Con held sideways: its
// stick reads as the left stick, SL and SR serve as the shoulders.
#pragma once

#include <optional>

#include "pixie/input/gamepad/id/SwitchJoyconRightID.h"
#include "pixie/input/gamepad/mappings/PxModelMapping.h"

namespace pixie {

class PX_PIXIE_API SwitchJoyconRightMapping : public PxModelMapping<SwitchJoyconRightID> {
  RT_CLASS(SwitchJoyconRightMapping, PxGamepadMapping)

 public:
  explicit SwitchJoyconRightMapping(std::optional<PxGamepadAttachment> attachment = std::nullopt);
  void initValues() override;
  std::optional<std::string> getInputLabel(int32_t id) const override;
};

}  // namespace pixie
