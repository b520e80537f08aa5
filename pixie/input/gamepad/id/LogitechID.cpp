/*
 * Builds the Logitech model's two stick descriptions during static initialisation and registers
 * them as static fields.
 */
#include "pixie/input/gamepad/id/LogitechID.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

// The directions of both sticks run from 24 to 31, above the normalised layout's last control, 20,
// so none shares a number with it.
rt::Ref<PxGamepadAnalogStick> LogitechID::LEFT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(0, 1, PxGamepadAnalogStick::Settings{.up = 24, .down = 25, .left = 26, .right = 27});
rt::Ref<PxGamepadAnalogStick> LogitechID::RIGHT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(2, 3, PxGamepadAnalogStick::Settings{.up = 28, .down = 29, .left = 30, .right = 31});

RT_STATIC_REFLECT(LogitechID, "pixie.input.gamepad.id.LogitechID") {
  c.staticField("LEFT_ANALOG_STICK", &LogitechID::LEFT_ANALOG_STICK)
      .staticField("RIGHT_ANALOG_STICK", &LogitechID::RIGHT_ANALOG_STICK);
}

}  // namespace pixie
