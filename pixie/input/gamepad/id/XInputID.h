// XInputID: the raw control numbers of an XInput controller: the normalised layout, without a guide
// button.
// The stick descriptions are made once, at start-up, and shared by every
// mapping of the model: a change to one holds for every such gamepad.
#pragma once

#include "pixie/input/gamepad/PxGamepadAnalogStick.h"
#include "pixie/input/gamepad/id/PxGamepadRawTable.h"
#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API XInputID : public PxGamepadLayout {
  RT_STATIC_CLASS(XInputID)

 public:
  XInputID() = delete;

  static constexpr int32_t GUIDE = -1;
  using ID = PxGamepadInputID;
  static constexpr PxGamepadRawTable RAW = PxGamepadRawTable::layout().with(ID::GUIDE, -1);

  static rt::Ref<PxGamepadAnalogStick> LEFT_ANALOG_STICK;
  static rt::Ref<PxGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace pixie
