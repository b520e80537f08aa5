/*
 * Builds the PS4 mapping, turns on its support flags and extends the shared PlayStation labels
 * with the names of its menu buttons.
 */
#include "pixie/input/gamepad/mappings/PS4Mapping.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

RT_REFLECT(PS4Mapping, "pixie.input.gamepad.mappings.PS4Mapping") {
  c.constructor<std::optional<PxGamepadAttachment>>({rt::Value()});
}

namespace {

using ID = PxGamepadInputID;

constexpr PxGamepadLabelTable kLabels =
    PS4Mapping::PLAYSTATION_LABELS.with(ID::BACK, "share").with(ID::START, "options").with(ID::GUIDE, "ps");

}  // namespace

PS4Mapping::PS4Mapping(std::optional<PxGamepadAttachment> attachment) : PxModelMapping(Deferred{}) {
  setUp(attachment);
}

// `setUp` clears both flags before it calls this, so a value set any earlier would be lost.
void PS4Mapping::initValues() {
  PxModelMapping::initValues();
  supportsMotion = supportsPointer = true;
}

std::optional<std::string> PS4Mapping::getInputLabel(int32_t id) const { return labelFromTable(kLabels, id); }

}  // namespace pixie
