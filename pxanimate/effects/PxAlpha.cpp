/*
 * Sends construction and script writes through set_alpha, so a differing value marks the effect
 * dirty for the next __create.
 */
#include "pxanimate/effects/PxAlpha.h"

#include "runtime/ClassBuilder.h"

namespace pxanimate {

RT_REFLECT(PxAlpha, "pxanimate.effects.PxAlpha") {
  c.property("alpha", &PxAlpha::alpha, nullptr, &PxAlpha::set_alpha).constructor<double>({rt::Value(1.0)});
}

PxAlpha::PxAlpha(double value) { set_alpha(value); }

double PxAlpha::set_alpha(double value) {
  changeTo(alpha, value);
  return value;
}

}  // namespace pxanimate
