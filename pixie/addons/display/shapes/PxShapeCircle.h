// PxShapeCircle: a shape that draws a filled, outlined circle of `radius`.
// Its stroke buffer is the line thickness t (the canvas is 2 × radius + t
// square) and it is drawn offset by t / 2 on both axes.
#pragma once

#include "pixie/addons/display/shapes/PxShape.h"

namespace pixie {

class PX_PIXIE_API PxShapeCircle : public PxShape {
  RT_CLASS(PxShapeCircle, PxShape)

 public:
  PxShapeCircle(double x, double y, double radius, rt::Ref<rt::Record> lineStyle, int32_t fillColor);

  double radius = 0;
  double set_radius(double value);

  void drawSpecificShape(PxMatrix* matrix = nullptr) override;
  double getStrokeOffsetX() override;
  double getStrokeOffsetY() override;
  double get_strokeBuffer() override;
};

}  // namespace pixie
