// PxColorTransformUtil: writing a colour transform's multipliers or offsets in
// one call, and telling whether it changes the colour channels at all.
#pragma once

#include "prism/geom/ColorTransform.h"
#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API PxColorTransformUtil {
  RT_STATIC_CLASS(PxColorTransformUtil)

  static prism::ColorTransform* setMultipliers(prism::ColorTransform* transform, double red, double green,
                                               double blue, double alpha);
  static prism::ColorTransform* setOffsets(prism::ColorTransform* transform, double red, double green, double blue,
                                           double alpha);
  // Exact tests against the neutral values (1 and 0); NaN counts as a change.
  // Inline: every sprite's draw asks them.
  static bool hasRGBMultipliers(const prism::ColorTransform* t) {
    const prism::ColorTransform& c = need(t);
    return c.redMultiplier != 1 || c.greenMultiplier != 1 || c.blueMultiplier != 1;
  }
  static bool hasRGBAMultipliers(const prism::ColorTransform* t) {
    return hasRGBMultipliers(t) || t->alphaMultiplier != 1;
  }
  static bool hasRGBOffsets(const prism::ColorTransform* t) {
    const prism::ColorTransform& c = need(t);
    return c.redOffset != 0 || c.greenOffset != 0 || c.blueOffset != 0;
  }
  static bool hasRGBAOffsets(const prism::ColorTransform* t) { return hasRGBOffsets(t) || t->alphaOffset != 0; }

 private:
  // The transform, or a null-reference error when there is none.
  static const prism::ColorTransform& need(const prism::ColorTransform* t) {
    if (!t) throwNull();
    return *t;
  }
  [[noreturn]] static void throwNull();
};

}  // namespace pixie
