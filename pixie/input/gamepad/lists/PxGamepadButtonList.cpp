/*
 * Registers a read-only script property for each id in PX_GAMEPAD_BUTTON_IDS, so an id added to
 * that list appears here without an edit.
 */
#include "pixie/input/gamepad/lists/PxGamepadButtonList.h"

#include "pixie/input/gamepad/PxGamepad.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

RT_REFLECT(PxGamepadButtonList, "pixie.input.gamepad.lists.PxGamepadButtonList") {
#define PX_GAMEPAD_BUTTON_PROP(name) c.readonly(#name, &PxGamepadButtonList::get_##name);
  PX_GAMEPAD_BUTTON_IDS(PX_GAMEPAD_BUTTON_PROP)
#undef PX_GAMEPAD_BUTTON_PROP
  c.constructor<int32_t, PxGamepad*>({rt::Value(0), rt::Value()});
}

}  // namespace pixie
