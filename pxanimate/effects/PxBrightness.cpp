/*
 * Stores a brightness through changeTo and, when __create asks, writes it into the colour
 * transform.
 */
#include "pxanimate/effects/PxBrightness.h"

#include <cmath>

#include "runtime/ClassBuilder.h"

namespace pxanimate {

RT_REFLECT(PxBrightness, "pxanimate.effects.PxBrightness") {
  c.property("brightness", &PxBrightness::brightness, nullptr, &PxBrightness::set_brightness)
      .constructor<double>({rt::Value(0.0)});
}

PxBrightness::PxBrightness(double value) { set_brightness(value); }

double PxBrightness::set_brightness(double value) {
  changeTo(brightness, value);
  return value;
}

void PxBrightness::process() {
  prism::ColorTransform& ct = *c_Transform;
  // Brightness 0.4 gives multipliers 0.6 and offsets 102, so a channel of 100 becomes 162; -0.4
  // with zero offsets makes it 60.
  ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = 1 - std::abs(brightness);
  // A darkening keeps the offsets it had (0 on a fresh transform).
  if (brightness >= 0) ct.redOffset = ct.greenOffset = ct.blueOffset = brightness * 255;
}

}  // namespace pxanimate
