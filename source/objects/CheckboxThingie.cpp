/*
 * Runs a check box as a small state machine of two transitions and two still animations.
 * set_daValue starts a transition, and the controller's finish callback passes its name to
 * animationFinished, which shows the matching still one. Both go through show(), so animation and
 * drawing offset change together.
 */
#include "source/objects/CheckboxThingie.h"

#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/Paths.h"
#include "source/objects/ObjectPrefs.h"

namespace game {

CheckboxThingie::CheckboxThingie(double x, double y, bool checked) : pixie::PxSprite(x, y) {
  set_frames(Paths::getSparrowAtlas("checkboxanim"));
  // The digit in the prefix matters: "checkbox" alone would also match the frames of the other
  // three animations.
  animation->addByPrefix("unchecked", "checkbox0", 24, false);
  animation->addByPrefix("unchecking", "checkbox anim reverse", 24, false);
  animation->addByPrefix("checking", "checkbox anim0", 24, false);
  animation->addByPrefix("checked", "checkbox finish", 24, false);
  set_antialiasing(objectprefs::antialiasing());
  // Scales to nine tenths of the width, cut to whole pixels: 155 gives 139.5 and then 139.
  setGraphicSize(double(int32_t(0.9 * width)));
  updateHitbox();
  // Called by hand before the callback exists, so the box starts in its still state. The
  // set_daValue call below then finds that state and plays no transition.
  animationFinished(checked ? "checking" : "unchecking");
  animation->finishCallback = [this](std::optional<std::string> name) { animationFinished(name.value_or("")); };
  set_daValue(checked);
}

void CheckboxThingie::show(const char* anim, double ox, double oy) {
  animation->play(std::string(anim), true);
  offset.set(ox, oy);
}

// The value is stored each time, but a transition starts only if the box is neither in that state
// nor on its way there, so setting the same value again does not restart it.
bool CheckboxThingie::set_daValue(bool check) {
  daValue = check;
  const std::string cur = animation && animation->get_curAnim() ? animation->get_name().value_or("") : "";
  if (check) {
    if (cur != "checked" && cur != "checking") show("checking", 34, 25);
  } else if (cur != "unchecked" && cur != "unchecking") {
    show("unchecking", 25, 28);
  }
  return check;
}

// The still animations match neither name, so the chain stops when they end.
void CheckboxThingie::animationFinished(const std::string& name) {
  if (name == "checking") show("checked", 3, 12);
  else if (name == "unchecking") show("unchecked", 0, 2);
}

void CheckboxThingie::update(double elapsed) {
  if (sprTracker) {
    // With the tracked sprite at (200, 100) and no extra offsets, the box lands at (70, 130).
    setPosition(sprTracker->x - 130 + offsetX, sprTracker->y + 30 + offsetY);
    if (copyAlpha) set_alpha(sprTracker->alpha);
  }
  pixie::PxSprite::update(elapsed);
}

}  // namespace game

using game::CheckboxThingie;

RT_REFLECT(CheckboxThingie, "objects.CheckboxThingie") {
  c.field("sprTracker", &CheckboxThingie::sprTracker)
      .property("daValue", &CheckboxThingie::daValue, nullptr, &CheckboxThingie::set_daValue)
      .field("copyAlpha", &CheckboxThingie::copyAlpha)
      .field("offsetX", &CheckboxThingie::offsetX)
      .field("offsetY", &CheckboxThingie::offsetY)
      .method("animationFinished", &CheckboxThingie::animationFinished)
      .constructor<double, double, bool>({rt::Value(0.0), rt::Value(0.0), rt::Value(false)});
}
