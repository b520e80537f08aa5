// PxGamepadAnalogList: a gamepad's stick queries in one place: `value`
// (values after the dead zone), `justMoved` (a stick just left its dead zone)
// and `justReleased` (it just came back).
#pragma once

#include "pixie/input/gamepad/lists/PxGamepadAnalogStateList.h"
#include "pixie/input/gamepad/lists/PxGamepadAnalogValueList.h"
#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API PxGamepadAnalogList : public rt::Object {
  RT_CLASS(PxGamepadAnalogList, rt::Object)

 public:
  explicit PxGamepadAnalogList(PxGamepad* gamepad = nullptr);

  rt::Ref<PxGamepadAnalogValueList> value;
  rt::Ref<PxGamepadAnalogStateList> justMoved;
  rt::Ref<PxGamepadAnalogStateList> justReleased;

  // The gamepad is going: its lists stop reading it.
  void detach();
};

}  // namespace pixie
