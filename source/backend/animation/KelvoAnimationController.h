// KelvoAnimationController: the animation controller of the gameplay sprites.
//
// The same as the engine's controller, except that the global animation
// speed (which the play state ties to its playback rate) applies only while
// `followGlobalSpeed` is set; a script may clear it to keep a sprite's
// animations at their own pace.
#pragma once

#include "pixie/animation/PxAnimationController.h"

namespace game {

class PX_GAME_API KelvoAnimationController : public pixie::PxAnimationController {
  RT_CLASS(KelvoAnimationController, pixie::PxAnimationController)

 public:
  explicit KelvoAnimationController(pixie::PxSprite* sprite);

  bool followGlobalSpeed = true;

  void update(double elapsed) override;
};

}  // namespace game
