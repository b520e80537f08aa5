/*
 * Builds the PS Vita model's two stick descriptions and exposes them through reflection.
 */
#include "pixie/input/gamepad/id/PSVitaID.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

// The controls this model lacks do not shift the others: the sticks stay on axes 0 to 3, and
// directions still start at 21, after the layout.
rt::Ref<PxGamepadAnalogStick> PSVitaID::LEFT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(0, 1, PxGamepadAnalogStick::Settings{.up = 21, .down = 22, .left = 23, .right = 24});
rt::Ref<PxGamepadAnalogStick> PSVitaID::RIGHT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(2, 3, PxGamepadAnalogStick::Settings{.up = 25, .down = 26, .left = 27, .right = 28});

RT_STATIC_REFLECT(PSVitaID, "pixie.input.gamepad.id.PSVitaID") {
  c.staticField("LEFT_ANALOG_STICK", &PSVitaID::LEFT_ANALOG_STICK)
      .staticField("RIGHT_ANALOG_STICK", &PSVitaID::RIGHT_ANALOG_STICK);
}

}  // namespace pixie
