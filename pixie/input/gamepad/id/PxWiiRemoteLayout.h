// PxWiiRemoteLayout: the controls a Wii remote brings to the normalised
// layout with each accessory. Both ways of reading a remote (directly and
// through the Mayflash adapter) start from these and add their own axes.
#pragma once

#include "pixie/input/gamepad/id/PxGamepadRawTable.h"

namespace pixie {

struct PX_PIXIE_API PxWiiRemoteLayout : PxGamepadLayout {
  using ID = PxGamepadInputID;
  // The remote alone: face buttons, cross, minus, plus and home.
  static constexpr PxGamepadRawTable REMOTE =
      PxGamepadRawTable::layout().without({ID::LEFT_SHOULDER, ID::RIGHT_SHOULDER, ID::LEFT_STICK_CLICK,
                                           ID::RIGHT_STICK_CLICK, ID::LEFT_TRIGGER, ID::RIGHT_TRIGGER});
  // With a nunchuk: also its c (a shoulder), its z (a trigger) and its stick.
  static constexpr PxGamepadRawTable NUNCHUK = PxGamepadRawTable::layout().without(
      {ID::RIGHT_SHOULDER, ID::LEFT_STICK_CLICK, ID::RIGHT_STICK_CLICK, ID::RIGHT_TRIGGER});
  // With a classic controller: a full pad without stick clicks.
  static constexpr PxGamepadRawTable CLASSIC =
      PxGamepadRawTable::layout().without({ID::LEFT_STICK_CLICK, ID::RIGHT_STICK_CLICK});
};

}  // namespace pixie
