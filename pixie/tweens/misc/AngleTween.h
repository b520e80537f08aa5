// AngleTween: turns an object from one angle to another, in degrees.
//
// The tween's own `angle` runs the direct way from start to end (never the
// shorter way round); the object is given that angle remainder 360, with
// the sign of the dividend (-30 stays -30, 400 becomes 40).
// `sprite` is any positioned object: the angle setter is `PxObject`'s, which
// sprites override.
#pragma once

#include "pixie/tweens/PxTween.h"

namespace pixie {

class PX_PIXIE_API AngleTween : public PxTween {
  RT_CLASS(AngleTween, PxTween)

 public:
  explicit AngleTween(rt::Value options = {}, rt::Ref<PxTweenManager> manager = nullptr)
      : PxTween(std::move(options), std::move(manager)) {}

  double angle = 0;
  rt::Ref<PxObject> sprite;
  double _start = 0;
  double _range = 0;

  rt::Ref<AngleTween> tween(double fromAngle, double toAngle, double duration, rt::Ref<PxObject> sprite = nullptr);
  void update(double elapsed) override;
  bool isTweenOf(const rt::Value& object, const std::optional<std::string>& field) override;
  void destroy() override;
};

namespace detail {
// Whether a kind that acts on one object with one named effect acts on
// `object` (and on `field`, when one is given).
PX_PIXIE_API bool isTweenOfSprite(const rt::Object* sprite, const char* name, const rt::Value& object,
                     const std::optional<std::string>& field);
}  // namespace detail

}  // namespace pixie
