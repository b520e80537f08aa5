/*
 * Builds three stick descriptions for the directly read Wii remote and registers them as static
 * fields.
 */
#include "pixie/input/gamepad/id/WiiRemoteID.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

// Reads the same axes as LEFT_ANALOG_STICK under other direction numbers: 22 to 25 here, 28 to 31
// there.
rt::Ref<PxGamepadAnalogStick> WiiRemoteID::REMOTE_DPAD = rt::make<PxGamepadAnalogStick>(
    0, 1,
    PxGamepadAnalogStick::Settings{
        .up = 22, .down = 23, .left = 24, .right = 25, .threshold = 0.5, .mode = PxAnalogToDigitalMode::ONLY_DIGITAL});
rt::Ref<PxGamepadAnalogStick> WiiRemoteID::LEFT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(0, 1, PxGamepadAnalogStick::Settings{.up = 28, .down = 29, .left = 30, .right = 31});
// Axes 2 and 3 also carry the tilt in RAW_DEFAULT and RAW_NUNCHUK, so this description suits only
// a remote whose accessory has a right stick.
rt::Ref<PxGamepadAnalogStick> WiiRemoteID::RIGHT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(2, 3, PxGamepadAnalogStick::Settings{.up = 32, .down = 33, .left = 34, .right = 35});

RT_STATIC_REFLECT(WiiRemoteID, "pixie.input.gamepad.id.WiiRemoteID") {
  c.staticField("REMOTE_DPAD", &WiiRemoteID::REMOTE_DPAD)
      .staticField("LEFT_ANALOG_STICK", &WiiRemoteID::LEFT_ANALOG_STICK)
      .staticField("RIGHT_ANALOG_STICK", &WiiRemoteID::RIGHT_ANALOG_STICK);
}

}  // namespace pixie
