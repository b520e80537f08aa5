#include "pixie/input/gamepad/mappings/PS4Mapping.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

RT_REFLECT(PS4Mapping, "pixie.input.gamepad.mappings.PS4Mapping") {
  c.constructor<std::optional<PxGamepadAttachment>>({rt::Value()});
}

namespace {

using ID = PxGamepadInputID;

constexpr PxGamepadLabelTable kLabels = PxGamepadLabelTable{}
                                            .with(ID::A, "x")
                                            .with(ID::B, "circle")
                                            .with(ID::X, "square")
                                            .with(ID::Y, "triangle")
                                            .with(ID::LEFT_SHOULDER, "l1")
                                            .with(ID::RIGHT_SHOULDER, "r1")
                                            .with(ID::BACK, "share")
                                            .with(ID::START, "options")
                                            .with(ID::GUIDE, "ps")
                                            .with(ID::LEFT_TRIGGER, "l2")
                                            .with(ID::RIGHT_TRIGGER, "r2");

}  // namespace

PS4Mapping::PS4Mapping(std::optional<PxGamepadAttachment> attachment) : PxModelMapping(Deferred{}) {
  setUp(attachment);
}

void PS4Mapping::initValues() {
  PxModelMapping::initValues();
  supportsMotion = supportsPointer = true;
}

std::optional<std::string> PS4Mapping::getInputLabel(int32_t id) const { return labelFromTable(kLabels, id); }

}  // namespace pixie
