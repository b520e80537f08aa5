// PxColorTransformUtil: writing a colour transform's multipliers or offsets in
// one call, and telling whether it changes the colour channels at all.
#pragma once

#include "prism/geom/ColorTransform.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

class PX_PIXIE_API PxColorTransformUtil {
  RT_STATIC_CLASS(PxColorTransformUtil)

  static prism::ColorTransform* setMultipliers(prism::ColorTransform* transform, double red, double green,
                                               double blue, double alpha);
  static prism::ColorTransform* setOffsets(prism::ColorTransform* transform, double red, double green, double blue,
                                           double alpha);
  // Exact tests against the neutral values (1 and 0); NaN counts as a change.
  static bool hasRGBMultipliers(const prism::ColorTransform* transform);
  static bool hasRGBAMultipliers(const prism::ColorTransform* transform);
  static bool hasRGBOffsets(const prism::ColorTransform* transform);
  static bool hasRGBAOffsets(const prism::ColorTransform* transform);
};

}  // namespace pixie
