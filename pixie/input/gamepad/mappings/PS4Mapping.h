// PS4Mapping: the translation of a PS4 controller, with its button names; it reports
// motion and pointer support, though no raw number carries either.
#pragma once

#include <optional>

#include "pixie/input/gamepad/id/PS4ID.h"
#include "pixie/input/gamepad/mappings/PxModelMapping.h"

namespace pixie {

class PX_PIXIE_API PS4Mapping : public PxModelMapping<PS4ID> {
  RT_CLASS(PS4Mapping, PxGamepadMapping)

 public:
  explicit PS4Mapping(std::optional<PxGamepadAttachment> attachment = std::nullopt);

  // The labels every PlayStation pad shares: face buttons, shoulders, triggers.
  static constexpr PxGamepadLabelTable PLAYSTATION_LABELS = PxGamepadLabelTable{}
                                                                .with(PxGamepadInputID::A, "x")
                                                                .with(PxGamepadInputID::B, "circle")
                                                                .with(PxGamepadInputID::X, "square")
                                                                .with(PxGamepadInputID::Y, "triangle")
                                                                .with(PxGamepadInputID::LEFT_SHOULDER, "l1")
                                                                .with(PxGamepadInputID::RIGHT_SHOULDER, "r1")
                                                                .with(PxGamepadInputID::LEFT_TRIGGER, "l2")
                                                                .with(PxGamepadInputID::RIGHT_TRIGGER, "r2");

  void initValues() override;
  std::optional<std::string> getInputLabel(int32_t id) const override;
};

}  // namespace pixie
