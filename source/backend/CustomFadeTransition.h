// CustomFadeTransition: the curtain behind every change of screen.
//
// A substate drawn on the top-most camera: a solid black rectangle with a
// black-to-transparent gradient as its soft edge, both moving down at one
// speed. The outgoing half (isTransIn false) sweeps in from above until the
// screen is covered, then runs the pending screen change held in
// `finishCallback`; the incoming half starts covering the new screen and
// sweeps off the bottom. Sizes follow the camera's zoom, so the curtain
// covers the view at any zoom.
#pragma once

#include <functional>

#include "source/backend/MusicBeatSubstate.h"

namespace pixie {
class PxSprite;
}

namespace game {

class PX_GAME_API CustomFadeTransition : public MusicBeatSubstate {
  RT_CLASS(CustomFadeTransition, MusicBeatSubstate)

 public:
  CustomFadeTransition(double duration = 0.6, bool isTransIn = false);

  bool isTransIn = false;
  rt::Ref<pixie::PxSprite> transBlack;
  rt::Ref<pixie::PxSprite> transGradient;
  // Seconds the gradient takes over its whole way.
  double duration = 0.6;

  // What runs when the next half finishes, once; then it is cleared.
  static std::function<void()> finishCallback;

  void create() override;
  void update(double elapsed) override;
  // The screen under the incoming half goes on taking its keys.
  bool parentUpdatesUnder() const override { return isTransIn; }

 private:
  double zoom() const;
};

}  // namespace game
