// PxGamepadButtonList: one boolean property per logical input id (every id
// but ANY and NONE) for one input state: gamepad.justPressed.START.
#pragma once

#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/lists/PxBaseGamepadList.h"

// The ids that a button list names, as F(name) entries.
#define PX_GAMEPAD_BUTTON_IDS(F)                                                                                       \
  F(A)                                                                                                                 \
  F(B) F(X) F(Y) F(LEFT_SHOULDER) F(RIGHT_SHOULDER) F(BACK) F(START) F(LEFT_STICK_CLICK) F(RIGHT_STICK_CLICK) F(GUIDE) \
      F(DPAD_UP) F(DPAD_DOWN) F(DPAD_LEFT) F(DPAD_RIGHT) F(LEFT_TRIGGER_BUTTON) F(RIGHT_TRIGGER_BUTTON)                \
          F(LEFT_TRIGGER) F(RIGHT_TRIGGER) F(LEFT_ANALOG_STICK) F(RIGHT_ANALOG_STICK) F(DPAD) F(TILT_PITCH)            \
              F(TILT_ROLL) F(POINTER_X) F(POINTER_Y) F(EXTRA_0) F(EXTRA_1) F(EXTRA_2) F(EXTRA_3)                       \
                  F(LEFT_STICK_DIGITAL_UP) F(LEFT_STICK_DIGITAL_RIGHT) F(LEFT_STICK_DIGITAL_DOWN)                      \
                      F(LEFT_STICK_DIGITAL_LEFT) F(RIGHT_STICK_DIGITAL_UP) F(RIGHT_STICK_DIGITAL_RIGHT)                \
                          F(RIGHT_STICK_DIGITAL_DOWN) F(RIGHT_STICK_DIGITAL_LEFT)

namespace pixie {

// Adds no fields to the base: the inherited constructors fill it, and each generated getter hands
// its fixed id to the inherited `check`. The getters and their script properties expand from the
// same id list, which keeps the two in step.
class PX_PIXIE_API PxGamepadButtonList : public PxBaseGamepadList {
  RT_CLASS(PxGamepadButtonList, PxBaseGamepadList)

 public:
  using PxBaseGamepadList::PxBaseGamepadList;
// The name is pasted into the getter and also looked up in PxGamepadInputID, so a list entry must
// match a member there exactly or the build fails.
#define PX_GAMEPAD_BUTTON_GETTER(name) \
  bool get_##name() const { return check(PxGamepadInputID::name); }
  // F(START) becomes `bool get_START() const { return check(PxGamepadInputID::START); }`.
  PX_GAMEPAD_BUTTON_IDS(PX_GAMEPAD_BUTTON_GETTER)
#undef PX_GAMEPAD_BUTTON_GETTER
};

}  // namespace pixie
