// DeprecatedFunctions: older Lua function names kept working for old
// scripts. Each does the work of its newer function (most only on sprites
// made with makeLuaSprite) and tells the author, in debug mode with
// deprecation warnings on, which newer function to use.
#pragma once

#include "runtime/Object.h"

namespace game {

class BravioLua;

class PX_GAME_API DeprecatedFunctions {
  RT_STATIC_CLASS(DeprecatedFunctions)

 public:
  static void implement(BravioLua& lua);
};

}  // namespace game
