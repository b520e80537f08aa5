#include "pixie/util/PxColorTransformUtil.h"

#include "runtime/Exception.h"

namespace pixie {

namespace {
template <class T>
T* need(T* p) {
  if (!p) throw rt::NullReference();
  return p;
}
}  // namespace

prism::ColorTransform* PxColorTransformUtil::setMultipliers(prism::ColorTransform* transform, double red,
                                                            double green, double blue, double alpha) {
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

bool PxColorTransformUtil::hasRGBMultipliers(const prism::ColorTransform* t) {
  need(t);
  return t->redMultiplier != 1 || t->greenMultiplier != 1 || t->blueMultiplier != 1;
}
bool PxColorTransformUtil::hasRGBAMultipliers(const prism::ColorTransform* t) {
  return hasRGBMultipliers(t) || t->alphaMultiplier != 1;
}
bool PxColorTransformUtil::hasRGBOffsets(const prism::ColorTransform* t) {
  need(t);
  return t->redOffset != 0 || t->greenOffset != 0 || t->blueOffset != 0;
}
bool PxColorTransformUtil::hasRGBAOffsets(const prism::ColorTransform* t) {
  return hasRGBOffsets(t) || t->alphaOffset != 0;
}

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
