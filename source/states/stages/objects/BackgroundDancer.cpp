/*
 * Cuts one 30-frame sketch into a left and a right sway and switches between them at each dance
 * call. The direction flag is the only state, and it flips before the animation is chosen.
 */
#include "source/states/stages/objects/BackgroundDancer.h"

#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/Paths.h"
#include "source/states/stages/StageKit.h"

namespace game {

namespace {

// Both ends are included, so 0 to 14 gives 15 frames.
rt::Ref<rt::Array> indices(int32_t from, int32_t to) {
  auto a = rt::make<rt::Array>();
  for (int32_t i = from; i <= to; ++i) a->push(rt::Value(i));
  return a;
}

}  // namespace

BackgroundDancer::BackgroundDancer(double x, double y) : pixie::PxSprite(x, y) {
  set_frames(Paths::getSparrowAtlas("coupe/coupeDancer"));
  // Unlooped, 15 frames at 24 per second last 0.625 seconds, then the last pose holds until the
  // next dance.
  animation->addByIndices("danceLeft", "bg dancer sketch PINK", indices(0, 14), "", 24, false);
  animation->addByIndices("danceRight", "bg dancer sketch PINK", indices(15, 29), "", 24, false);
  // Matches danceDir starting false, so the first dance goes right.
  animation->play(std::string("danceLeft"));
  set_antialiasing(StageKit::antialiasing());
}

void BackgroundDancer::dance() {
  danceDir = !danceDir;
  animation->play(std::string(danceDir ? "danceRight" : "danceLeft"), true);
}

}  // namespace game

using game::BackgroundDancer;

RT_REFLECT(BackgroundDancer, "states.stages.objects.BackgroundDancer") {
  c.field("danceDir", &BackgroundDancer::danceDir)
      .method("dance", &BackgroundDancer::dance)
      .constructor<double, double>({rt::Value(0.0), rt::Value(0.0)});
}
