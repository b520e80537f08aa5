/*
 * Builds the OUYA mapping, with set-up deferred to its own constructor, and labels its inputs from
 * a small table before the standard rule.
 */
#include "pixie/input/gamepad/mappings/OUYAMapping.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

RT_REFLECT(OUYAMapping, "pixie.input.gamepad.mappings.OUYAMapping") {
  c.constructor<std::optional<PxGamepadAttachment>>({rt::Value()});
}

namespace {

using ID = PxGamepadInputID;

// The label "a" belongs to logical B here, while logical A shows "o".
constexpr PxGamepadLabelTable kLabels =
    PxGamepadLabelTable{}.with(ID::A, "o").with(ID::B, "a").with(ID::X, "u").with(ID::Y, "y").with(ID::GUIDE, "home");

}  // namespace

OUYAMapping::OUYAMapping(std::optional<PxGamepadAttachment> attachment) : PxModelMapping(Deferred{}) {
  setUp(attachment);
}

std::optional<std::string> OUYAMapping::getInputLabel(int32_t id) const { return labelFromTable(kLabels, id); }

}  // namespace pixie
