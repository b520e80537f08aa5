/*
 * Exposes the Wii remote mapping and its label functions to scripts and decides which axes carry
 * motion.
 */
#include "pixie/input/gamepad/mappings/WiiRemoteMapping.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

RT_REFLECT(WiiRemoteMapping, "pixie.input.gamepad.mappings.WiiRemoteMapping") {
  // Registers the constructor with its optional attachment too, so none is added below.
  bindTranslations(c);
  c.staticMethod("getWiiInputLabel", &WiiRemoteMapping::getWiiInputLabel)
      .staticMethod("getLabelDefault", &WiiRemoteMapping::getLabelDefault)
      .staticMethod("getLabelNunchuk", &WiiRemoteMapping::getLabelNunchuk)
      .staticMethod("getLabelClassicController", &WiiRemoteMapping::getLabelClassicController);
}

WiiRemoteMapping::WiiRemoteMapping(std::optional<PxGamepadAttachment> attachment) : PxWiiMapping(Deferred{}) {
  setUp(attachment);
}

bool WiiRemoteMapping::isAxisForMotion(int32_t axisID) const {
  // With a classic controller these two axes belong to its right stick, so they must not count as
  // motion.
  return attachment != PxGamepadAttachment::WII_CLASSIC_CONTROLLER &&
         (axisID == PxGamepadLayout::RIGHT_STICK_X || axisID == PxGamepadLayout::RIGHT_STICK_Y);
}

}  // namespace pixie
