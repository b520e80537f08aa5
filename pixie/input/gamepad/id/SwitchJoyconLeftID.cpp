/*
 * Builds the left Joy-Con's single stick description and registers it.
 */
#include "pixie/input/gamepad/id/SwitchJoyconLeftID.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

// RAW adds no number above 20, since EXTRA_0 reuses BACK (10), so directions 22 to 25 are free.
rt::Ref<PxGamepadAnalogStick> SwitchJoyconLeftID::LEFT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(0, 1, PxGamepadAnalogStick::Settings{.up = 22, .down = 23, .left = 24, .right = 25});

RT_STATIC_REFLECT(SwitchJoyconLeftID, "pixie.input.gamepad.id.SwitchJoyconLeftID") {
  c.staticField("LEFT_ANALOG_STICK", &SwitchJoyconLeftID::LEFT_ANALOG_STICK);
}

}  // namespace pixie
