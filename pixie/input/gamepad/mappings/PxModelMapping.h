// PxModelMapping: the common form of a model whose translation is one raw
// table and one or two stick descriptions, all from its raw-number class
// `IDs` (IDs::RAW, IDs::LEFT_ANALOG_STICK and, where the model has one,
// IDs::RIGHT_ANALOG_STICK).
//
// Ids go to raw numbers through the table and the class-level sticks read at
// the time of the call; raw numbers go back through the table and then the
// directions of the mapping's own sticks, so each translation is the other's
// inverse for every id that has a control.
#pragma once

#include <optional>

#include "pixie/input/gamepad/mappings/PxGamepadMapping.h"

namespace pixie {

template <class IDs>
class PX_PIXIE_API PxModelMapping : public PxGamepadMapping {
 public:
  void initValues() override {
    leftStick = IDs::LEFT_ANALOG_STICK;
    if constexpr (hasRightStick) rightStick = IDs::RIGHT_ANALOG_STICK;
  }
  int32_t getID(int32_t rawID) const override {
    return idFromTable(IDs::RAW, leftStick.get(), rightStick.get(), rawID);
  }
  int32_t getRawID(int32_t id) const override {
    const PxGamepadAnalogStick* right = nullptr;
    if constexpr (hasRightStick) right = IDs::RIGHT_ANALOG_STICK.get();
    return rawFromTable(IDs::RAW, IDs::LEFT_ANALOG_STICK.get(), right, id);
  }

 protected:
  static constexpr bool hasRightStick = requires { IDs::RIGHT_ANALOG_STICK; };
  explicit PxModelMapping(Deferred d) : PxGamepadMapping(d) {}
};

}  // namespace pixie
