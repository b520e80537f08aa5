/*
 * Answers whether a named action is pressed, held or released by looking up its bindings and
 * asking the engine's input managers about each code. The fixed getters and the by-name methods
 * meet in ask, which tries the keyboard and then hands over to askGamepads. Each positive answer
 * also sets controllerMode, so even a plain question can change state.
 */
#include "source/backend/Controls.h"

#include <string>

#include "pixie/PxG.h"
#include "pixie/input/PxInput.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/ClientPrefs.h"

namespace game {

using pixie::PxInputState;

rt::Ref<Controls> Controls::instance;

namespace {

// One matching code is enough. Without a keyboard manager or a list the answer is false, and
// entries that are not numbers are skipped.
bool anyKeyInState(const rt::Value& keys, int32_t state) {
  pixie::PxKeyManager* keyboard = pixie::PxG::keys.get();
  if (!keyboard || !keys.isArray()) return false;
  for (const rt::Value& code : keys.asArray()->items)
    if (code.isNumber() && keyboard->checkStatus(code.toInt(), state)) return true;
  return false;
}

bool anyPadInState(int32_t id, int32_t state) {
  pixie::PxGamepadManager* pads = pixie::PxG::gamepads.get();
  return pads && pads->anyHasState(id, state);
}

}  // namespace

// Shares the records that ClientPrefs holds at this moment, so they must exist by then and be
// edited in place: assigning another record there would leave this object with the old one.
Controls::Controls() : keyboardBinds(ClientPrefs::keyBinds), gamepadBinds(ClientPrefs::gamepadBinds) {}

// Makes one getter for each row of the table; UI_UP_P, for instance, asks for "ui_up" with
// JUST_PRESSED.
#define GAME_CONTROLS_GETTER(name, action, state) \
  bool Controls::get_##name() { return ask(action, PxInputState::state); }
GAME_CONTROLS_PROPERTIES(GAME_CONTROLS_GETTER)
#undef GAME_CONTROLS_GETTER

bool Controls::ask(std::string_view key, int32_t state) {
  rt::Value keys = keyboardBinds ? keyboardBinds->get(key) : rt::Value();
  if (anyKeyInState(keys, state)) {
    // A keyboard match ends the question, so the gamepad is not asked and the mode is the
    // keyboard's even if both are down. When neither matches, the mode stays as it was.
    controllerMode = false;
    return true;
  }
  return askGamepads(gamepadBinds ? gamepadBinds->get(key) : rt::Value(), state);
}

bool Controls::askGamepads(const rt::Value& keys, int32_t state) {
  if (!keys.isArray()) return false;
  for (const rt::Value& id : keys.asArray()->items)
    if (id.isNumber() && anyPadInState(id.toInt(), state)) {
      controllerMode = true;
      return true;
    }
  return false;
}

bool Controls::justPressed(std::string_view key) { return ask(key, PxInputState::JUST_PRESSED); }
bool Controls::pressed(std::string_view key) { return ask(key, PxInputState::PRESSED); }
bool Controls::justReleased(std::string_view key) { return ask(key, PxInputState::JUST_RELEASED); }

// These skip the keyboard, so a match turns controllerMode on even while a bound key is held.
bool Controls::_myGamepadJustPressed(const rt::Value& keys) { return askGamepads(keys, PxInputState::JUST_PRESSED); }
bool Controls::_myGamepadPressed(const rt::Value& keys) { return askGamepads(keys, PxInputState::PRESSED); }
bool Controls::_myGamepadJustReleased(const rt::Value& keys) { return askGamepads(keys, PxInputState::JUST_RELEASED); }

}  // namespace game

using game::Controls;

RT_REFLECT(Controls, "backend.Controls") {
// Expands the same table as the getters, so a new row there gives both the method and its
// read-only script property.
#define GAME_CONTROLS_BIND(name, action, state) c.readonly(#name, &Controls::get_##name);
  GAME_CONTROLS_PROPERTIES(GAME_CONTROLS_BIND)
#undef GAME_CONTROLS_BIND
  auto byName = [](bool (Controls::*ask)(std::string_view)) {
    // Adapts the methods to take a std::string from the caller; the view made from it is needed
    // only during the call.
    return [ask](Controls& self, const std::string& key) { return (self.*ask)(key); };
  };
  c.field("keyboardBinds", &Controls::keyboardBinds)
      .field("gamepadBinds", &Controls::gamepadBinds)
      .field("controllerMode", &Controls::controllerMode)
      .staticField("instance", &Controls::instance)
      .method("justPressed", byName(&Controls::justPressed))
      .method("pressed", byName(&Controls::pressed))
      .method("justReleased", byName(&Controls::justReleased))
      .method("_myGamepadJustPressed", &Controls::_myGamepadJustPressed)
      .method("_myGamepadPressed", &Controls::_myGamepadPressed)
      .method("_myGamepadJustReleased", &Controls::_myGamepadJustReleased)
      .constructor<>();
}
