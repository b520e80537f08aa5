#include "pixie/input/gamepad/mappings/PSVitaMapping.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

RT_REFLECT(PSVitaMapping, "pixie.input.gamepad.mappings.PSVitaMapping") {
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
                                            .with(ID::BACK, "select")
                                            .with(ID::LEFT_TRIGGER, "l2")
                                            .with(ID::RIGHT_TRIGGER, "r2");

}  // namespace

PSVitaMapping::PSVitaMapping(std::optional<PxGamepadAttachment> attachment) : PxModelMapping(Deferred{}) {
  setUp(attachment);
}

bool PSVitaMapping::isAxisFlipped(int32_t axisID) const {
  return axisID == PSVitaID::LEFT_ANALOG_STICK->y || axisID == PSVitaID::RIGHT_ANALOG_STICK->y;
}

std::optional<std::string> PSVitaMapping::getInputLabel(int32_t id) const { return labelFromTable(kLabels, id); }

}  // namespace pixie
