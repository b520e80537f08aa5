/*
 * Adds a label table and the motion flag to the shared model mapping. Ids and raw numbers are
 * translated wholly by PxModelMapping from SwitchJoyconLeftID, so a change of button numbers
 * belongs there and a change of names here.
 */
#include "pixie/input/gamepad/mappings/SwitchJoyconLeftMapping.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

RT_REFLECT(SwitchJoyconLeftMapping, "pixie.input.gamepad.mappings.SwitchJoyconLeftMapping") {
  c.constructor<std::optional<PxGamepadAttachment>>({rt::Value()});
}

namespace {

using ID = PxGamepadInputID;

// LEFT_SHOULDER is taken by "sl", so the "l" button is named under EXTRA_0.
constexpr PxGamepadLabelTable kLabels = PxGamepadLabelTable{}
                                            .with(ID::A, "down")
                                            .with(ID::B, "right")
                                            .with(ID::X, "left")
                                            .with(ID::Y, "up")
                                            .with(ID::LEFT_SHOULDER, "sl")
                                            .with(ID::RIGHT_SHOULDER, "sr")
                                            .with(ID::START, "minus")
                                            .with(ID::LEFT_TRIGGER, "zl")
                                            .with(ID::EXTRA_0, "l");

}  // namespace

SwitchJoyconLeftMapping::SwitchJoyconLeftMapping(std::optional<PxGamepadAttachment> attachment)
    : PxModelMapping(Deferred{}) {
  // Called from this body because a virtual call made while the base is being constructed would
  // not reach this class's initValues.
  setUp(attachment);
}

void SwitchJoyconLeftMapping::initValues() {
  PxModelMapping::initValues();
  supportsMotion = true;
}

std::optional<std::string> SwitchJoyconLeftMapping::getInputLabel(int32_t id) const {
  return labelFromTable(kLabels, id);
}

}  // namespace pixie
