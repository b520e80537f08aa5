/*
 * Combines and converts 4 × 4 transforms kept in a script-visible vector that may be null or
 * shorter than 16. Calculations read through at(), which gives 0 for an absent entry, while a
 * product writes a full set of 16 back. Translation and scale fill in a temporary identity matrix
 * and append it.
 */
#include "prism/geom/Matrix3D.h"

#include "runtime/ClassBuilder.h"

namespace prism {

RT_REFLECT(Matrix3D, "prism.geom.Matrix3D") {
  c.field("rawData", &Matrix3D::rawData)
      .readonly("determinant", &Matrix3D::get_determinant)
      .method("clone", &Matrix3D::clone)
      .method("identity", &Matrix3D::identity)
      .method("append", &Matrix3D::append)
      .method("prepend", &Matrix3D::prepend)
      .method("appendTranslation", &Matrix3D::appendTranslation)
      .method("appendScale", &Matrix3D::appendScale)
      .method("copyFrom", &Matrix3D::copyFrom)
      .constructor<rt::Ref<FloatVector>>({rt::Value()});
}

namespace {
const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Matrix3D::Matrix3D(rt::Ref<FloatVector> v) : rawData(rt::make<FloatVector>(std::vector<double>(kIdentity, kIdentity + 16))) {
  // The values are copied into this matrix's own vector, so later changes to v do not reach it;
  // entries past the 16th are dropped.
  if (v)
    for (size_t i = 0; i < 16 && i < v->data.size(); ++i) rawData->data[i] = v->data[i];
}

rt::Ref<Matrix3D> Matrix3D::clone() const { return rt::make<Matrix3D>(rawData ? rawData->copy() : nullptr); }

void Matrix3D::identity() {
  if (!rawData) rawData = rt::make<FloatVector>();
  rawData->data.assign(kIdentity, kIdentity + 16);
}

void Matrix3D::multiply(const double* a, const double* b, double* out) const {
  // Column-major: out = a × b.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      double s = 0;
      // Index k * 4 + r is column k, row r, so this sums row r of a times column c of b.
      for (int k = 0; k < 4; ++k) s += a[k * 4 + r] * b[c * 4 + k];
      out[c * 4 + r] = s;
    }
}

void Matrix3D::append(const Matrix3D* o) {
  // The matrix on the right acts on a point first, so the newcomer stands on the left here and on
  // the right in prepend.
  if (o) setProduct(o, this);
}

void Matrix3D::prepend(const Matrix3D* o) {
  if (o) setProduct(this, o);
}

void Matrix3D::setProduct(const Matrix3D* left, const Matrix3D* right) {
  double a[16], b[16], out[16];
  for (int i = 0; i < 16; ++i) {
    // Both operands are copied before anything is written, as one of them is this matrix and the
    // other may be too.
    a[i] = left->at(i);
    b[i] = right->at(i);
  }
  multiply(a, b, out);
  if (!rawData) rawData = rt::make<FloatVector>();
  rawData->data.assign(out, out + 16);
}

void Matrix3D::appendTranslation(double x, double y, double z) {
  Matrix3D t;
  t.rawData->data[12] = x;
  t.rawData->data[13] = y;
  t.rawData->data[14] = z;
  append(&t);
}

void Matrix3D::appendScale(double x, double y, double z) {
  Matrix3D s;
  s.rawData->data[0] = x;
  s.rawData->data[5] = y;
  s.rawData->data[10] = z;
  append(&s);
}

double Matrix3D::get_determinant() const {
  double m[16];
  for (int i = 0; i < 16; ++i) m[i] = at(i);
  auto det3 = [&](int c0, int c1, int c2, int r0, int r1, int r2) {
    auto e = [&](int c, int r) { return m[c * 4 + r]; };
    return e(c0, r0) * (e(c1, r1) * e(c2, r2) - e(c2, r1) * e(c1, r2)) -
           e(c1, r0) * (e(c0, r1) * e(c2, r2) - e(c2, r1) * e(c0, r2)) +
           e(c2, r0) * (e(c0, r1) * e(c1, r2) - e(c1, r1) * e(c0, r2));
  };
  // Expansion along the top row with alternating signs. Scales of 2, 3 and 4 give 2 * (3 * 4 * 1)
  // = 24, the other terms being 0.
  return m[0] * det3(1, 2, 3, 1, 2, 3) - m[4] * det3(0, 2, 3, 1, 2, 3) + m[8] * det3(0, 1, 3, 1, 2, 3) -
         m[12] * det3(0, 1, 2, 1, 2, 3);
}

void Matrix3D::copyFrom(const Matrix3D* o) {
  if (!o || o == this) return;
  rawData = o->rawData ? o->rawData->copy() : rt::make<FloatVector>();
}

std::string Matrix3D::toString() const {
  std::string s = "Matrix3D(";
  for (int i = 0; i < 16; ++i) s += (i ? "," : "") + rt::floatToString(at(i));
  return s + ")";
}

rt::Ref<Matrix3D> Matrix3D::fromMatrix(const Matrix* m) {
  auto r = rt::make<Matrix3D>();
  if (m) {
    auto& d = r->rawData->data;
    // Entries not set here stay the identity's, so z passes through unchanged.
    d[0] = m->a; d[1] = m->b; d[4] = m->c; d[5] = m->d; d[12] = m->tx; d[13] = m->ty;
  }
  return r;
}

// Depth and perspective entries are dropped.
Matrix Matrix3D::toMatrix() const { return Matrix(at(0), at(1), at(4), at(5), at(12), at(13)); }

}  // namespace prism
