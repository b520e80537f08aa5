// PlayStateLink: how the cutscenes, the dialogue boxes and the stages built in
// code reach the play state. They reach it by name (the class
// "states.PlayState" and its members), so they work whether or not the play
// state is part of the program, and a missing member reads as null, false or
// the member's usual default.
#pragma once

#include <string>

#include "runtime/Function.h"
#include "runtime/Value.h"

namespace pixie {
class PxState;
}

namespace game {

class PlayStateLink {
 public:
  // `PlayState.instance`; null when there is none.
  static rt::Value instance();
  static pixie::PxState* state();
  // A static of the play state class; null without the class or the static.
  static rt::Value getStatic(const char* name);
  // The chart in play (`PlayState.SONG`), null without one.
  static rt::Value chart();
  // The chart's song name as typed in the chart, lower-cased; empty without one.
  static std::string chartSongLower();
  // `PlayState.daPixelZoom`, 6 while the play state has none.
  static double pixelZoom();
  // A function that calls the named method of the play state running at the
  // time of the call (nothing without one). It holds no handle to the play
  // state, so the objects it is given to do not keep the play state alive.
  static rt::Ref<rt::Function> forward(const std::string& name);
  // Sets a static of the game-over screen ("substates.GameOverSubstate") when it exists.
  static void setGameOverStatic(const char* name, const std::string& value);
  // Gives the game-over screen the pixel-art stages' defaults for every one of
  // the chart's four game-over keys that is absent or blank.
  static void pixelGameOverDefaults();
};

}  // namespace game
