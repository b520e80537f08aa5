// SwitchProID: the raw control numbers of a Switch Pro controller (or two Joy-Cons used as one
// pad): the normalised layout, with the capture button as raw 21.
// The stick descriptions are made once, at start-up, and shared by every
// mapping of the model: a change to one holds for every such gamepad.
#pragma once

#include "pixie/input/gamepad/PxGamepadAnalogStick.h"
#include "pixie/input/gamepad/id/PxGamepadRawTable.h"
#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API SwitchProID : public PxGamepadLayout {
  RT_STATIC_CLASS(SwitchProID)

 public:
  SwitchProID() = delete;

  static constexpr int32_t CAPTURE = 21;
  using ID = PxGamepadInputID;
  static constexpr PxGamepadRawTable RAW = PxGamepadRawTable::layout().with(ID::EXTRA_0, CAPTURE);

  static rt::Ref<PxGamepadAnalogStick> LEFT_ANALOG_STICK;
  static rt::Ref<PxGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace pixie
