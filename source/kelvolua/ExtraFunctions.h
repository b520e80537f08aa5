// ExtraFunctions: the Lua functions for the keyboard, gamepads and action
// bindings, the scripts' own named saves, files, four text helpers and
// random numbers.
//
// Files go through the script sandbox: a script reads inside the asset and
// mod folders and writes inside the mod folder only; a refused path answers
// as a missing file (or, for writes and deletes, false with the reason).
#pragma once

#include "runtime/Object.h"

namespace game {

class BravioLua;

class PX_GAME_API ExtraFunctions {
  RT_STATIC_CLASS(ExtraFunctions)

 public:
  static void implement(BravioLua& lua);
};

}  // namespace game
