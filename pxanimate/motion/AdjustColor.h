// AdjustColor: the colour matrix of an export's adjust-colour filter. Each
// of the four write-only adjustments (brightness, contrast, saturation, hue)
// rebuilds its own matrix; the final matrix is their product
// brightness · contrast · saturation · hue (the hue turns first), handed out
// as the 20 values a colour-matrix filter takes.
#pragma once

#include <optional>
#include <vector>

#include "pxanimate/motion/ColorMatrix.h"

namespace pxanimate {

class PX_PXANIMATE_API AdjustColor : public rt::Object {
  RT_CLASS(AdjustColor, rt::Object)

 public:
  // The contrast curve, indexed by the whole part of a positive contrast.
  static const std::vector<double> s_arrayOfDeltaIndex;

  AdjustColor() = default;

  rt::Ref<ColorMatrix> m_brightnessMatrix, m_contrastMatrix, m_saturationMatrix, m_hueMatrix, m_finalMatrix;

  double set_brightness(double value);
  double set_contrast(double value);
  double set_saturation(double value);
  double set_hue(double value);
  bool allValuesAreSet() const { return m_brightnessMatrix && m_contrastMatrix && m_saturationMatrix && m_hueMatrix; }
  bool calculateFinalMatrix();
  std::optional<std::vector<double>> calculateFinalFlatArray();
};

}  // namespace pxanimate
