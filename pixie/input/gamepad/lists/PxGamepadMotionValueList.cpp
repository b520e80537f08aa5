/*
 * Offers a gamepad's two tilt axes and its motion support flag to scripts. Values come from the
 * gamepad, while the flag comes from its mapping, so neither depends on the other.
 */
#include "pixie/input/gamepad/lists/PxGamepadMotionValueList.h"

#include "pixie/input/gamepad/PxGamepad.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

RT_REFLECT(PxGamepadMotionValueList, "pixie.input.gamepad.lists.PxGamepadMotionValueList") {
  using L = PxGamepadMotionValueList;
  c.readonlyField("gamepad", &L::gamepad)
      .method("getAxis", &L::getAxis)
      .readonly("TILT_PITCH", &L::get_TILT_PITCH)
      .readonly("TILT_ROLL", &L::get_TILT_ROLL)
      .readonly("isSupported", &L::get_isSupported)
      .constructor<PxGamepad*>({rt::Value()});
}

// Without a gamepad the tilt reads 0, the same as a pad at rest.
double PxGamepadMotionValueList::getAxis(int32_t id) const { return gamepad ? gamepad->getAxis(id) : 0; }
double PxGamepadMotionValueList::get_TILT_PITCH() const { return getAxis(PxGamepadInputID::TILT_PITCH); }
double PxGamepadMotionValueList::get_TILT_ROLL() const { return getAxis(PxGamepadInputID::TILT_ROLL); }
// False until the gamepad has a mapping.
bool PxGamepadMotionValueList::get_isSupported() const {
  return gamepad && gamepad->mapping && gamepad->mapping->supportsMotion;
}

}  // namespace pixie
