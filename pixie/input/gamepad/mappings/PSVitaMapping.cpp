/*
 * Builds the PS Vita mapping, marks its vertical stick axes as inverted and labels its inputs from
 * the shared PlayStation table.
 */
#include "pixie/input/gamepad/mappings/PSVitaMapping.h"

#include "pixie/input/gamepad/mappings/PS4Mapping.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

RT_REFLECT(PSVitaMapping, "pixie.input.gamepad.mappings.PSVitaMapping") {
  c.constructor<std::optional<PxGamepadAttachment>>({rt::Value()});
}

namespace {

using ID = PxGamepadInputID;

// START has no entry, so it takes the standard "start" if the model has a raw number for it.
constexpr PxGamepadLabelTable kLabels = PS4Mapping::PLAYSTATION_LABELS.with(ID::BACK, "select");

}  // namespace

PSVitaMapping::PSVitaMapping(std::optional<PxGamepadAttachment> attachment) : PxModelMapping(Deferred{}) {
  setUp(attachment);
}

// Compares with the descriptions in PSVitaID, so replacing `leftStick` or `rightStick` changes
// nothing here.
bool PSVitaMapping::isAxisFlipped(int32_t axisID) const {
  return axisID == PSVitaID::LEFT_ANALOG_STICK->y || axisID == PSVitaID::RIGHT_ANALOG_STICK->y;
}

std::optional<std::string> PSVitaMapping::getInputLabel(int32_t id) const { return labelFromTable(kLabels, id); }

}  // namespace pixie
