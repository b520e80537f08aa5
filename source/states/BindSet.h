// BindSet: named actions (lane keys, pause, back...) with their keyboard and
// gamepad bindings read once from the shared `Controls`, so that a frame
// asks about them without looking a name up. A keyboard answer switches the
// controls out of controller mode, a gamepad answer into it, as `Controls`
// itself does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Value.h"

namespace game {

class PX_GAME_API BindSet {
 public:
  std::vector<std::string> names;
  std::vector<rt::Value> keys;  // key codes per action (a list or null)
  std::vector<rt::Value> pads;  // gamepad ids per action (a list or null)

  // Reads the bindings of `actions` (in that order) from `Controls::instance`.
  void resolve(std::vector<std::string> actions);
  // Whether any key or gamepad input of action `i` is in the input state.
  bool inState(size_t i, int32_t state) const;
  // Whether a gamepad input of action `i` is in the input state (keys not asked).
  bool padInState(size_t i, int32_t state) const;
  // The first `count` actions as a frame of play handles them: `held` for
  // each, and the presses and releases the key listeners did not take. The
  // listeners let keyboard events pass while the controls are in controller
  // mode, so a frame that began in it takes the keyboard's presses and
  // releases too; a frame that a gamepad answer put into it takes only the
  // gamepads', the keyboard's of that frame being the listeners' already.
  // False (and every press and release false) when the frame takes none.
  bool framePresses(size_t count, bool* held, bool* pressed, bool* released) const;
  // The first of the first `count` actions whose keys hold the key code; -1 for none (and for key -1).
  int32_t actionOfKey(int32_t keyCode, size_t count) const;
};

}  // namespace game
