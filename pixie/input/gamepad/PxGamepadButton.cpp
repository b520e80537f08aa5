/*
 * Exposes the raw control record to scripts, where the number defaults to 0.
 */
#include "pixie/input/gamepad/PxGamepadButton.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

RT_REFLECT(PxGamepadButton, "pixie.input.gamepad.PxGamepadButton") {
  c.field("value", &PxGamepadButton::value).constructor<int32_t>({rt::Value(0)});
}

}  // namespace pixie
