/*
 * Turns an angle into a frame index and hands it to the controller. The constructor derives the
 * number of rotations from the baked step in degrees, and set_angle rounds to the nearest step.
 * Unlike the base class, set_curIndex forwards without asking whether this record is the current
 * animation.
 */
#include "pixie/animation/PxPrerotatedAnimation.h"

#include <cmath>

#include "pixie/animation/PxAnimationController.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace pixie {

const std::string PxPrerotatedAnimation::PREROTATED = "prerotated_animation";

PxPrerotatedAnimation::PxPrerotatedAnimation(PxAnimationController* parent, double Baked)
    : PxBaseAnimation(parent, PREROTATED), baked(Baked) {
  // A step of 0 or less, or one so large that no whole rotation fits, gives
  // no usable count: the sheet then has a single rotation.
  double q = Baked > 0 ? std::floor(360.0 / Baked + 0.5) : 1;
  // The bounds on q keep the cast inside int32_t. A step of 22.5 gives 16 rotations.
  rotations = (std::isfinite(q) && q >= 1 && q < 1e9) ? int32_t(q) : 1;
}

double PxPrerotatedAnimation::set_angle(double value) {
  if (std::isnan(value)) rt::raise("angle must not be NaN");
  double a = std::floor(std::fmod(value, 360.0));
  while (a < 0) a += 360;
  if (baked > 0 && rotations > 0) {
    // The modulo wraps the top half step to index 0: with a step of 90, angle 350 gives
    // floor(4.39) = 4, and 4 mod 4 is 0.
    int32_t index = int32_t(std::fmod(std::floor(a / baked + 0.5), double(rotations)));
    if (index != curIndex) set_curIndex(index);
  }
  // The angle is kept as given, neither floored nor wrapped.
  angle = value;
  return value;
}

int32_t PxPrerotatedAnimation::set_curIndex(int32_t value) {
  curIndex = value;
  if (parent) parent->set_frameIndex(value);
  return value;
}

rt::Ref<PxBaseAnimation> PxPrerotatedAnimation::clone(PxAnimationController* newParent) {
  return rt::make<PxPrerotatedAnimation>(newParent, baked);
}

}  // namespace pixie

using pixie::PxPrerotatedAnimation;

RT_REFLECT(PxPrerotatedAnimation, "pixie.animation.PxPrerotatedAnimation") {
  c.field("rotations", &PxPrerotatedAnimation::rotations)
      .field("baked", &PxPrerotatedAnimation::baked)
      .property("angle", &PxPrerotatedAnimation::angle, nullptr, &PxPrerotatedAnimation::set_angle)
      .staticField("PREROTATED", &PxPrerotatedAnimation::PREROTATED)
      .constructor<pixie::PxAnimationController*, double>();
}
