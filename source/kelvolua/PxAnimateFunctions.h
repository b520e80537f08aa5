// PxAnimateFunctions: the Lua functions for texture-atlas sprites: make one
// under a tag of the shared variables, load an atlas export into it, and
// add animations of its symbols, whole or by frame indices.
#pragma once

#include "runtime/Object.h"

namespace game {

class BravioLua;

class PX_GAME_API PxAnimateFunctions {
  RT_STATIC_CLASS(PxAnimateFunctions)

 public:
  static void implement(BravioLua& lua);
};

}  // namespace game
