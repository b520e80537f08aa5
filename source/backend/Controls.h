// Controls: input asked for by action name ("accept", "note_left", ...). Each
// question is answered from the action's keyboard bindings first and its
// gamepad bindings second; `controllerMode` remembers which of the two
// answered last. One instance, made at start-up, serves the whole run.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"
#include "runtime/Record.h"
#include "runtime/Value.h"

// The property of each question: name, action, input state.
#define GAME_CONTROLS_PROPERTIES(P)                                                                  \
  P(UI_UP_P, "ui_up", JUST_PRESSED) P(UI_DOWN_P, "ui_down", JUST_PRESSED)                            \
  P(UI_LEFT_P, "ui_left", JUST_PRESSED) P(UI_RIGHT_P, "ui_right", JUST_PRESSED)                      \
  P(NOTE_UP_P, "note_up", JUST_PRESSED) P(NOTE_DOWN_P, "note_down", JUST_PRESSED)                    \
  P(NOTE_LEFT_P, "note_left", JUST_PRESSED) P(NOTE_RIGHT_P, "note_right", JUST_PRESSED)              \
  P(UI_UP, "ui_up", PRESSED) P(UI_DOWN, "ui_down", PRESSED) P(UI_LEFT, "ui_left", PRESSED)           \
  P(UI_RIGHT, "ui_right", PRESSED) P(NOTE_UP, "note_up", PRESSED) P(NOTE_DOWN, "note_down", PRESSED) \
  P(NOTE_LEFT, "note_left", PRESSED) P(NOTE_RIGHT, "note_right", PRESSED)                            \
  P(UI_UP_R, "ui_up", JUST_RELEASED) P(UI_DOWN_R, "ui_down", JUST_RELEASED)                          \
  P(UI_LEFT_R, "ui_left", JUST_RELEASED) P(UI_RIGHT_R, "ui_right", JUST_RELEASED)                    \
  P(NOTE_UP_R, "note_up", JUST_RELEASED) P(NOTE_DOWN_R, "note_down", JUST_RELEASED)                  \
  P(NOTE_LEFT_R, "note_left", JUST_RELEASED) P(NOTE_RIGHT_R, "note_right", JUST_RELEASED)            \
  P(ACCEPT, "accept", JUST_PRESSED) P(BACK, "back", JUST_PRESSED) P(PAUSE, "pause", JUST_PRESSED)    \
  P(RESET, "reset", JUST_PRESSED) P(FULLSCREEN, "fullscreen", JUST_PRESSED)                          \
  P(VOLUME_MUTE, "volume_mute", JUST_PRESSED) P(VOLUME_UP, "volume_up", JUST_PRESSED)                \
  P(VOLUME_DOWN, "volume_down", JUST_PRESSED)

namespace game {

class PX_GAME_API Controls : public rt::Object {
  RT_CLASS(Controls, rt::Object)

 public:
  // Takes the binding maps of ClientPrefs themselves, so later changes there are seen here.
  Controls();

  static rt::Ref<Controls> instance;

#define GAME_CONTROLS_GETTER(name, action, state) bool get_##name();
  GAME_CONTROLS_PROPERTIES(GAME_CONTROLS_GETTER)
#undef GAME_CONTROLS_GETTER

  rt::Ref<rt::Record> keyboardBinds;
  rt::Ref<rt::Record> gamepadBinds;
  bool controllerMode = false;

  bool justPressed(std::string_view key);
  bool pressed(std::string_view key);
  bool justReleased(std::string_view key);

  // The gamepad half of the questions: a list of gamepad input ids, or null.
  bool _myGamepadJustPressed(const rt::Value& keys);
  bool _myGamepadPressed(const rt::Value& keys);
  bool _myGamepadJustReleased(const rt::Value& keys);

 private:
  bool ask(std::string_view key, int32_t state);
  bool askGamepads(const rt::Value& keys, int32_t state);
};

}  // namespace game
