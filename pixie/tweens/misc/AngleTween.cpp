/*
 * Turns an object over time by recomputing its angle from a start and a signed range. `tween`
 * stores both, applies the first angle at once and starts the run; `update` lets the base class
 * advance `scale` before reading it. The object may be absent throughout. `isTweenOfSprite` also
 * answers for the colour and shake tweens.
 */
#include "pixie/tweens/misc/AngleTween.h"

#include <cmath>

#include "pixie/PxObject.h"
#include "pixie/tweens/PxTweenManager.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

namespace detail {
bool isTweenOfSprite(const rt::Object* sprite, const char* name, const rt::Value& object,
                     const std::optional<std::string>& field) {
  // A null sprite matches a null object.
  return object.asObject() == sprite && (!field || *field == name);
}
}  // namespace detail

rt::Ref<AngleTween> AngleTween::tween(double fromAngle, double toAngle, double duration_, rt::Ref<PxObject> sprite_) {
  angle = _start = fromAngle;
  _range = toAngle - fromAngle;
  duration = duration_;
  sprite = std::move(sprite_);
  if (sprite) sprite->set_angle(std::fmod(fromAngle, 360));
  start();
  return rt::Ref<AngleTween>(this);
}

void AngleTween::update(double elapsed) {
  PxTween::update(elapsed);
  // From 300 to 420 the range is 120, so at scale 0.5 `angle` is 360 and the object is given 0.
  angle = _range * scale + _start;
  if (sprite) sprite->set_angle(std::fmod(angle, 360));
}

bool AngleTween::isTweenOf(const rt::Value& object, const std::optional<std::string>& field) {
  return detail::isTweenOfSprite(sprite.get(), "angle", object, field);
}

void AngleTween::destroy() {
  PxTween::destroy();
  sprite = nullptr;
}

RT_REFLECT(AngleTween, "pixie.tweens.misc.AngleTween") {
  c.field("angle", &AngleTween::angle)
      .field("sprite", &AngleTween::sprite)
      .field("_start", &AngleTween::_start)
      .field("_range", &AngleTween::_range)
      .method("tween", &AngleTween::tween, {rt::Value()})
      .constructor<rt::Value, rt::Ref<PxTweenManager>>({rt::Value(), rt::Value()});
}

}  // namespace pixie
