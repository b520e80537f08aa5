// ColorMatrix: a 5 × 5 colour matrix, the identity at first. Row r gives
// output channel r (red, green, blue, alpha); columns 0 to 3 weigh the input
// channels and column 4 adds an offset in 0..255 units. It can be set up as
// a brightness, contrast, saturation or hue matrix.
#pragma once

#include <optional>
#include <vector>

#include "pxanimate/motion/DynamicMatrix.h"

namespace pxanimate {

class PX_PXANIMATE_API ColorMatrix : public DynamicMatrix {
  RT_CLASS(ColorMatrix, DynamicMatrix)

 public:
  // The luminance weights.
  static double lumR, lumG, lumB;

  ColorMatrix();

  void setBrightnessMatrix(double offset);
  void setContrastMatrix(double value);
  void setSaturationMatrix(double s);
  void setHueMatrix(double angle);
  // Rows 0 to 3, columns 0 to 4, row after row; none without storage.
  std::optional<std::vector<double>> getFlatArray() const;
};

}  // namespace pxanimate
