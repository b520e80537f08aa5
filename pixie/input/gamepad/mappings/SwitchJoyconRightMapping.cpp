/*
 * Supplies the names and the motion flag of a right Joy-Con, while PxModelMapping does the
 * translating from SwitchJoyconRightID. Construction is in two steps: the base is built deferred,
 * then setUp runs from the derived constructor.
 */
#include "pixie/input/gamepad/mappings/SwitchJoyconRightMapping.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

RT_REFLECT(SwitchJoyconRightMapping, "pixie.input.gamepad.mappings.SwitchJoyconRightMapping") {
  c.constructor<std::optional<PxGamepadAttachment>>({rt::Value()});
}

namespace {

using ID = PxGamepadInputID;

// Names follow the print on the buttons, not the ids: B is "x" and X is "b". RIGHT_SHOULDER
// already holds "sr", which leaves EXTRA_0 for "r".
constexpr PxGamepadLabelTable kLabels = PxGamepadLabelTable{}
                                            .with(ID::A, "a")
                                            .with(ID::B, "x")
                                            .with(ID::X, "b")
                                            .with(ID::Y, "y")
                                            .with(ID::LEFT_SHOULDER, "sl")
                                            .with(ID::RIGHT_SHOULDER, "sr")
                                            .with(ID::START, "plus")
                                            .with(ID::GUIDE, "home")
                                            .with(ID::RIGHT_TRIGGER, "zr")
                                            .with(ID::EXTRA_0, "r");

}  // namespace

SwitchJoyconRightMapping::SwitchJoyconRightMapping(std::optional<PxGamepadAttachment> attachment)
    : PxModelMapping(Deferred{}) {
  setUp(attachment);
}

void SwitchJoyconRightMapping::initValues() {
  // The base step loads the stick that getID reads, so an override has to keep this call.
  PxModelMapping::initValues();
  supportsMotion = true;
}

std::optional<std::string> SwitchJoyconRightMapping::getInputLabel(int32_t id) const {
  return labelFromTable(kLabels, id);
}

}  // namespace pixie
