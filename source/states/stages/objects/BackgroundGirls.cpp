/*
 * Plays a left and right bop whose frames come from one of two moods in the same atlas. Swapping
 * the mood redefines both animations under the same names, so dance needs no knowledge of which
 * mood is on.
 */
#include "source/states/stages/objects/BackgroundGirls.h"

#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/Paths.h"
#include "source/objects/PlayStateLink.h"

namespace game {

namespace {

rt::Ref<rt::Array> indices(int32_t from, int32_t to) {
  auto list = rt::make<rt::Array>();
  for (int32_t i = from; i <= to; ++i) list->push(rt::Value(i));
  return list;
}

}  // namespace

BackgroundGirls::BackgroundGirls(double x, double y) : pixie::PxSprite(x, y) {
  // Set to true only so that swapDanceType below flips it to false and loads the happy dance
  // first.
  isPissed = true;
  danceDir = false;
  set_frames(Paths::getSparrowAtlas("retro/bgFreaks"));
  // Off whatever the preference says, so the enlarged pixel art keeps hard edges.
  set_antialiasing(false);
  // Needs the atlas frames set above, because it picks its animations from them by prefix.
  swapDanceType();
  setGraphicSize(int32_t(width * PlayStateLink::daPixelZoom));
  updateHitbox();
  animation->play(std::string("danceLeft"));
}

void BackgroundGirls::swapDanceType() {
  isPissed = !isPissed;
  const std::string prefix = isPissed ? "BG fangirls dissuaded" : "BG girls group";
  animation->addByIndices("danceLeft", prefix, indices(0, 13), "", 24, false);
  animation->addByIndices("danceRight", prefix, indices(15, 29), "", 24, false);
  // Starts the newly defined animation at once instead of leaving the old mood showing until the
  // next beat.
  dance();
}

void BackgroundGirls::dance() {
  danceDir = !danceDir;
  animation->play(std::string(danceDir ? "danceRight" : "danceLeft"), true);
}

}  // namespace game

using game::BackgroundGirls;

RT_REFLECT(BackgroundGirls, "states.stages.objects.BackgroundGirls") {
  c.field("isPissed", &BackgroundGirls::isPissed)
      .field("danceDir", &BackgroundGirls::danceDir)
      .method("swapDanceType", &BackgroundGirls::swapDanceType)
      .method("dance", &BackgroundGirls::dance)
      .constructor<double, double>({rt::Value(0.0), rt::Value(0.0)});
}
