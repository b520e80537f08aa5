/*
 * Tells whether a stick's axes of one gamepad are in the input state kept in `status`, and offers
 * the answers to scripts. A stick id goes through the gamepad's mapping to a stick description,
 * which supplies the raw axis numbers that are tested on the gamepad itself. The LEFT_STICK and
 * RIGHT_STICK properties feed their two fixed ids into the same checks. No result is stored, so an
 * answer follows the gamepad, its mapping and `status` as they stand at the call.
 */
#include "pixie/input/gamepad/lists/PxGamepadAnalogStateList.h"

#include "pixie/input/PxInput.h"
#include "pixie/input/gamepad/PxGamepad.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

using ID = PxGamepadInputID;

RT_REFLECT(PxGamepadAnalogStateList, "pixie.input.gamepad.lists.PxGamepadAnalogStateList") {
  using L = PxGamepadAnalogStateList;
  c.readonlyField("gamepad", &L::gamepad)
      .field("status", &L::status)
      .method("checkXY", &L::checkXY)
      .method("checkX", &L::checkX)
      .method("checkY", &L::checkY)
      .method("checkRaw", &L::checkRaw)
      .readonly("LEFT_STICK", &L::get_LEFT_STICK)
      .readonly("LEFT_STICK_X", &L::get_LEFT_STICK_X)
      .readonly("LEFT_STICK_Y", &L::get_LEFT_STICK_Y)
      .readonly("RIGHT_STICK", &L::get_RIGHT_STICK)
      .readonly("RIGHT_STICK_X", &L::get_RIGHT_STICK_X)
      .readonly("RIGHT_STICK_Y", &L::get_RIGHT_STICK_Y)
      .constructor<int32_t, PxGamepad*>({rt::Value(0), rt::Value()});
}

// Null without a gamepad, without a mapping or for an id that names no stick, so callers need just
// one test.
const PxGamepadAnalogStick* PxGamepadAnalogStateList::stickOf(int32_t id) const {
  return gamepad && gamepad->mapping ? gamepad->mapping->getAnalogStick(id) : nullptr;
}

bool PxGamepadAnalogStateList::checkRaw(int32_t rawID, int32_t state) const {
  return gamepad && gamepad->checkStatusRaw(rawID, state);
}

bool PxGamepadAnalogStateList::checkX(int32_t id) const {
  const PxGamepadAnalogStick* s = stickOf(id);
  return s && checkRaw(s->x, status);
}

bool PxGamepadAnalogStateList::checkY(int32_t id) const {
  const PxGamepadAnalogStick* s = stickOf(id);
  return s && checkRaw(s->y, status);
}

bool PxGamepadAnalogStateList::checkXY(int32_t id) const {
  const PxGamepadAnalogStick* s = stickOf(id);
  if (!s) return false;
  bool xPass = checkRaw(s->x, status), yPass = checkRaw(s->y, status);
  if (xPass && yPass) return true;
  // Rest is tested against fixed states, whatever `status` holds.
  auto resting = [this](int32_t raw) {
    return checkRaw(raw, PxInputState::RELEASED) || checkRaw(raw, PxInputState::JUST_RELEASED);
  };
  // With `status` JUST_PRESSED, x just pressed and y at rest gives true; y held from before gives
  // false, because the stick was already outside its dead zone.
  if (xPass) return resting(s->y);
  if (yPass) return resting(s->x);
  return false;
}

bool PxGamepadAnalogStateList::get_LEFT_STICK() const { return checkXY(ID::LEFT_ANALOG_STICK); }
bool PxGamepadAnalogStateList::get_LEFT_STICK_X() const { return checkX(ID::LEFT_ANALOG_STICK); }
bool PxGamepadAnalogStateList::get_LEFT_STICK_Y() const { return checkY(ID::LEFT_ANALOG_STICK); }
bool PxGamepadAnalogStateList::get_RIGHT_STICK() const { return checkXY(ID::RIGHT_ANALOG_STICK); }
bool PxGamepadAnalogStateList::get_RIGHT_STICK_X() const { return checkX(ID::RIGHT_ANALOG_STICK); }
bool PxGamepadAnalogStateList::get_RIGHT_STICK_Y() const { return checkY(ID::RIGHT_ANALOG_STICK); }

}  // namespace pixie
