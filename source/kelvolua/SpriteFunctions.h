// SpriteFunctions: the Lua functions that make script sprites under tags,
// give them images, frames, animations and offsets, place them in the draw
// order, and size, scale, centre, re-camera, blend and test sprites by name.
#pragma once

#include "runtime/Object.h"

namespace game {

class BravioLua;

class PX_GAME_API SpriteFunctions {
  RT_STATIC_CLASS(SpriteFunctions)

 public:
  static void implement(BravioLua& lua);
};

}  // namespace game
