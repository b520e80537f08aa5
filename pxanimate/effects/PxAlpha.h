// PxAlpha: multiplies the alpha by a value (not clamped).
#pragma once

#include "pxanimate/effects/PxColorEffect.h"

namespace pxanimate {

class PX_PXANIMATE_API PxAlpha : public PxColorEffect {
  RT_CLASS(PxAlpha, PxColorEffect)

 public:
  explicit PxAlpha(double alpha = 1);

  double alpha = 1;

  double set_alpha(double value);
  void process() override { c_Transform->alphaMultiplier = alpha; }
};

}  // namespace pxanimate
