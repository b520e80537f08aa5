/*
 * Names the buttons of a Switch Pro controller and marks it as reporting motion. The translation
 * both ways is inherited from PxModelMapping, fed by SwitchProID; labels take a separate path that
 * looks only at the id.
 */
#include "pixie/input/gamepad/mappings/SwitchProMapping.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

RT_REFLECT(SwitchProMapping, "pixie.input.gamepad.mappings.SwitchProMapping") {
  c.constructor<std::optional<PxGamepadAttachment>>({rt::Value()});
}

namespace {

using ID = PxGamepadInputID;

// Both face pairs are crossed: A shows "b" and B shows "a", X shows "y" and Y shows "x". Code that
// shows a prompt must therefore use the label, not the id's name.
constexpr PxGamepadLabelTable kLabels = PxGamepadLabelTable{}
                                            .with(ID::A, "b")
                                            .with(ID::B, "a")
                                            .with(ID::X, "y")
                                            .with(ID::Y, "x")
                                            .with(ID::LEFT_SHOULDER, "l")
                                            .with(ID::RIGHT_SHOULDER, "r")
                                            .with(ID::BACK, "minus")
                                            .with(ID::START, "plus")
                                            .with(ID::GUIDE, "home")
                                            .with(ID::LEFT_TRIGGER, "zl")
                                            .with(ID::RIGHT_TRIGGER, "zr")
                                            .with(ID::EXTRA_0, "capture");

}  // namespace

SwitchProMapping::SwitchProMapping(std::optional<PxGamepadAttachment> attachment) : PxModelMapping(Deferred{}) {
  // By now the object is a SwitchProMapping, so virtual calls land on its own overrides.
  setUp(attachment);
}

void SwitchProMapping::initValues() {
  PxModelMapping::initValues();
  supportsMotion = true;
}

std::optional<std::string> SwitchProMapping::getInputLabel(int32_t id) const { return labelFromTable(kLabels, id); }

}  // namespace pixie
