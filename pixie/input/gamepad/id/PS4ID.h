// PS4ID: the raw control numbers of a PS4 controller: the normalised layout.
// The stick descriptions are made once, at start-up, and shared by every
// mapping of the model: a change to one holds for every such gamepad.
#pragma once

#include "pixie/input/gamepad/PxGamepadAnalogStick.h"
#include "pixie/input/gamepad/id/PxGamepadRawTable.h"
#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API PS4ID : public PxGamepadLayout {
  RT_STATIC_CLASS(PS4ID)

 public:
  PS4ID() = delete;

  using ID = PxGamepadInputID;
  static constexpr PxGamepadRawTable RAW = PxGamepadRawTable::layout();

  static rt::Ref<PxGamepadAnalogStick> LEFT_ANALOG_STICK;
  static rt::Ref<PxGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace pixie
