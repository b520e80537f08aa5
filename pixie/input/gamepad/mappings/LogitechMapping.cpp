/*
 * Builds the Logitech mapping in two steps and gives it its own button labels. The raw number
 * translation comes from the model base, parameterised by LogitechID.
 */
#include "pixie/input/gamepad/mappings/LogitechMapping.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

RT_REFLECT(LogitechMapping, "pixie.input.gamepad.mappings.LogitechMapping") {
  c.constructor<std::optional<PxGamepadAttachment>>({rt::Value()});
}

namespace {

using ID = PxGamepadInputID;

// Built at compile time; `with` returns a changed copy, so the calls chain. Logical A shows "2"
// and X shows "1".
constexpr PxGamepadLabelTable kLabels = PxGamepadLabelTable{}
                                            .with(ID::A, "2")
                                            .with(ID::B, "3")
                                            .with(ID::X, "1")
                                            .with(ID::Y, "4")
                                            .with(ID::LEFT_SHOULDER, "5")
                                            .with(ID::RIGHT_SHOULDER, "6")
                                            .with(ID::BACK, "9")
                                            .with(ID::START, "10")
                                            .with(ID::GUIDE, "logitech")
                                            .with(ID::LEFT_TRIGGER, "7")
                                            .with(ID::RIGHT_TRIGGER, "8");

}  // namespace

// Deferred leaves the set-up to this body, where virtual calls reach this class.
LogitechMapping::LogitechMapping(std::optional<PxGamepadAttachment> attachment) : PxModelMapping(Deferred{}) {
  setUp(attachment);
}

// DPAD_UP has no entry here, so it gets the standard "up" if the model has a raw number for it.
std::optional<std::string> LogitechMapping::getInputLabel(int32_t id) const { return labelFromTable(kLabels, id); }

}  // namespace pixie
