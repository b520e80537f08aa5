/*
 * Fades between two colours, keeping the blend in `color` and copying it to a sprite when there is
 * one. `tween` looks up the sprite's two properties before the run starts, so an unsuitable sprite
 * is refused there; `update` then writes through the kept records. The records belong to a class,
 * not to one object, and are looked up again when the sprite's class changes.
 */
#include "pixie/tweens/misc/ColorTween.h"

#include "pixie/PxObject.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/AngleTween.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace pixie {

rt::Ref<ColorTween> ColorTween::tween(double duration_, PxColor fromColor, PxColor toColor,
                                      rt::Ref<PxObject> sprite_) {
  color = startColor = fromColor;
  endColor = toColor;
  duration = duration_;
  sprite = std::move(sprite_);
  if (sprite) resolveSprite();
  start();
  return rt::Ref<ColorTween>(this);
}

void ColorTween::resolveSprite() {
  const rt::ClassInfo& cls = sprite->classInfo();
  colorProp_ = cls.findProperty("color");
  alphaProp_ = cls.findProperty("alpha");
  // Both must be present and writable, because `update` writes through them without a check of its
  // own.
  if (!colorProp_ || !alphaProp_ || !colorProp_->writable() || !alphaProp_->writable()) {
    colorProp_ = alphaProp_ = nullptr;
    rt::raise("A colour tween needs a sprite with color and alpha, not " + cls.name);
  }
  resolvedFor_ = &cls;
}

void ColorTween::update(double elapsed) {
  PxTween::update(elapsed);
  color = PxColor::interpolate(startColor, endColor, scale);
  if (!sprite) return;
  // `sprite` can be replaced by name during a run, and a record found for one class must not be
  // used on another.
  if (&sprite->classInfo() != resolvedFor_) resolveSprite();
  rt::Ref<PxObject> s = sprite;  // a setter may end the tween
  colorProp_->set(s.get(), rt::Value(color.value));
  // An alpha channel of 51 becomes 0.2.
  alphaProp_->set(s.get(), rt::Value(color.get_alpha() / 255.0));
}

bool ColorTween::isTweenOf(const rt::Value& object, const std::optional<std::string>& field) {
  return detail::isTweenOfSprite(sprite.get(), "color", object, field);
}

void ColorTween::destroy() {
  PxTween::destroy();
  sprite = nullptr;
}

RT_REFLECT(ColorTween, "pixie.tweens.misc.ColorTween") {
  c.field("color", &ColorTween::color)
      .field("startColor", &ColorTween::startColor)
      .field("endColor", &ColorTween::endColor)
      .field("sprite", &ColorTween::sprite)
      .method("tween", &ColorTween::tween, {rt::Value()})
      .constructor<rt::Value, rt::Ref<PxTweenManager>>({rt::Value(), rt::Value()});
}

}  // namespace pixie
