/*
 * Loads a still image or an "idle" animation once, then in each update copies placement and look
 * from sprTracker. The tracker is read as it stands at that moment, so one that moves later in the
 * same frame is followed a frame behind.
 */
#include "source/objects/AttachedSprite.h"

#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/Paths.h"
#include "source/objects/ObjectPrefs.h"

namespace game {

AttachedSprite::AttachedSprite(std::optional<std::string> file, std::optional<std::string> anim,
                               std::optional<std::string> library, bool loop)
    : pixie::PxSprite(0, 0) {
  if (anim) {
    set_frames(Paths::getSparrowAtlas(file.value_or(""), library));
    animation->addByPrefix("idle", *anim, 24, loop);
    animation->play("idle");
  } else if (file) {
    if (rt::Ref<pixie::PxGraphic> g = Paths::image(*file)) loadGraphic(rt::Value(g));
  }
  set_antialiasing(objectprefs::antialiasing());
  // Zero keeps the sprite fixed to the screen until a tracker's own scroll factor replaces it.
  scrollFactor.set(0, 0);
}

void AttachedSprite::update(double elapsed) {
  pixie::PxSprite::update(elapsed);
  // With no tracker the sprite stays where it was last put.
  if (!sprTracker) return;
  setPosition(sprTracker->x + xAdd, sprTracker->y + yAdd);
  scrollFactor.set(sprTracker->scrollFactor->x, sprTracker->scrollFactor->y);
  if (copyAngle) set_angle(sprTracker->angle + angleAdd);
  // This replaces the sprite's own opacity instead of scaling it, so repeated frames do not fade
  // it further: tracker alpha 0.5 with alphaMult 0.6 stays at 0.3.
  if (copyAlpha) set_alpha(sprTracker->alpha * alphaMult);
  if (copyVisible) set_visible(sprTracker->visible);
}

}  // namespace game

using game::AttachedSprite;

RT_REFLECT(AttachedSprite, "objects.AttachedSprite") {
  c.field("sprTracker", &AttachedSprite::sprTracker)
      .field("xAdd", &AttachedSprite::xAdd)
      .field("yAdd", &AttachedSprite::yAdd)
      .field("angleAdd", &AttachedSprite::angleAdd)
      .field("alphaMult", &AttachedSprite::alphaMult)
      .field("copyAngle", &AttachedSprite::copyAngle)
      .field("copyAlpha", &AttachedSprite::copyAlpha)
      .field("copyVisible", &AttachedSprite::copyVisible)
      .constructor<std::optional<std::string>, std::optional<std::string>, std::optional<std::string>, bool>(
          {rt::Value(), rt::Value(), rt::Value(), rt::Value(false)});
}
