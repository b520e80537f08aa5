// SoundFunctions: the Lua functions that play music and sound effects, keep
// sounds under tags (the music when the tag is empty), fade, pause, resume
// and stop them, read and change their volume, position and pitch, and open
// the play state's dialogue box or a video cutscene.
#pragma once

#include "runtime/Object.h"

namespace game {

class BravioLua;

class PX_GAME_API SoundFunctions {
  RT_STATIC_CLASS(SoundFunctions)

 public:
  static void implement(BravioLua& lua);
};

}  // namespace game
