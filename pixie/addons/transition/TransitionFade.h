// TransitionFade: the fade effect. One sprite (`back`) of the transition's
// colour that is tweened over the duration: its alpha without a direction;
// along one axis a colour block twice the region's length, half solid and
// half fading out, slid across; along both axes the engine's diagonal
// gradient, widened to 2.5 screens, slid across. The graphics are one pixel
// thick and stretched, shared through the graphic cache by their key.
#pragma once

#include <cstdint>
#include <string>

#include "pixie/PxSprite.h"
#include "pixie/addons/transition/TransitionEffect.h"
#include "pixie/tweens/PxTween.h"
#include "runtime/Record.h"

namespace pixie {

class PX_PIXIE_API TransitionFade : public TransitionEffect {
  RT_CLASS(TransitionFade, TransitionEffect)

 public:
  explicit TransitionFade(rt::Ref<TransitionData> data);

  static std::string GRADIENT_PATH;
  // The time a fade of no time (or of none that is a number) takes.
  static constexpr double kShortestDuration = 0.000001;

  rt::Ref<PxSprite> back;

  void destroy() override;
  void start(int32_t status) override;
  rt::Ref<PxSprite> makeSprite(double dx, double dy, PxRect* region);
  static std::string getBitmapKey(int32_t color, double dx, double dy);
  static rt::Ref<PxGraphic> getGradient();
  void setTweenValues(bool covering, double dx, double dy, PxSprite* sprite, rt::Record* values);
  void finishTween(PxTween* tween);
};

}  // namespace pixie
