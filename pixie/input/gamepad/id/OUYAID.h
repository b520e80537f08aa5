// OUYAID: the raw control numbers of an OUYA controller: the normalised layout, without back and
// start buttons.
// The stick descriptions are made once, at start-up, and shared by every
// mapping of the model: a change to one holds for every such gamepad.
#pragma once

#include "pixie/input/gamepad/PxGamepadAnalogStick.h"
#include "pixie/input/gamepad/id/PxGamepadRawTable.h"
#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API OUYAID : public PxGamepadLayout {
  RT_STATIC_CLASS(OUYAID)

 public:
  OUYAID() = delete;

  using ID = PxGamepadInputID;
  static constexpr PxGamepadRawTable RAW = PxGamepadRawTable::layout().without({ID::BACK, ID::START});

  static rt::Ref<PxGamepadAnalogStick> LEFT_ANALOG_STICK;
  static rt::Ref<PxGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace pixie
