// ShakeTween: jitters a sprite's drawing offset around where it started.
//
// Every step moves `offset` to `initialOffset` plus a random displacement of
// up to `intensity` × the sprite's width (horizontally) and height
// (vertically), on the chosen axes, whatever the progress or ease. The
// offset goes back to `initialOffset` when the tween is destroyed (a ONESHOT
// shake at its end, or any shake when cancelled).
// The sprite's `offset` point is found through its class record once (a
// `PxSprite` has one); its width and height are read through the object's
// getters every step.
#pragma once

#include "pixie/math/PxPoint.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/util/PxAxes.h"

namespace pixie {

class PX_PIXIE_API ShakeTween : public PxTween {
  RT_CLASS(ShakeTween, PxTween)

 public:
  explicit ShakeTween(rt::Value options = {}, rt::Ref<PxTweenManager> manager = nullptr)
      : PxTween(std::move(options), std::move(manager)) {}

  double intensity = 0;
  int32_t axes = 0;
  rt::Ref<PxObject> sprite;
  PxPoint initialOffset;

  rt::Ref<ShakeTween> tween(rt::Ref<PxObject> sprite, double intensity = 0.05, double duration = 1,
                            int32_t axes = PxAxes::XY);
  void update(double elapsed) override;
  bool isTweenOf(const rt::Value& object, const std::optional<std::string>& field) override;
  void destroy() override;

 private:
  PxBasePoint* spriteOffset();
  const rt::ClassInfo* resolvedFor_ = nullptr;
  const rt::PropertyInfo* offsetProp_ = nullptr;
};

}  // namespace pixie
