/*
 * Builds the OUYA model's two stick descriptions and exposes them through reflection.
 */
#include "pixie/input/gamepad/id/OUYAID.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

// Directions run from 23 to 30. RAW goes no higher than 20, so 21 and 22 belong to neither a
// control nor a direction.
rt::Ref<PxGamepadAnalogStick> OUYAID::LEFT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(0, 1, PxGamepadAnalogStick::Settings{.up = 23, .down = 24, .left = 25, .right = 26});
rt::Ref<PxGamepadAnalogStick> OUYAID::RIGHT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(2, 3, PxGamepadAnalogStick::Settings{.up = 27, .down = 28, .left = 29, .right = 30});

RT_STATIC_REFLECT(OUYAID, "pixie.input.gamepad.id.OUYAID") {
  c.staticField("LEFT_ANALOG_STICK", &OUYAID::LEFT_ANALOG_STICK)
      .staticField("RIGHT_ANALOG_STICK", &OUYAID::RIGHT_ANALOG_STICK);
}

}  // namespace pixie
