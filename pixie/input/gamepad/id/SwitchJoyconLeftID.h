// SwitchJoyconLeftID: the raw control numbers of one left Joy-Con held on its own: one stick, no
// d-pad, the L button where the back button sits.
// The stick descriptions are made once, at start-up, and shared by every
// mapping of the model: a change to one holds for every such gamepad.
#pragma once

#include "pixie/input/gamepad/PxGamepadAnalogStick.h"
#include "pixie/input/gamepad/id/PxGamepadRawTable.h"
#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API SwitchJoyconLeftID : public PxGamepadLayout {
  RT_STATIC_CLASS(SwitchJoyconLeftID)

 public:
  SwitchJoyconLeftID() = delete;

  using ID = PxGamepadInputID;
  static constexpr PxGamepadRawTable RAW =
      PxGamepadRawTable::layout()
          .without({ID::BACK, ID::RIGHT_STICK_CLICK, ID::GUIDE, ID::DPAD_UP, ID::DPAD_DOWN, ID::DPAD_LEFT,
                    ID::DPAD_RIGHT, ID::RIGHT_TRIGGER})
          .with(ID::EXTRA_0, BACK);

  static rt::Ref<PxGamepadAnalogStick> LEFT_ANALOG_STICK;
};

}  // namespace pixie
