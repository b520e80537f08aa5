// TextFunctions: the Lua functions that make text objects under tags, style
// them (and the play state's own texts by name), read them back, and put
// them on screen or take them off.
#pragma once

#include "runtime/Object.h"

namespace game {

class BravioLua;

class PX_GAME_API TextFunctions {
  RT_STATIC_CLASS(TextFunctions)

 public:
  static void implement(BravioLua& lua);
};

}  // namespace game
