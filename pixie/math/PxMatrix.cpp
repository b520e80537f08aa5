/*
 * Rotates the matrix in place by treating (a, b), (c, d) and (tx, ty) as three vectors turned
 * alike, which applies the rotation after the existing transform. Each operation returns the same
 * matrix for chaining.
 */
#include "pixie/math/PxMatrix.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

PxMatrix* PxMatrix::rotateWithTrig(double cos, double sin) {
  // The new a waits in a1 because the next line still needs the old one; c and tx follow suit.
  double a1 = a * cos - b * sin;
  b = a * sin + b * cos;
  a = a1;
  double c1 = c * cos - d * sin;
  d = c * sin + d * cos;
  c = c1;
  double tx1 = tx * cos - ty * sin;
  ty = tx * sin + ty * cos;
  tx = tx1;
  return this;
}

PxMatrix* PxMatrix::rotateBy180() {
  setTo(-a, -b, -c, -d, -tx, -ty);
  return this;
}

PxMatrix* PxMatrix::rotateByPositive90() {
  // Equals rotateWithTrig(0, 1) without multiplying, so no rounding enters: the identity's (1, 0)
  // becomes (0, 1).
  setTo(-b, a, -d, c, -ty, tx);
  return this;
}

PxMatrix* PxMatrix::rotateByNegative90() {
  setTo(b, -a, d, -c, ty, -tx);
  return this;
}

RT_REFLECT(PxMatrix, "pixie.math.PxMatrix") {
  using rt::Value;
  const Value z(0.0);
  c.method("rotateWithTrig", &PxMatrix::rotateWithTrig, {z, z})
      .method("rotateBy180", &PxMatrix::rotateBy180)
      .method("rotateByPositive90", &PxMatrix::rotateByPositive90)
      .method("rotateByNegative90", &PxMatrix::rotateByNegative90)
      .method("transformX", &PxMatrix::transformX, {z, z})
      .method("transformY", &PxMatrix::transformY, {z, z})
      .constructor<double, double, double, double, double, double>(
          {Value(1.0), z, z, Value(1.0), z, z});
}

}  // namespace pixie
