// GameStateFunctions: the Lua functions that read and change the song in
// play: score, counters and health, rating texts, colours, the characters'
// places and dances, the camera, the song's flow and events, preloading,
// the mouse and the screen places of objects.
#pragma once

#include "runtime/Object.h"

namespace game {

class BravioLua;

class PX_GAME_API GameStateFunctions {
  RT_STATIC_CLASS(GameStateFunctions)

 public:
  static void implement(BravioLua& lua);
};

}  // namespace game
