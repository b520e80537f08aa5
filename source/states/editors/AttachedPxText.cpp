/*
 * Places a text relative to a tracked sprite by copying that sprite's position, angle and alpha
 * once per update.
 */
#include "source/states/editors/AttachedPxText.h"

#include "runtime/ClassBuilder.h"

namespace game {

AttachedPxText::AttachedPxText(double x, double y, double fieldWidth, std::optional<std::string> text, int32_t size,
                               bool embeddedFont)
    : PxText(x, y, fieldWidth, std::move(text), size, embeddedFont) {}

void AttachedPxText::update(double elapsed) {
  PxText::update(elapsed);
  // Without a tracker the text keeps its own position, angle and alpha.
  if (pixie::PxSprite* t = sprTracker.get()) {
    setPosition(t->x + xAdd, t->y + yAdd);
    set_angle(t->angle);
    set_alpha(t->alpha);
  }
}

void AttachedPxText::destroy() {
  // Lets go of the tracked sprite without destroying it, then the text cleans up itself.
  sprTracker = nullptr;
  PxText::destroy();
}

}  // namespace game

using game::AttachedPxText;

RT_REFLECT(AttachedPxText, "states.editors.AttachedPxText") {
  c.field("sprTracker", &AttachedPxText::sprTracker)
      .field("xAdd", &AttachedPxText::xAdd)
      .field("yAdd", &AttachedPxText::yAdd)
      .constructor<double, double, double, std::optional<std::string>, int32_t, bool>(
          {rt::Value(0.0), rt::Value(0.0), rt::Value(0.0), rt::Value(), rt::Value(8), rt::Value(true)});
}
