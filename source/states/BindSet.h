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
  // The first of the first `count` actions whose keys hold the key code; -1 for none (and for key -1).
  int32_t actionOfKey(int32_t keyCode, size_t count) const;
};

}  // namespace game
