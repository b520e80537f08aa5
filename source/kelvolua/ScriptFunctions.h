// ScriptFunctions: the Lua functions that let a script see and drive the
// other scripts of a song (list, set and call across scripts, load and stop
// scripts) and keep values in the play state's shared variables.
#pragma once

#include "runtime/Object.h"

namespace game {

class BravioLua;

class PX_GAME_API ScriptFunctions {
  RT_STATIC_CLASS(ScriptFunctions)

 public:
  static void implement(BravioLua& lua);
};

}  // namespace game
