/*
 * Bundles three stick lists that read one gamepad, and cuts them all loose together when it goes.
 */
#include "pixie/input/gamepad/lists/PxGamepadAnalogList.h"

#include "pixie/input/PxInput.h"
#include "pixie/input/gamepad/PxGamepad.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

RT_REFLECT(PxGamepadAnalogList, "pixie.input.gamepad.lists.PxGamepadAnalogList") {
  c.readonlyField("value", &PxGamepadAnalogList::value)
      .readonlyField("justMoved", &PxGamepadAnalogList::justMoved)
      .readonlyField("justReleased", &PxGamepadAnalogList::justReleased)
      .constructor<PxGamepad*>({rt::Value()});
}

// Stick movement reuses the button states: leaving the dead zone is JUST_PRESSED, coming back is
// JUST_RELEASED.
PxGamepadAnalogList::PxGamepadAnalogList(PxGamepad* gamepad)
    : value(rt::make<PxGamepadAnalogValueList>(gamepad)),
      justMoved(rt::make<PxGamepadAnalogStateList>(PxInputState::JUST_PRESSED, gamepad)),
      justReleased(rt::make<PxGamepadAnalogStateList>(PxInputState::JUST_RELEASED, gamepad)) {}

// The lists are reference-counted and can outlive the gamepad, so each plain back pointer has to
// be cleared.
void PxGamepadAnalogList::detach() { value->gamepad = justMoved->gamepad = justReleased->gamepad = nullptr; }

}  // namespace pixie
