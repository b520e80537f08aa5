/*
 * Builds the stick description of the right Joy-Con class and registers it.
 */
#include "pixie/input/gamepad/id/SwitchJoyconRightID.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

// The one stick is on axes 0 and 1, with the same direction numbers as SwitchJoyconLeftID.
rt::Ref<PxGamepadAnalogStick> SwitchJoyconRightID::LEFT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(0, 1, PxGamepadAnalogStick::Settings{.up = 22, .down = 23, .left = 24, .right = 25});

RT_STATIC_REFLECT(SwitchJoyconRightID, "pixie.input.gamepad.id.SwitchJoyconRightID") {
  c.staticField("LEFT_ANALOG_STICK", &SwitchJoyconRightID::LEFT_ANALOG_STICK);
}

}  // namespace pixie
