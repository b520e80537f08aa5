// PSVitaID: the raw control numbers of a PS Vita: the normalised layout, without stick clicks, guide
// button or triggers.
// The stick descriptions are made once, at start-up, and shared by every
// mapping of the model: a change to one holds for every such gamepad.
#pragma once

#include "pixie/input/gamepad/PxGamepadAnalogStick.h"
#include "pixie/input/gamepad/id/PxGamepadRawTable.h"
#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API PSVitaID : public PxGamepadLayout {
  RT_STATIC_CLASS(PSVitaID)

 public:
  PSVitaID() = delete;

  using ID = PxGamepadInputID;
  static constexpr PxGamepadRawTable RAW = PxGamepadRawTable::layout().without(
      {ID::LEFT_STICK_CLICK, ID::RIGHT_STICK_CLICK, ID::GUIDE, ID::LEFT_TRIGGER, ID::RIGHT_TRIGGER});

  static rt::Ref<PxGamepadAnalogStick> LEFT_ANALOG_STICK;
  static rt::Ref<PxGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace pixie
