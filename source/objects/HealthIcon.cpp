/*
 * Shows a character's icon as two frames cut from one picture and keeps it beside a tracked
 * sprite. changeIcon finds the picture, cuts it, and stores the centring offset that updateHitbox
 * then applies; update() only moves the icon.
 */
#include "source/objects/HealthIcon.h"

#include <cmath>

#include "pixie/graphics/PxGraphic.h"
#include "runtime/Constructing.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"

namespace game {

namespace {
// The icon of a character that has none of its own.
constexpr const char* kFace = "icons/icon-face";
}  // namespace

HealthIcon::HealthIcon(std::optional<std::string> character, bool isPlayer, bool allowGPU)
    : PxSprite(0, 0), iconOffsets(rt::list({rt::Value(0.0), rt::Value(0.0)}).asArray()) {
  rt::Constructing keep(*this);
  const std::string name = character.value_or("bf");
  isOldIcon = name == "bf-old";
  // Must precede changeIcon, which passes it on when it adds the animation.
  this->isPlayer = isPlayer;
  changeIcon(name, allowGPU);
  scrollFactor->set(0, 0);
}

// Tries the plain name, then the prefixed one, then the face: "bf" looks for "icons/bf" and then
// "icons/icon-bf".
std::string HealthIcon::iconKey(const std::string& character) {
  std::string key = "icons/" + character;
  if (!Paths::fileExists("images/" + key + ".png", "IMAGE")) key = "icons/icon-" + character;
  if (!Paths::fileExists("images/" + key + ".png", "IMAGE")) key = kFace;
  return key;
}

void HealthIcon::changeIcon(const std::string& character, bool allowGPU) {
  // The same name again returns at once, even with a different allowGPU.
  if (character == char_) return;
  const std::string key = iconKey(character);
  rt::Ref<pixie::PxGraphic> graphic = Paths::image(key, std::nullopt, allowGPU);
  // A file that is there but no picture shows the face a missing one would,
  // not the engine's default graphic.
  if (!graphic && key != kFace) graphic = Paths::image(kFace, std::nullopt, allowGPU);
  if (graphic) {
    // Each half of the width is one frame: a 300 by 150 picture gives two of 150 by 150. Without
    // any graphic the former picture stays.
    loadGraphic(rt::Value(graphic), true, int32_t(std::floor(graphic->width * 0.5)), int32_t(std::floor(graphic->height)));
  }
  // Centres the frame on a 150 pixel square: a width of 200 gives an offset of 25. It has to be
  // set before updateHitbox, which reads it.
  iconOffsets = rt::list({rt::Value((width - 150) * 0.5), rt::Value((height - 150) * 0.5)}).asArray();
  updateHitbox();
  // At a frame rate of 0 the animation does not advance by itself; the code that owns the icon
  // selects frame 0 or 1.
  animation->add(character, rt::list({rt::Value(0), rt::Value(1)}).asArray(), 0, false, isPlayer);
  animation->play(character);
  char_ = character;
  static const std::string pixel = "-pixel";
  const bool isPixel = character.size() >= pixel.size() &&
                       character.compare(character.size() - pixel.size(), pixel.size(), pixel) == 0;
  set_antialiasing(!isPixel && ClientPrefs::data->antialiasing);
}

void HealthIcon::update(double elapsed) {
  PxSprite::update(elapsed);
  if (sprTracker) setPosition(sprTracker->x + sprTracker->get_width() + 12, sprTracker->y - 30);
}

// The base method sets an offset of its own, so the centring is put back after each call,
// including those made when the icon is rescaled.
void HealthIcon::updateHitbox() {
  PxSprite::updateHitbox();
  if (iconOffsets) offset->set(iconOffsets->get(0).toFloat(), iconOffsets->get(1).toFloat());
}

}  // namespace game

using game::HealthIcon;

// Scripts see char_ as "char", which C++ reserves as a keyword.
RT_REFLECT(HealthIcon, "objects.HealthIcon") {
  using V = rt::Value;
  c.field("sprTracker", &HealthIcon::sprTracker)
      .field("isOldIcon", &HealthIcon::isOldIcon)
      .field("isPlayer", &HealthIcon::isPlayer)
      .field("char", &HealthIcon::char_)
      .field("iconOffsets", &HealthIcon::iconOffsets)
      .method("changeIcon", &HealthIcon::changeIcon, {V(true)})
      .method("getCharacter", &HealthIcon::getCharacter)
      .constructor<std::optional<std::string>, bool, bool>({V("bf"), V(false), V(true)});
}
