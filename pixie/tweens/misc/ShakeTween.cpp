/*
 * Shakes a sprite by rewriting its offset point around a remembered position. `tween` finds the
 * point through the class record, copies its coordinates and starts the run; `update` adds a new
 * random displacement to the copy, not to the last position, so the shake does not drift.
 * `destroy` writes the copy back before it lets go of the sprite.
 */
#include "pixie/tweens/misc/ShakeTween.h"

#include "pixie/math/PxRandom.h"
#include "pixie/PxObject.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/AngleTween.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace pixie {

namespace {
// A uniform draw between -range and +range from the engine's random numbers.
double jitter(double range) {
  if (!sharedRandom) throw rt::NullReference();
  return sharedRandom->float_(-range, range);
}
}  // namespace

// Looks the property up again when the sprite's class differs from the last one resolved, but
// reads the point itself on each call, so a replaced offset object is followed.
PxBasePoint* ShakeTween::spriteOffset() {
  const rt::ClassInfo& cls = sprite->classInfo();
  if (&cls != resolvedFor_) {
    offsetProp_ = cls.findProperty("offset");
    if (!offsetProp_ || !offsetProp_->readable())
      rt::raise("A shake tween needs a sprite with an offset, not " + cls.name);
    resolvedFor_ = &cls;
  }
  // Null for a sprite destroyed since (its offset is gone): nothing to shake or put back.
  return offsetProp_->get(sprite.get()).objectAs<PxBasePoint>();
}

rt::Ref<ShakeTween> ShakeTween::tween(rt::Ref<PxObject> sprite_, double intensity_, double duration_,
                                      int32_t axes_) {
  if (!sprite_) throw rt::NullReference();
  intensity = intensity_;
  sprite = std::move(sprite_);
  duration = duration_;
  axes = axes_;
  PxBasePoint* off = spriteOffset();
  // Without an offset there is no position to return to, so the tween is refused before it starts.
  if (!off) throw rt::NullReference();
  initialOffset = PxPoint(rt::make<PxBasePoint>(off->x, off->y));  // its own point, not a pooled one
  start();
  return rt::Ref<ShakeTween>(this);
}

void ShakeTween::update(double elapsed) {
  PxTween::update(elapsed);
  if (!sprite) return;
  rt::Ref<PxObject> s = sprite;
  rt::Ref<PxBasePoint> off(spriteOffset());
  if (!off) return;
  // With intensity 0.05 and a width of 200, x lands within 10 of its initial value.
  if (PxAxes::get_x(axes)) off->set_x(initialOffset->x + jitter(intensity * s->get_width()));
  if (PxAxes::get_y(axes)) off->set_y(initialOffset->y + jitter(intensity * s->get_height()));
}

bool ShakeTween::isTweenOf(const rt::Value& object, const std::optional<std::string>& field) {
  return detail::isTweenOfSprite(sprite.get(), "shake", object, field);
}

void ShakeTween::destroy() {
  PxTween::destroy();
  if (sprite && initialOffset) {
    rt::Ref<PxBasePoint> off(spriteOffset());
    // An offset already in its initial place is left alone, which spares the setter calls.
    if (off && !off->equals(initialOffset)) {
      off->set_x(initialOffset->x);
      off->set_y(initialOffset->y);
    }
  }
  sprite = nullptr;
  initialOffset = nullptr;
}

RT_REFLECT(ShakeTween, "pixie.tweens.misc.ShakeTween") {
  c.field("intensity", &ShakeTween::intensity)
      .field("axes", &ShakeTween::axes)
      .field("sprite", &ShakeTween::sprite)
      .field("initialOffset", &ShakeTween::initialOffset)
      .method("tween", &ShakeTween::tween, {rt::Value(0.05), rt::Value(1.0), rt::Value(PxAxes::XY)})
      .constructor<rt::Value, rt::Ref<PxTweenManager>>({rt::Value(), rt::Value()});
}

}  // namespace pixie
