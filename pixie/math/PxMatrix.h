// PxMatrix: the renderer's affine matrix with exact quarter and half turns
// and a rotation by a cosine and sine the caller already has.
#pragma once

#include "prism/geom/Matrix.h"
#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API PxMatrix : public prism::Matrix {
  RT_CLASS(PxMatrix, prism::Matrix)

 public:
  PxMatrix(double a = 1, double b = 0, double c = 0, double d = 1, double tx = 0, double ty = 0)
      : prism::Matrix(a, b, c, d, tx, ty) {}

  PxMatrix* rotateWithTrig(double cos, double sin);
  PxMatrix* rotateBy180();
  PxMatrix* rotateByPositive90();
  PxMatrix* rotateByNegative90();
  double transformX(double px, double py) const { return a * px + c * py + tx; }
  double transformY(double px, double py) const { return b * px + d * py + ty; }
};

}  // namespace pixie
