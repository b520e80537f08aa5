// WiiRemoteID: the raw control numbers of a Wii remote, one table for each accessory: the remote
// alone (its tilt on axes 2 and 3), with a nunchuk (tilt the other way round)
// and with a classic controller.
// The stick descriptions are made once, at start-up, and shared by every
// mapping of the model: a change to one holds for every such gamepad.
// REMOTE_DPAD reads the remote's cross when it comes as the two axes 0
// and 1: digital directions only, no stick values.
#pragma once

#include "pixie/input/gamepad/PxGamepadAnalogStick.h"
#include "pixie/input/gamepad/id/PxWiiRemoteLayout.h"
#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API WiiRemoteID : public PxWiiRemoteLayout {
  RT_STATIC_CLASS(WiiRemoteID)

 public:
  WiiRemoteID() = delete;

  static constexpr PxGamepadRawTable RAW_DEFAULT =
      REMOTE.with(ID::TILT_PITCH, RIGHT_STICK_X).with(ID::TILT_ROLL, RIGHT_STICK_Y);
  static constexpr PxGamepadRawTable RAW_NUNCHUK =
      NUNCHUK.with(ID::TILT_PITCH, RIGHT_STICK_Y).with(ID::TILT_ROLL, RIGHT_STICK_X);
  static constexpr PxGamepadRawTable RAW_CLASSIC = CLASSIC;

  static rt::Ref<PxGamepadAnalogStick> REMOTE_DPAD;
  static rt::Ref<PxGamepadAnalogStick> LEFT_ANALOG_STICK;
  static rt::Ref<PxGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace pixie
