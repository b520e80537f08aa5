// MFiID: the raw control numbers of an MFi controller: the normalised layout.
// The stick descriptions are made once, at start-up, and shared by every
// mapping of the model: a change to one holds for every such gamepad.
#pragma once

#include "pixie/input/gamepad/PxGamepadAnalogStick.h"
#include "pixie/input/gamepad/id/PxGamepadRawTable.h"
#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API MFiID : public PxGamepadLayout {
  RT_STATIC_CLASS(MFiID)

 public:
  MFiID() = delete;

  using ID = PxGamepadInputID;
  static constexpr PxGamepadRawTable RAW = PxGamepadRawTable::layout();

  static rt::Ref<PxGamepadAnalogStick> LEFT_ANALOG_STICK;
  static rt::Ref<PxGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace pixie
