/*
 * Builds a stage sprite that is animated when animArray is given and still otherwise, and lets
 * dance replay the first animation named.
 */
#include "source/objects/BGSprite.h"

#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/Paths.h"
#include "source/objects/ObjectPrefs.h"

namespace game {

BGSprite::BGSprite(std::optional<std::string> image, double x, double y, double scrollX, double scrollY,
                   rt::Ref<rt::Array> animArray, bool loop)
    : pixie::PxSprite(x, y) {
  if (animArray) {
    set_frames(Paths::getSparrowAtlas(image.value_or("")));
    for (const rt::Value& v : animArray->items) {
      const std::string name = v.toString();
      // Each entry serves as both the animation's name and its frame prefix. The first one becomes
      // idleAnim, so the order of the array matters.
      animation->addByPrefix(name, name, 24, loop);
      if (!idleAnim) {
        idleAnim = name;
        animation->play(name);
      }
    }
  } else {
    if (image) {
      if (rt::Ref<pixie::PxGraphic> g = Paths::image(*image)) loadGraphic(rt::Value(g));
    }
    // A still image has no animation to advance; a subclass that relies on update must make the
    // sprite active again.
    set_active(false);
  }
  scrollFactor.set(scrollX, scrollY);
  set_antialiasing(objectprefs::antialiasing());
}

void BGSprite::dance(bool forceplay) {
  // A still image has no idleAnim unless one is assigned later, so dance leaves it alone.
  if (idleAnim) animation->play(*idleAnim, forceplay);
}

}  // namespace game

using game::BGSprite;

RT_REFLECT(BGSprite, "objects.BGSprite") {
  c.field("idleAnim", &BGSprite::idleAnim)
      .method("dance", &BGSprite::dance, {rt::Value(false)})
      .constructor<std::optional<std::string>, double, double, double, double, rt::Ref<rt::Array>, bool>(
          {rt::Value(), rt::Value(0.0), rt::Value(0.0), rt::Value(1.0), rt::Value(1.0), rt::Value(), rt::Value(false)});
}
