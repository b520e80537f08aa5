/*
 * Keeps the bindings of a list of actions in parallel vectors and answers by index whether an
 * action is held, pressed or released. resolve fills the vectors and has to run before the
 * queries, which answer false for an index past the end. Queries are not neutral: a hit changes
 * the controller mode of the shared Controls, so the order in which a frame asks matters.
 */
#include "source/states/BindSet.h"

#include "pixie/PxG.h"
#include "pixie/input/PxInput.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "runtime/Array.h"
#include "runtime/Record.h"
#include "source/backend/Controls.h"

namespace game {

namespace {

bool listHolds(const rt::Value& list, int32_t code) {
  if (!list.isArray()) return false;
  for (const rt::Value& v : list.asArray()->items)
    if (v.isNumber() && v.toInt() == code) return true;
  return false;
}

}  // namespace

void BindSet::resolve(std::vector<std::string> actions) {
  names = std::move(actions);
  // All slots start as null and match names in length, so one index fits all three vectors. An
  // empty name, or a missing Controls, leaves its slots null.
  keys.assign(names.size(), rt::Value());
  pads.assign(names.size(), rt::Value());
  Controls* c = Controls::instance.get();
  for (size_t i = 0; c && i < names.size(); ++i) {
    if (names[i].empty()) continue;
    if (c->keyboardBinds) keys[i] = c->keyboardBinds->get(names[i]);
    if (c->gamepadBinds) pads[i] = c->gamepadBinds->get(names[i]);
  }
}

bool BindSet::inState(size_t i, int32_t state) const {
  Controls* c = Controls::instance.get();
  if (!c || i >= keys.size()) return false;
  if (pixie::PxKeyManager* keyboard = pixie::PxG::keys.get(); keyboard && keys[i].isArray())
    for (const rt::Value& code : keys[i].asArray()->items)
      if (code.isNumber() && keyboard->checkStatus(code.toInt(), state)) {
        // A keyboard hit returns here, so the gamepads are not asked and cannot switch the mode
        // back.
        c->controllerMode = false;
        return true;
      }
  return padInState(i, state);
}

bool BindSet::padInState(size_t i, int32_t state) const {
  Controls* c = Controls::instance.get();
  if (!c || i >= pads.size()) return false;
  switch (state) {
    case pixie::PxInputState::PRESSED: return c->_myGamepadPressed(pads[i]);
    case pixie::PxInputState::JUST_PRESSED: return c->_myGamepadJustPressed(pads[i]);
    case pixie::PxInputState::JUST_RELEASED: return c->_myGamepadJustReleased(pads[i]);
    default: return false;
  }
}

bool BindSet::framePresses(size_t count, bool* held, bool* pressed, bool* released) const {
  using S = pixie::PxInputState;
  Controls* c = Controls::instance.get();
  // Read before the loop below, whose queries may change the mode; the last action that answers
  // decides what `after` sees. Starting outside controller mode, action 0 held by key and action 1
  // by gamepad gives `after` true, and only gamepad presses are reported. With the two swapped it
  // is false, and no press or release is reported.
  const bool before = c && c->controllerMode;
  for (size_t i = 0; i < count; ++i) held[i] = inState(i, S::PRESSED);
  const bool after = c && c->controllerMode;
  for (size_t i = 0; i < count; ++i) {
    pressed[i] = before ? inState(i, S::JUST_PRESSED) : after && padInState(i, S::JUST_PRESSED);
    released[i] = before ? inState(i, S::JUST_RELEASED) : after && padInState(i, S::JUST_RELEASED);
  }
  return before || after;
}

int32_t BindSet::actionOfKey(int32_t keyCode, size_t count) const {
  // Keeps a -1 stored in a binding list from matching.
  if (keyCode == -1) return -1;
  for (size_t i = 0; i < count && i < keys.size(); ++i)
    if (listHolds(keys[i], keyCode)) return int32_t(i);
  return -1;
}

}  // namespace game
