/*
 * Writes four multipliers or four offsets into the colour transform it is given and returns that
 * same pointer, so a call can be nested in another. Both setters first go through need in the
 * header, which ends in throwNull for a null transform. The tests are inline in the header and are
 * registered for scripts here.
 */
#include "pixie/util/PxColorTransformUtil.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace pixie {

prism::ColorTransform* PxColorTransformUtil::setMultipliers(prism::ColorTransform* transform, double red,
                                                            double green, double blue, double alpha) {
  // Runs before the first write, so a null transform throws instead of being dereferenced.
  need(transform);
  transform->redMultiplier = red;
  transform->greenMultiplier = green;
  transform->blueMultiplier = blue;
  transform->alphaMultiplier = alpha;
  return transform;
}

prism::ColorTransform* PxColorTransformUtil::setOffsets(prism::ColorTransform* transform, double red, double green,
                                                        double blue, double alpha) {
  need(transform);
  transform->redOffset = red;
  transform->greenOffset = green;
  transform->blueOffset = blue;
  transform->alphaOffset = alpha;
  return transform;
}

// Defined here, so the inline need can raise the error without its header including
// runtime/Exception.h.
void PxColorTransformUtil::throwNull() { throw rt::NullReference(); }

RT_STATIC_REFLECT(PxColorTransformUtil, "pixie.util.PxColorTransformUtil") {
  using CT = prism::ColorTransform;
  c.staticMethod("setMultipliers", &PxColorTransformUtil::setMultipliers)
      .staticMethod("setOffsets", &PxColorTransformUtil::setOffsets)
      .staticMethod("hasRGBMultipliers", [](CT* t) { return hasRGBMultipliers(t); })
      .staticMethod("hasRGBAMultipliers", [](CT* t) { return hasRGBAMultipliers(t); })
      .staticMethod("hasRGBOffsets", [](CT* t) { return hasRGBOffsets(t); })
      .staticMethod("hasRGBAOffsets", [](CT* t) { return hasRGBAOffsets(t); });
}

}  // namespace pixie
