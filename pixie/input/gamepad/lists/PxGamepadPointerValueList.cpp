/*
 * Offers a gamepad's pointer axes and its pointer support flag to scripts. The position is read
 * from the gamepad and the flag from its mapping, each at the moment of the call.
 */
#include "pixie/input/gamepad/lists/PxGamepadPointerValueList.h"

#include "pixie/input/gamepad/PxGamepad.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

RT_REFLECT(PxGamepadPointerValueList, "pixie.input.gamepad.lists.PxGamepadPointerValueList") {
  using L = PxGamepadPointerValueList;
  c.readonlyField("gamepad", &L::gamepad)
      .method("getAxis", &L::getAxis)
      .readonly("X", &L::get_X)
      .readonly("Y", &L::get_Y)
      .readonly("isSupported", &L::get_isSupported)
      .constructor<PxGamepad*>({rt::Value()});
}

// A result of 0 can also mean that there is no gamepad.
double PxGamepadPointerValueList::getAxis(int32_t id) const { return gamepad ? gamepad->getAxis(id) : 0; }
double PxGamepadPointerValueList::get_X() const { return getAxis(PxGamepadInputID::POINTER_X); }
double PxGamepadPointerValueList::get_Y() const { return getAxis(PxGamepadInputID::POINTER_Y); }
// The null tests run left to right, so a gamepad without a mapping answers false.
bool PxGamepadPointerValueList::get_isSupported() const {
  return gamepad && gamepad->mapping && gamepad->mapping->supportsPointer;
}

}  // namespace pixie
