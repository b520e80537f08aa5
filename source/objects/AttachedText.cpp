/*
 * Places an Alphabet at a tracked sprite's position plus an offset in each update, before the
 * letters themselves update.
 */
#include "source/objects/AttachedText.h"

#include "runtime/ClassBuilder.h"

namespace game {

AttachedText::AttachedText(const std::string& newText, double x, double y, bool isBold, double textScale)
    : Alphabet(0, 0, newText, isBold) {
  // The base constructor has already laid the letters out at scale 1; setScale moves them by the
  // ratio, so at 0.8 a letter at 100 goes to 80.
  setScale(textScale, textScale);
  isMenuItem = false;
  // These are offsets from the tracker, not a position: the text itself starts at 0, 0.
  offsetX = x;
  offsetY = y;
}

void AttachedText::update(double elapsed) {
  if (sprTracker) {
    setPosition(sprTracker->x + offsetX, sprTracker->y + offsetY);
    if (copyVisible) set_visible(sprTracker->visible);
    if (copyAlpha) set_alpha(sprTracker->alpha);
  }
  Alphabet::update(elapsed);
}

}  // namespace game

using game::AttachedText;

RT_REFLECT(AttachedText, "objects.AttachedText") {
  c.field("offsetX", &AttachedText::offsetX)
      .field("offsetY", &AttachedText::offsetY)
      .field("sprTracker", &AttachedText::sprTracker)
      .field("copyVisible", &AttachedText::copyVisible)
      .field("copyAlpha", &AttachedText::copyAlpha)
      .constructor<std::string, double, double, bool, double>(
          {rt::Value(""), rt::Value(0.0), rt::Value(0.0), rt::Value(false), rt::Value(1.0)});
}
