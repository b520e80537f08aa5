// PS4Mapping: the translation of a PS4 controller, with its button names; it reports
// motion and pointer support, though no raw number carries either.
#pragma once

#include <optional>

#include "pixie/input/gamepad/id/PS4ID.h"
#include "pixie/input/gamepad/mappings/PxModelMapping.h"

namespace pixie {

class PS4Mapping : public PxModelMapping<PS4ID> {
  RT_CLASS(PS4Mapping, PxGamepadMapping)

 public:
  explicit PS4Mapping(std::optional<PxGamepadAttachment> attachment = std::nullopt);
  void initValues() override;
  std::optional<std::string> getInputLabel(int32_t id) const override;
};

}  // namespace pixie
