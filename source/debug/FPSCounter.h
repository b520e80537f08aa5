// FPSCounter: the frame counter in the top-left corner, above the game.
//
// Each rendered frame it stamps the time, keeps the stamps of the last second
// and shows their count (at most the update rate), the memory in use and the
// edition line; the text turns red when the rate falls below half the draw
// rate. One frame per second of accumulated frame time is skipped (neither
// stamped nor shown), so a steady 60 usually reads 59.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "prism/text/TextField.h"
#include "runtime/Array.h"

namespace pixie {
class PxState;
}

namespace game {

class PX_GAME_API FPSCounter : public prism::TextField {
  RT_CLASS(FPSCounter, prism::TextField)

 public:
  FPSCounter(double x = 10, double y = 10, uint32_t color = 0x000000);
  ~FPSCounter() override;

  int32_t currentFPS = 0;
  // Stamps (ms) of the frames of the last second, oldest first.
  // A script's list: it may change it in place.
  rt::Ref<rt::Array> times = rt::make<rt::Array>();
  // Frame time (ms) added up since the last skipped frame.
  double deltaTimeout = 0;
  // Rebuilds the text; scripts may replace it.
  std::function<void()> updateText;

  // Bytes of memory in use (the name is historical).
  double get_memoryMegas() const;
  // One rendered frame, `delta` ms after the previous one.
  void __enterFrame(int32_t delta);
  // The text and colour the counter shows by default.
  void defaultUpdateText();
  // The milliseconds clock the stamps come from; replaceable, e.g. by tests.
  std::function<double()> clock;

  // Where the counter on screen ends, right and bottom, in the game's own
  // pixels (the game may be scaled and moved in the window); 0 while none
  // shows. Screens that put text in the top left corner keep clear of it.
  static double rightInGame();
  static double bottomInGame();
  // Where a text of the top left corner starts: at `wanted`, or right of the
  // counter while it shows.
  static double xClearOf(double wanted);
  // The stage of the song the state runs, for the memory journal: "-" when
  // it runs none. The play state sets it (it lies above this package).
  static std::string (*songStage)(const pixie::PxState* state);
  // With the journal on: from now on, each state is told after the swap of
  // the first frame that drew it. Called before the game joins the stage,
  // which may draw its first state in the same frame.
  static void journalShownStates();

 private:
  int32_t lastFrame_ = -1;
  std::string shownText_;
  double widest_ = 0;  // the widest its text has been: the right edge as it may grow again
  static FPSCounter* onScreen_;  // the latest made
  static FPSCounter* shown();
  // The window's counter's far corner (its widest right edge, its bottom) in the game's pixels.
  static std::optional<std::pair<double, double>> farCorner();
};

}  // namespace game
