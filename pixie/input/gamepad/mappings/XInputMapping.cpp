/*
 * Extends the shared model mapping with one special raw number, -1.
 */
#include "pixie/input/gamepad/mappings/XInputMapping.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

RT_REFLECT(XInputMapping, "pixie.input.gamepad.mappings.XInputMapping") {
  c.constructor<std::optional<PxGamepadAttachment>>({rt::Value()});
}

XInputMapping::XInputMapping(std::optional<PxGamepadAttachment> attachment) : PxModelMapping(Deferred{}) {
  setUp(attachment);
}

int32_t XInputMapping::getID(int32_t rawID) const {
  // Tested ahead of the table and sticks; getRawID is not overridden, so the way back stays the
  // shared one.
  return rawID == -1 ? PxGamepadInputID::GUIDE : PxModelMapping::getID(rawID);
}

}  // namespace pixie
