/*
 * Builds, combines, inverts and applies 2D affine transforms held in six doubles. The larger
 * changes work out new values from the old ones and then replace all six through setTo. rotate
 * goes through concat, so it acts after whatever the matrix already does.
 */
#include "prism/geom/Matrix.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Value.h"

namespace prism {

RT_REFLECT(Matrix, "prism.geom.Matrix") {
  c.field("a", &Matrix::a)
      .field("b", &Matrix::b)
      .field("c", &Matrix::c)
      .field("d", &Matrix::d)
      .field("tx", &Matrix::tx)
      .field("ty", &Matrix::ty)
      .method("clone", &Matrix::clone)
      .method("concat", &Matrix::concat)
      .method("copyFrom", &Matrix::copyFrom)
      .method("createBox", &Matrix::createBox, {rt::Value(0.0), rt::Value(0.0), rt::Value(0.0)})
      .method("createGradientBox", &Matrix::createGradientBox, {rt::Value(0.0), rt::Value(0.0), rt::Value(0.0)})
      .method("deltaTransformPoint", &Matrix::deltaTransformPoint)
      .method("equals", &Matrix::equals)
      .method("identity", &Matrix::identity)
      .method("invert", &Matrix::invert)
      .method("rotate", &Matrix::rotate)
      .method("scale", &Matrix::scale)
      .method("setTo", &Matrix::setTo)
      .method("transformPoint", &Matrix::transformPoint)
      .method("translate", &Matrix::translate)
      .constructor<double, double, double, double, double, double>(
          {rt::Value(1.0), rt::Value(0.0), rt::Value(0.0), rt::Value(1.0), rt::Value(0.0), rt::Value(0.0)});
}

void Matrix::concat(const Matrix* m) {
  if (!m) return;
  // All six go to locals first, since later lines still need the old values and m may be this
  // matrix itself. A translation of 5 followed by a scale of 2 gives ntx = 5 * 2 + 0 = 10.
  double na = a * m->a + b * m->c;
  double nb = a * m->b + b * m->d;
  double nc = c * m->a + d * m->c;
  double nd = c * m->b + d * m->d;
  double ntx = tx * m->a + ty * m->c + m->tx;
  double nty = tx * m->b + ty * m->d + m->ty;
  setTo(na, nb, nc, nd, ntx, nty);
}

void Matrix::createBox(double sx, double sy, double rotation, double x, double y) {
  double cs = std::cos(rotation), sn = std::sin(rotation);
  // sx multiplies a and c, which make x', so the scale acts after the rotation, along the outer
  // axes.
  setTo(cs * sx, sn * sy, -sn * sx, cs * sy, x, y);
}

void Matrix::createGradientBox(double width, double height, double rotation, double x, double y) {
  // A gradient spans -819.2 .. 819.2 in its own space; the box maps that onto the size.
  double sx = width / 1638.4, sy = height / 1638.4;
  double cs = std::cos(rotation), sn = std::sin(rotation);
  // The translation puts the gradient's centre in the middle of the box: with no rotation and
  // width 819.2, sx is 0.5 and -819.2 lands on x + 409.6 - 409.6 = x.
  setTo(cs * sx, sn * sy, -sn * sx, cs * sy, x + width / 2, y + height / 2);
}

rt::Ref<Point> Matrix::deltaTransformPoint(const Point* p) const {
  if (!p) return rt::make<Point>();
  // tx and ty are left out, because an offset between two points does not change when both are
  // moved.
  return rt::make<Point>(a * p->x + c * p->y, b * p->x + d * p->y);
}

bool Matrix::equals(const Matrix* m) const {
  return m && a == m->a && b == m->b && c == m->c && d == m->d && tx == m->tx && ty == m->ty;
}

void Matrix::invert() {
  double det = a * d - b * c;
  if (det == 0) {
    setTo(0, 0, 0, 0, -tx, -ty);
    return;
  }
  double na = d / det, nb = -b / det, nc = -c / det, nd = a / det;
  // The new translation undoes the old one in the inverse's scale: scale 2 with tx 10 gives na 0.5
  // and ntx -5, so 12 goes back to 1.
  double ntx = -(na * tx + nc * ty), nty = -(nb * tx + nd * ty);
  setTo(na, nb, nc, nd, ntx, nty);
}

void Matrix::rotate(double theta) {
  Matrix r(std::cos(theta), std::sin(theta), -std::sin(theta), std::cos(theta), 0, 0);
  concat(&r);
}

void Matrix::scale(double sx, double sy) {
  // Appended like rotate, so the translation is scaled too.
  a *= sx; b *= sy; c *= sx; d *= sy; tx *= sx; ty *= sy;
}

rt::Ref<Point> Matrix::transformPoint(const Point* p) const {
  if (!p) return rt::make<Point>(tx, ty);
  return rt::make<Point>(mapX(p->x, p->y), mapY(p->x, p->y));
}

std::string Matrix::toString() const {
  return "(a=" + rt::floatToString(a) + ", b=" + rt::floatToString(b) + ", c=" + rt::floatToString(c) +
         ", d=" + rt::floatToString(d) + ", tx=" + rt::floatToString(tx) + ", ty=" + rt::floatToString(ty) + ")";
}

}  // namespace prism
