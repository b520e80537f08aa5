/*
 * Builds the MFi model's two stick descriptions and exposes them through reflection.
 */
#include "pixie/input/gamepad/id/MFiID.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

// Directions start at 21, the first number after the layout's controls 0 to 20, so the eight of
// them (21 to 28) never collide with an entry of RAW.
rt::Ref<PxGamepadAnalogStick> MFiID::LEFT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(0, 1, PxGamepadAnalogStick::Settings{.up = 21, .down = 22, .left = 23, .right = 24});
rt::Ref<PxGamepadAnalogStick> MFiID::RIGHT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(2, 3, PxGamepadAnalogStick::Settings{.up = 25, .down = 26, .left = 27, .right = 28});

RT_STATIC_REFLECT(MFiID, "pixie.input.gamepad.id.MFiID") {
  c.staticField("LEFT_ANALOG_STICK", &MFiID::LEFT_ANALOG_STICK)
      .staticField("RIGHT_ANALOG_STICK", &MFiID::RIGHT_ANALOG_STICK);
}

}  // namespace pixie
