// Matrix: a 2D affine transform. x' = a*x + c*y + tx, y' = b*x + d*y + ty.
#pragma once

#include <cmath>
#include <string>

#include "prism/geom/Point.h"

namespace prism {

class PX_PRISM_API Matrix : public rt::Object {
  RT_CLASS(Matrix, rt::Object)

 public:
  Matrix(double a = 1, double b = 0, double c = 0, double d = 1, double tx = 0, double ty = 0)
      : a(a), b(b), c(c), d(d), tx(tx), ty(ty) {}
  double a, b, c, d, tx, ty;

  rt::Ref<Matrix> clone() const { return rt::make<Matrix>(a, b, c, d, tx, ty); }
  // Appends m: the result applies this matrix first and then m.
  void concat(const Matrix* m);
  void copyFrom(const Matrix* m) { if (m) setTo(m->a, m->b, m->c, m->d, m->tx, m->ty); }
  void createBox(double scaleX, double scaleY, double rotation, double x, double y);
  void createGradientBox(double width, double height, double rotation, double x, double y);
  rt::Ref<Point> deltaTransformPoint(const Point* p) const;
  bool equals(const Matrix* m) const;
  void identity() { setTo(1, 0, 0, 1, 0, 0); }
  // Becomes the inverse; a singular matrix becomes a zero scale at minus its translation.
  void invert();
  void rotate(double theta);
  void scale(double sx, double sy);
  void setTo(double na, double nb, double nc, double nd, double ntx, double nty) {
    a = na; b = nb; c = nc; d = nd; tx = ntx; ty = nty;
  }
  rt::Ref<Point> transformPoint(const Point* p) const;
  void translate(double dx, double dy) { tx += dx; ty += dy; }
  std::string toString() const override;

  // Hot-path helpers without allocation.
  double mapX(double x, double y) const { return a * x + c * y + tx; }
  double mapY(double x, double y) const { return b * x + d * y + ty; }
  // this = this followed by m (m applied second), in place.
  void concatValues(const Matrix& m) { concat(&m); }
  bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
};

}  // namespace prism
