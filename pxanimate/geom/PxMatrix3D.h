// PxMatrix3D: a 4 × 4 matrix with conversions to and from the engine's 2D
// matrix (positions 0, 1, 4, 5, 12 and 13 of rawData hold a, b, c, d, tx, ty).
#pragma once

#include <optional>
#include <string>

#include "pixie/math/PxMatrix.h"
#include "prism/geom/Matrix3D.h"

namespace pxanimate {

class PX_PXANIMATE_API PxMatrix3D : public prism::Matrix3D {
  RT_CLASS(PxMatrix3D, prism::Matrix3D)

 public:
  explicit PxMatrix3D(rt::Ref<prism::FloatVector> values = nullptr) : prism::Matrix3D(std::move(values)) {}

  rt::Ref<prism::Matrix3D> clone() const override;
  rt::Ref<pixie::PxMatrix> toMatrix() const;
  static rt::Ref<PxMatrix3D> fromMatrix(const prism::Matrix* m);
  // The 2D part becomes this matrix's placement followed by m's.
  void concat2D(const prism::Matrix* m);
  std::optional<std::string> describe() const;
};

}  // namespace pxanimate
