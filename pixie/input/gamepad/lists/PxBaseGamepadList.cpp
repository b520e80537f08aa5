/*
 * Answers button queries for one fixed state by passing them to the gamepad, and defines what each
 * answer is once the gamepad is gone.
 */
#include "pixie/input/gamepad/lists/PxBaseGamepadList.h"

#include "pixie/input/gamepad/PxGamepad.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

RT_REFLECT(PxBaseGamepadList, "pixie.input.gamepad.lists.PxBaseGamepadList") {
  // Scripts may change the state a list asks about, but not its gamepad, a plain pointer that the
  // owner has to clear.
  c.field("status", &PxBaseGamepadList::status)
      .readonlyField("gamepad", &PxBaseGamepadList::gamepad)
      .method("check", &PxBaseGamepadList::check)
      .method("checkRaw", &PxBaseGamepadList::checkRaw)
      .readonly("ALL", &PxBaseGamepadList::get_ALL)
      .readonly("ANY", &PxBaseGamepadList::get_ANY)
      .readonly("NONE", &PxBaseGamepadList::get_NONE)
      .constructor<int32_t, PxGamepad*>({rt::Value(0), rt::Value()});
}

bool PxBaseGamepadList::check(int32_t id) const { return gamepad && gamepad->checkStatus(id, status); }

bool PxBaseGamepadList::checkRaw(int32_t rawID) const { return gamepad && gamepad->checkStatusRaw(rawID, status); }

// Stops at the first record not in the state; empty record slots are skipped. Without a gamepad
// this is true and ANY is false, so ALL and NONE then both hold.
bool PxBaseGamepadList::get_ALL() const {
  if (!gamepad) return true;
  for (auto& b : gamepad->buttons)
    if (b && !b->hasState(status)) return false;
  return true;
}

bool PxBaseGamepadList::get_ANY() const { return gamepad && gamepad->anyButton(status); }

}  // namespace pixie
