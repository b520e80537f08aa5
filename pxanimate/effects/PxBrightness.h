// PxBrightness: brightens towards white (b > 0) or darkens towards black
// (b < 0): colour multipliers 1 − |b|, offsets b × 255 when b ≥ 0. The value
// is not clamped.
#pragma once

#include "pxanimate/effects/PxColorEffect.h"

namespace pxanimate {

class PX_PXANIMATE_API PxBrightness : public PxColorEffect {
  RT_CLASS(PxBrightness, PxColorEffect)

 public:
  explicit PxBrightness(double brightness = 0);

  double brightness = 0;

  double set_brightness(double value);
  void process() override;
};

}  // namespace pxanimate
