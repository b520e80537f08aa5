/*
 * Moves a running soldier by the song clock and switches it to its shot animation once strumTime
 * has passed. The constructor loads the animations, resetShit() sets side, speed and end offset
 * for a run, and update() works out the position afresh each frame, so a jump of the song clock
 * moves the soldier with it.
 */
#include "source/states/stages/objects/TroopersBG.h"

#include "pixie/PxG.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/math/PxRandom.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/Conductor.h"
#include "source/backend/Paths.h"
#include "source/objects/Character.h"
#include "source/states/stages/StageKit.h"

namespace game {

// A reference to the characters' list and not a copy: assigning a new array through either name
// changes both.
rt::Ref<rt::Array>& TroopersBG::animationNotes = Character::speakerShots();

TroopersBG::TroopersBG(double x, double y, bool facingRight) : pixie::PxSprite(x, y) {
  goingRight = facingRight;
  pixie::PxRandom& r = StageKit::random();
  set_frames(Paths::getSparrowAtlas("trooperKilled1"));
  animation->addByPrefix("run", "trooper running", 24, true);
  // One of two death animations is chosen here and stays with this sprite, also after resetShit().
  animation->addByPrefix("shot", "John Shot " + std::to_string(r.int_(1, 2)), 24, false);
  animation->play(std::string("run"));
  // A random first frame keeps the soldiers from running in step.
  if (rt::Ref<pixie::PxAnimation> run = animation->get_curAnim(); run && run->get_numFrames() > 0)
    run->set_curFrame(r.int_(0, run->get_numFrames() - 1));
  set_antialiasing(StageKit::antialiasing());
  scale.set(0.8, 0.8);
  updateHitbox();
}

// Leaves strumTime and the animation alone; the caller has to set the time of the shot itself.
void TroopersBG::resetShit(double px, double py, bool right) {
  x = px;
  y = py;
  goingRight = right;
  pixie::PxRandom& r = StageKit::random();
  endingOffset = r.float_(50, 200);
  roverSpeed = r.float_(0.6, 1);
  set_flipX(right);
}

void TroopersBG::update(double elapsed) {
  pixie::PxSprite::update(elapsed);
  const double w = pixie::PxG::width;
  set_visible(x > -0.5 * w && x < 1.2 * w);
  rt::Ref<pixie::PxAnimation> cur = animation->get_curAnim();
  const double t = Conductor::songPosition;
  if (cur && cur->name == std::optional<std::string>("run")) {
    // d is negative before strumTime and zero at it. With w 1280, endingOffset 100 and roverSpeed
    // 0.8, a soldier going right is at 25.6 - 100 - 800 = -874.4 one second early and at -74.4 on
    // time.
    const double d = (t - strumTime) * roverSpeed;
    x = goingRight ? 0.02 * w - endingOffset + d : 0.74 * w + endingOffset - d;
  } else if (animation->get_finished()) {
    kill();
  }
  if (t > strumTime) {
    animation->play(std::string("shot"));
    if (goingRight) offset.set(300, 200);
  }
}

}  // namespace game

using game::TroopersBG;

RT_REFLECT(TroopersBG, "states.stages.objects.TroopersBG") {
  c.field("roverSpeed", &TroopersBG::roverSpeed)
      .field("endingOffset", &TroopersBG::endingOffset)
      .field("goingRight", &TroopersBG::goingRight)
      .field("strumTime", &TroopersBG::strumTime)
      .staticField("animationNotes", &TroopersBG::animationNotes)
      .method("resetShit", &TroopersBG::resetShit)
      .constructor<double, double, bool>({rt::Value(0.0), rt::Value(0.0), rt::Value(false)});
}
