// PSVitaMapping: the translation of a PS Vita, with its button names; both vertical stick
// axes read inverted.
#pragma once

#include <optional>

#include "pixie/input/gamepad/id/PSVitaID.h"
#include "pixie/input/gamepad/mappings/PxModelMapping.h"

namespace pixie {

class PX_PIXIE_API PSVitaMapping : public PxModelMapping<PSVitaID> {
  RT_CLASS(PSVitaMapping, PxGamepadMapping)

 public:
  explicit PSVitaMapping(std::optional<PxGamepadAttachment> attachment = std::nullopt);
  bool isAxisFlipped(int32_t axisID) const override;
  std::optional<std::string> getInputLabel(int32_t id) const override;
};

}  // namespace pixie
