/*
 * Builds the PS4 model's two stick descriptions and exposes them through reflection.
 */
#include "pixie/input/gamepad/id/PS4ID.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

// Directions run from 22 to 29 over both sticks; they must stay distinct from each other and from
// RAW, whose highest number is 20.
rt::Ref<PxGamepadAnalogStick> PS4ID::LEFT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(0, 1, PxGamepadAnalogStick::Settings{.up = 22, .down = 23, .left = 24, .right = 25});
rt::Ref<PxGamepadAnalogStick> PS4ID::RIGHT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(2, 3, PxGamepadAnalogStick::Settings{.up = 26, .down = 27, .left = 28, .right = 29});

RT_STATIC_REFLECT(PS4ID, "pixie.input.gamepad.id.PS4ID") {
  c.staticField("LEFT_ANALOG_STICK", &PS4ID::LEFT_ANALOG_STICK)
      .staticField("RIGHT_ANALOG_STICK", &PS4ID::RIGHT_ANALOG_STICK);
}

}  // namespace pixie
