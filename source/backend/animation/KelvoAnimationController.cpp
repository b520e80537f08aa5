/*
 * Advances the current animation by scaled time, or, with none playing, keeps the prerotated
 * frames in line with the sprite's angle.
 */
#include "source/backend/animation/KelvoAnimationController.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "runtime/ClassBuilder.h"

namespace game {

KelvoAnimationController::KelvoAnimationController(pixie::PxSprite* sprite) : PxAnimationController(sprite) {}

void KelvoAnimationController::update(double elapsed) {
  if (_curAnim) {
    double speed = timeScale;
    // With timeScale 2, a global scale of 0.5 and 0.016 elapsed, the step is 0.016; with the flag
    // cleared it is 0.032.
    if (followGlobalSpeed) speed *= pixie::PxG::animationTimeScale;
    // Held for the step: a callback may switch or remove the animation.
    rt::Ref<pixie::PxAnimation> anim = _curAnim;
    anim->update(speed * elapsed);
  } else if (_prerotated && _sprite) {
    _prerotated->set_angle(_sprite->angle);
  }
}

}  // namespace game

using game::KelvoAnimationController;

RT_REFLECT(KelvoAnimationController, "backend.animation.KelvoAnimationController") {
  c.field("followGlobalSpeed", &KelvoAnimationController::followGlobalSpeed)
      .method("update", &KelvoAnimationController::update)
      .constructor<pixie::PxSprite*>();
}
