// PxPrerotatedAnimation: picks, by angle, one of the baked rotations of a
// pre-rotated sprite sheet. Its name is always PREROTATED.
#pragma once

#include <cstdint>

#include "pixie/animation/PxBaseAnimation.h"

namespace pixie {

class PX_PIXIE_API PxPrerotatedAnimation : public PxBaseAnimation {
  RT_CLASS(PxPrerotatedAnimation, PxBaseAnimation)

 public:
  static const std::string PREROTATED;

  PxPrerotatedAnimation(PxAnimationController* parent, double baked);

  int32_t rotations = 0;
  double baked = 0;
  double angle = 0;

  double set_angle(double value);
  int32_t set_curIndex(int32_t value) override;
  rt::Ref<PxBaseAnimation> clone(PxAnimationController* newParent) override;
};

}  // namespace pixie
