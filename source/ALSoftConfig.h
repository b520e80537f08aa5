// ALSoftConfig: points the audio layer at "plugins/alsoft.ini" beside the
// program, before any audio starts (the process entry runs it first).
#pragma once

#include "runtime/Object.h"

namespace game {

class PX_GAME_API ALSoftConfig {
  RT_STATIC_CLASS(ALSoftConfig)

 public:
  ALSoftConfig() = delete;
  static void init();
};

}  // namespace game
