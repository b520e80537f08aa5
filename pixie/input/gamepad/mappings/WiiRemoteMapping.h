// WiiRemoteMapping: the translation of a Wii remote seen directly, by
// accessory (see PxWiiMapping). It reports motion: the remote's tilt on raw
// axes 2 and 3 (the other way round with a nunchuk; none with a classic
// controller). Raw axis 4 reads inverted. The shared label functions live here.
#pragma once

#include <optional>
#include <string>

#include "pixie/input/gamepad/id/WiiRemoteID.h"
#include "pixie/input/gamepad/mappings/PxWiiMapping.h"

namespace pixie {

class PX_PIXIE_API WiiRemoteMapping : public PxWiiMapping<WiiRemoteID> {
  RT_CLASS(WiiRemoteMapping, PxGamepadMapping)

 public:
  explicit WiiRemoteMapping(std::optional<PxGamepadAttachment> attachment = std::nullopt);
  void initValues() override { supportsMotion = true; }
  bool isAxisFlipped(int32_t axisID) const override { return axisID == PxGamepadLayout::LEFT_TRIGGER; }
  bool isAxisForMotion(int32_t axisID) const override;

  static std::optional<std::string> getWiiInputLabel(int32_t id, std::optional<PxGamepadAttachment> attachment) {
    return wiiLabels::forAttachment(id, attachment);
  }
  static std::optional<std::string> getLabelDefault(int32_t id) { return wiiLabels::remoteAlone(id); }
  static std::optional<std::string> getLabelNunchuk(int32_t id) { return wiiLabels::nunchuk(id); }
  static std::optional<std::string> getLabelClassicController(int32_t id) { return wiiLabels::classicController(id); }
};

}  // namespace pixie
