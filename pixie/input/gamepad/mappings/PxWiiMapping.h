// PxWiiMapping: the common form of the two Wii remote models (the remote seen
// directly and through the Mayflash adapter). Their reading depends on the
// accessory plugged into the remote, the mapping's `attachment`: one raw
// table each for the remote alone, with a nunchuk and with a classic
// controller (IDs::RAW_DEFAULT, RAW_NUNCHUK, RAW_CLASSIC), chosen on every
// call, and setting the attachment switches the stick descriptions too:
//
//   NONE                    left: IDs::REMOTE_DPAD        right: none
//   WII_NUNCHUCK            left: IDs::LEFT_ANALOG_STICK  right: none
//   WII_CLASSIC_CONTROLLER  left: IDs::LEFT_ANALOG_STICK  right: IDs::RIGHT_ANALOG_STICK
//
// A mapping built without an attachment has no sticks until one is set. The
// two models share one set of labels ("minus", "plus", "home", the remote's
// "1" and "2", the nunchuk's "c" and "z", the classic controller's own).
#pragma once

#include <optional>
#include <string>

#include "pixie/input/gamepad/mappings/PxGamepadMapping.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace pixie {

namespace wiiLabels {
// The label of an id with an attachment; the three menu buttons need none,
// every other id with a null attachment raises the null-reference error.
PX_PIXIE_API std::optional<std::string> forAttachment(int32_t id, std::optional<PxGamepadAttachment> attachment);
PX_PIXIE_API std::optional<std::string> remoteAlone(int32_t id);
PX_PIXIE_API std::optional<std::string> nunchuk(int32_t id);
PX_PIXIE_API std::optional<std::string> classicController(int32_t id);
}  // namespace wiiLabels

template <class IDs>
class PX_PIXIE_API PxWiiMapping : public PxGamepadMapping {
 public:
  int32_t getID(int32_t rawID) const override {
    switch (attachment) {
      case PxGamepadAttachment::WII_NUNCHUCK: return getIDNunchuk(rawID);
      case PxGamepadAttachment::WII_CLASSIC_CONTROLLER: return getIDClassicController(rawID);
      default: return getIDDefault(rawID);
    }
  }
  int32_t getRawID(int32_t id) const override {
    switch (attachment) {
      case PxGamepadAttachment::WII_NUNCHUCK: return getRawNunchuk(id);
      case PxGamepadAttachment::WII_CLASSIC_CONTROLLER: return getRawClassicController(id);
      default: return getRawDefault(id);
    }
  }
  PxGamepadAttachment set_attachment(PxGamepadAttachment value) override {
    bool classic = value == PxGamepadAttachment::WII_CLASSIC_CONTROLLER;
    leftStick = classic || value == PxGamepadAttachment::WII_NUNCHUCK ? IDs::LEFT_ANALOG_STICK : IDs::REMOTE_DPAD;
    rightStick = classic ? IDs::RIGHT_ANALOG_STICK : nullptr;
    return PxGamepadMapping::set_attachment(value);
  }
  std::optional<std::string> getInputLabel(int32_t id) const override {
    if (auto label = wiiLabels::forAttachment(id, attachment)) return label;
    return PxGamepadMapping::getInputLabel(id);
  }

  // One translation per attachment, whatever the current one is.
  int32_t getIDDefault(int32_t rawID) const { return IDs::RAW_DEFAULT.idOf(rawID); }
  int32_t getIDNunchuk(int32_t rawID) const {
    return idFromTable(IDs::RAW_NUNCHUK, IDs::LEFT_ANALOG_STICK.get(), nullptr, rawID);
  }
  // Compares with the mapping's own sticks, which only the classic
  // controller's attachment sets: without them it raises the null-reference error.
  int32_t getIDClassicController(int32_t rawID) const {
    int32_t id = IDs::RAW_CLASSIC.idOf(rawID);
    if (id != PxGamepadInputID::NONE) return id;
    if (!leftStick) throw rt::NullReference();
    id = idFromTable(IDs::RAW_CLASSIC, leftStick.get(), nullptr, rawID);
    if (id != PxGamepadInputID::NONE) return id;
    if (!rightStick) throw rt::NullReference();
    return idFromTable(IDs::RAW_CLASSIC, nullptr, rightStick.get(), rawID);
  }
  int32_t getRawDefault(int32_t id) const { return rawFromTable(IDs::RAW_DEFAULT, nullptr, nullptr, id); }
  int32_t getRawNunchuk(int32_t id) const {
    return rawFromTable(IDs::RAW_NUNCHUK, IDs::LEFT_ANALOG_STICK.get(), nullptr, id);
  }
  int32_t getRawClassicController(int32_t id) const {
    return rawFromTable(IDs::RAW_CLASSIC, IDs::LEFT_ANALOG_STICK.get(), IDs::RIGHT_ANALOG_STICK.get(), id);
  }

 protected:
  explicit PxWiiMapping(Deferred d) : PxGamepadMapping(d) {}

  // The by-name face both models add to the base one.
  template <class C>
  static void bindTranslations(rt::ClassBuilder<C>& c) {
    c.method("getIDDefault", &C::getIDDefault)
        .method("getIDNunchuk", &C::getIDNunchuk)
        .method("getIDClassicController", &C::getIDClassicController)
        .method("getRawDefault", &C::getRawDefault)
        .method("getRawNunchuk", &C::getRawNunchuk)
        .method("getRawClassicController", &C::getRawClassicController)
        .template constructor<std::optional<PxGamepadAttachment>>({rt::Value()});
  }
};

}  // namespace pixie
