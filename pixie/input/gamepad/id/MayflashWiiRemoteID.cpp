/*
 * Builds three stick descriptions for the Mayflash model, two of them reading the same axes, and
 * registers them as static fields.
 */
#include "pixie/input/gamepad/id/MayflashWiiRemoteID.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

// Shares axes 0 and 1 with LEFT_ANALOG_STICK but has its own direction numbers: up is 22 here and
// 26 there, so the number tells which description was used. Only this one sets a threshold; the
// sticks keep the default of Settings.
rt::Ref<PxGamepadAnalogStick> MayflashWiiRemoteID::REMOTE_DPAD = rt::make<PxGamepadAnalogStick>(
    0, 1,
    PxGamepadAnalogStick::Settings{
        .up = 22, .down = 23, .left = 24, .right = 25, .threshold = 0.5, .mode = PxAnalogToDigitalMode::ONLY_DIGITAL});
rt::Ref<PxGamepadAnalogStick> MayflashWiiRemoteID::LEFT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(0, 1, PxGamepadAnalogStick::Settings{.up = 26, .down = 27, .left = 28, .right = 29});
rt::Ref<PxGamepadAnalogStick> MayflashWiiRemoteID::RIGHT_ANALOG_STICK =
    rt::make<PxGamepadAnalogStick>(2, 3, PxGamepadAnalogStick::Settings{.up = 30, .down = 31, .left = 32, .right = 33});

RT_STATIC_REFLECT(MayflashWiiRemoteID, "pixie.input.gamepad.id.MayflashWiiRemoteID") {
  c.staticField("REMOTE_DPAD", &MayflashWiiRemoteID::REMOTE_DPAD)
      .staticField("LEFT_ANALOG_STICK", &MayflashWiiRemoteID::LEFT_ANALOG_STICK)
      .staticField("RIGHT_ANALOG_STICK", &MayflashWiiRemoteID::RIGHT_ANALOG_STICK);
}

}  // namespace pixie
