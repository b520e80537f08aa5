// PlayStateCalls: what the cutscenes, the dialogue boxes and the stages built
// in code do to the play state and the game-over screen beyond the values the
// gameplay sprites share (PlayStateLink). Methods are called by name on the
// play state running at the time of the call, so a box or a stage calls the
// play state's dialogue steps as soon as it has them and a missing one does
// nothing; the game-over screen's names are set by name, so these work in a
// program without that screen.
#pragma once

#include <string>

#include "runtime/Function.h"

namespace pixie {
class PxState;
}

namespace game {

class PlayStateCalls {
 public:
  // The running play state; null when there is none.
  static pixie::PxState* state();
  // The chart's song name as typed in the chart, lower-cased; empty without one.
  static std::string chartSongLower();
  // A function that calls the named method of the play state running at the
  // time of the call (nothing without one or without the method). It holds
  // no handle to the play state, so the objects it is given to do not keep
  // the play state alive.
  static rt::Ref<rt::Function> forward(const std::string& name);
  // Sets a static of the game-over screen ("substates.GameOverSubstate") when it exists.
  static void setGameOverStatic(const char* name, const std::string& value);
  // Gives the game-over screen the pixel-art stages' defaults for every one of
  // the chart's four game-over keys that is absent or blank.
  static void pixelGameOverDefaults();
};

}  // namespace game
