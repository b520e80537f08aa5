// PlayStateCalls: what the cutscenes, the dialogue boxes and the stages built
// in code do to the play state and the game-over screen beyond the values the
// gameplay sprites share (PlayStateLink). They reach the play state running
// at the time of the call through its typed face (PlayHost), so a step handed
// to a box or a cutscene does nothing once that song is over, and holds no
// handle that would keep the play state alive.
#pragma once

#include <string>

#include "runtime/Function.h"
#include "source/backend/PlayHost.h"

namespace pixie {
class PxState;
}

namespace game {

class PX_GAME_API PlayStateCalls {
 public:
  // The running play state; null when there is none.
  static pixie::PxState* state();
  // The chart's song name as typed in the chart, lower-cased; empty without one.
  static std::string chartSongLower();
  // A function that calls `step` on the play state running at the time of
  // the call (nothing without one). `name` names the function value.
  using Step = void (*)(PlayHost&);
  static rt::Ref<rt::Function> forward(Step step, const char* name);
  // The usual steps of a dialogue box.
  static rt::Ref<rt::Function> startCountdown();
  static rt::Ref<rt::Function> startNextDialogue();
  static rt::Ref<rt::Function> skipDialogue();
  // Gives the game-over screen the pixel-art stages' defaults for every one of
  // the chart's four game-over keys that is absent or blank.
  static void pixelGameOverDefaults();
};

}  // namespace game
