/*
 * Fits a circle into the base shape: the radius sets both figure sizes, and the stroke overrides
 * decide how far canvas and drawing shift. A change only marks the shape dirty; the base's next
 * draw then calls back into drawSpecificShape.
 */
#include "pixie/addons/display/shapes/PxShapeCircle.h"

#include "pixie/addons/display/shapes/PxShapeType.h"
#include "pixie/util/PxSpriteUtil.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

PxShapeCircle::PxShapeCircle(double X, double Y, double R, rt::Ref<rt::Record> style, int32_t fill)
    : PxShape(X, Y, Deferred{}) {
  // Zero canvas sizes make construct derive them through get_strokeBuffer: radius 10 and thickness
  // 4 give a canvas of 24 by 24 and a hit box of 20 by 20.
  construct(0, 0, std::move(style), fill, R * 2, R * 2);
  set_radius(R);
  shape_id = PxShapeType::byIndex(PxShapeType::CIRCLE);
}

double PxShapeCircle::set_radius(double value) {
  radius = value;
  shapeWidth = radius * 2;
  shapeHeight = radius * 2;
  shapeDirty = true;
  return value;
}

double PxShapeCircle::get_strokeBuffer() { return thickness(); }
double PxShapeCircle::getStrokeOffsetX() { return get_strokeBuffer() * 0.5; }
double PxShapeCircle::getStrokeOffsetY() { return get_strokeBuffer() * 0.5; }

void PxShapeCircle::drawSpecificShape(PxMatrix* matrix) {
  auto style = rt::make<rt::Record>();
  if (matrix) style->set("matrix", rt::Value(rt::Ref<PxMatrix>(matrix)));
  PxSpriteUtil::drawCircle(this, radius, radius, radius, fillColor, lineStyle, style);
}

}  // namespace pixie

using pixie::PxShapeCircle;

RT_REFLECT(PxShapeCircle, "pixie.addons.display.shapes.PxShapeCircle") {
  c.property("radius", &PxShapeCircle::radius, nullptr, &PxShapeCircle::set_radius)
      .constructor<double, double, double, rt::Ref<rt::Record>, int32_t>();
}
