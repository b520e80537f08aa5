// ColorTween: blends two ARGB colours channel by channel.
//
// With a sprite, every step sets the sprite's `color` to the blend and its
// `alpha` to the blend's alpha channel ÷ 255. Both are written through the
// sprite's own setters, resolved once from its class record (a `PxSprite`
// has both; an object without them cannot be tinted and is refused).
#pragma once

#include "pixie/tweens/PxTween.h"
#include "pixie/util/PxColor.h"

namespace pixie {

class PX_PIXIE_API ColorTween : public PxTween {
  RT_CLASS(ColorTween, PxTween)

 public:
  explicit ColorTween(rt::Value options = {}, rt::Ref<PxTweenManager> manager = nullptr)
      : PxTween(std::move(options), std::move(manager)) {}

  PxColor color;
  PxColor startColor;
  PxColor endColor;
  rt::Ref<PxObject> sprite;

  rt::Ref<ColorTween> tween(double duration, PxColor fromColor, PxColor toColor, rt::Ref<PxObject> sprite = nullptr);
  void update(double elapsed) override;
  bool isTweenOf(const rt::Value& object, const std::optional<std::string>& field) override;
  void destroy() override;

 private:
  void resolveSprite();
  const rt::ClassInfo* resolvedFor_ = nullptr;
  const rt::PropertyInfo* colorProp_ = nullptr;
  const rt::PropertyInfo* alphaProp_ = nullptr;
};

}  // namespace pixie
