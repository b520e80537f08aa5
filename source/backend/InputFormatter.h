// InputFormatter: the short label of a key code or a gamepad input id, as the
// binding screens show it beside each action. Fixed labels for the common
// inputs; every other input is named from the engine's own name of it.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Object.h"

namespace game {

class PX_GAME_API InputFormatter {
  RT_STATIC_CLASS(InputFormatter)

 public:
  InputFormatter() = delete;

  static std::string getKeyName(int32_t key);
  // The label for the model of the first active gamepad (PS4 and XInput pads
  // have their own; every other model, or no pad, the general one).
  static std::string getGamepadName(int32_t id);
};

}  // namespace game
