/*
 * Builds the Switch Pro model's two stick descriptions and exposes them through reflection.
 */
#include "pixie/input/gamepad/id/SwitchProID.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

// Directions start at 22 because CAPTURE already holds 21; starting one lower would give the up
// direction and the capture button the same number.
rt::Ref<PxGamepadAnalogStick> SwitchProID::LEFT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(0, 1, PxGamepadAnalogStick::Settings{.up = 22, .down = 23, .left = 24, .right = 25});
rt::Ref<PxGamepadAnalogStick> SwitchProID::RIGHT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(2, 3, PxGamepadAnalogStick::Settings{.up = 26, .down = 27, .left = 28, .right = 29});

RT_STATIC_REFLECT(SwitchProID, "pixie.input.gamepad.id.SwitchProID") {
  c.staticField("LEFT_ANALOG_STICK", &SwitchProID::LEFT_ANALOG_STICK)
      .staticField("RIGHT_ANALOG_STICK", &SwitchProID::RIGHT_ANALOG_STICK);
}

}  // namespace pixie
