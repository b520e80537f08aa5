// Matrix3D: a 4 × 4 transform, 16 values column by column in `rawData`
// (positions 0, 1, 4, 5, 12, 13 hold a 2-D matrix's a, b, c, d, tx, ty).
#pragma once

#include <string>

#include "prism/display/Vector.h"
#include "prism/geom/Matrix.h"

namespace prism {

class PX_PRISM_API Matrix3D : public rt::Object {
  RT_CLASS(Matrix3D, rt::Object)

 public:
  // Fewer than 16 values leave the rest as the identity's.
  explicit Matrix3D(rt::Ref<FloatVector> v = nullptr);
  rt::Ref<FloatVector> rawData;

  virtual rt::Ref<Matrix3D> clone() const;
  void identity();
  // this = this × then other (other applied after this).
  void append(const Matrix3D* other);
  void prepend(const Matrix3D* other);
  void appendTranslation(double x, double y, double z);
  void appendScale(double x, double y, double z);
  double get_determinant() const;
  void copyFrom(const Matrix3D* other);
  std::string toString() const override;
  static rt::Ref<Matrix3D> fromMatrix(const Matrix* m);
  Matrix toMatrix() const;

 private:
  double at(int i) const { return rawData && size_t(i) < rawData->data.size() ? rawData->data[size_t(i)] : 0; }
  void multiply(const double* a, const double* b, double* out) const;
  void setProduct(const Matrix3D* left, const Matrix3D* right);
};

}  // namespace prism
