// MayflashWiiRemoteID: the raw control numbers of a Wii remote through the Mayflash adapter, one
// table for each accessory (with a nunchuk, the pointer on axes 2 and 3).
// The stick descriptions are made once, at start-up, and shared by every
// mapping of the model: a change to one holds for every such gamepad.
// REMOTE_DPAD reads the remote's cross when it comes as the two axes 0
// and 1: digital directions only, no stick values.
#pragma once

#include "pixie/input/gamepad/PxGamepadAnalogStick.h"
#include "pixie/input/gamepad/id/PxWiiRemoteLayout.h"
#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API MayflashWiiRemoteID : public PxWiiRemoteLayout {
  RT_STATIC_CLASS(MayflashWiiRemoteID)

 public:
  MayflashWiiRemoteID() = delete;

  static constexpr PxGamepadRawTable RAW_DEFAULT = REMOTE;
  static constexpr PxGamepadRawTable RAW_NUNCHUK =
      NUNCHUK.with(ID::POINTER_X, RIGHT_STICK_X).with(ID::POINTER_Y, RIGHT_STICK_Y);
  static constexpr PxGamepadRawTable RAW_CLASSIC = CLASSIC;

  static rt::Ref<PxGamepadAnalogStick> REMOTE_DPAD;
  static rt::Ref<PxGamepadAnalogStick> LEFT_ANALOG_STICK;
  static rt::Ref<PxGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace pixie
