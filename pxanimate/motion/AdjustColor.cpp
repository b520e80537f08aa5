/*
 * Turns four adjustments into one colour matrix. Each setter makes its own matrix on first use and
 * fills it; calculateFinalMatrix refuses until all four setters have run, then multiplies their
 * matrices into a new one, which calculateFinalFlatArray flattens. An adjustment that is not
 * wanted must therefore still be set, to 0.
 */
#include "pxanimate/motion/AdjustColor.h"

#include <cmath>

#include "runtime/ClassBuilder.h"

namespace pxanimate {

const std::vector<double> AdjustColor::s_arrayOfDeltaIndex = {
    0,    0.01, 0.02, 0.04, 0.05, 0.06, 0.07, 0.08, 0.1,  0.11, 0.12, 0.14, 0.15, 0.16, 0.17, 0.18, 0.2,
    0.21, 0.22, 0.24, 0.25, 0.27, 0.28, 0.3,  0.32, 0.34, 0.36, 0.38, 0.4,  0.42, 0.44, 0.46, 0.48, 0.5,
    0.53, 0.56, 0.59, 0.62, 0.65, 0.68, 0.71, 0.74, 0.77, 0.8,  0.83, 0.86, 0.89, 0.92, 0.95, 0.98, 1,
    1.06, 1.12, 1.18, 1.24, 1.3,  1.36, 1.42, 1.48, 1.54, 1.6,  1.66, 1.72, 1.78, 1.84, 1.9,  1.96, 2,
    2.12, 2.25, 2.37, 2.5,  2.62, 2.75, 2.87, 3,    3.2,  3.4,  3.6,  3.8,  4,    4.3,  4.7,  4.9,  5,
    5.5,  6,    6.5,  6.8,  7,    7.3,  7.5,  7.8,  8,    8.4,  8.7,  9,    9.4,  9.6,  9.8,  10};

RT_REFLECT(AdjustColor, "pxanimate.motion.AdjustColor") {
  c.field("m_brightnessMatrix", &AdjustColor::m_brightnessMatrix)
      .field("m_contrastMatrix", &AdjustColor::m_contrastMatrix)
      .field("m_saturationMatrix", &AdjustColor::m_saturationMatrix)
      .field("m_hueMatrix", &AdjustColor::m_hueMatrix)
      .field("m_finalMatrix", &AdjustColor::m_finalMatrix)
      .staticField("s_arrayOfDeltaIndex", &AdjustColor::s_arrayOfDeltaIndex)
      .property("brightness", nullptr, &AdjustColor::set_brightness)
      .property("contrast", nullptr, &AdjustColor::set_contrast)
      .property("saturation", nullptr, &AdjustColor::set_saturation)
      .property("hue", nullptr, &AdjustColor::set_hue)
      .method("allValuesAreSet", &AdjustColor::allValuesAreSet)
      .method("calculateFinalMatrix", &AdjustColor::calculateFinalMatrix)
      .method("calculateFinalFlatArray", &AdjustColor::calculateFinalFlatArray)
      .constructor<>();
}

namespace {
ColorMatrix& ensure(rt::Ref<ColorMatrix>& m) {
  if (!m) m = rt::make<ColorMatrix>();
  return *m;
}
}  // namespace

double AdjustColor::set_brightness(double value) {
  ColorMatrix& m = ensure(m_brightnessMatrix);
  // The matrix exists by now, so a first value of 0 leaves it the identity and still counts as
  // set.
  if (value != 0) m.setBrightnessMatrix(value);
  return value;
}

double AdjustColor::set_contrast(double value) {
  ColorMatrix& m = ensure(m_contrastMatrix);
  double d = value / 100;
  if (value > 0) {
    double i = std::trunc(value);
    // The bound is tested on the double, before the cast, and keeps the index within the table's
    // entries 0 to 100. Contrast 50 reads 1.
    d = i < double(s_arrayOfDeltaIndex.size()) ? s_arrayOfDeltaIndex[size_t(i)] : 0;
  }
  // Contrast 50 passes 254, which doubles the channels; 0 passes 127, which changes nothing; -100
  // passes 0, which flattens them to one grey.
  m.setContrastMatrix(d * 127 + 127);
  return value;
}

double AdjustColor::set_saturation(double value) {
  ColorMatrix& m = ensure(m_saturationMatrix);
  // Positive values climb three times as steeply: 100 gives 4, 0 gives 1 (unchanged) and -100
  // gives 0 (grey).
  m.setSaturationMatrix(value > 0 ? value * 3 / 100 + 1 : value / 100 + 1);
  return value;
}

double AdjustColor::set_hue(double value) {
  ColorMatrix& m = ensure(m_hueMatrix);
  if (value != 0) m.setHueMatrix(value * 3.141592653589793 / 180);
  return value;
}

bool AdjustColor::calculateFinalMatrix() {
  if (!allValuesAreSet()) return false;
  // Starting from a new identity keeps a second call from multiplying onto the earlier result.
  m_finalMatrix = rt::make<ColorMatrix>();
  // multiply keeps the running product on the left, so the order of this list is the order of the
  // product; swapping entries changes the colours.
  for (ColorMatrix* m : {m_brightnessMatrix.get(), m_contrastMatrix.get(), m_saturationMatrix.get(), m_hueMatrix.get()})
    m_finalMatrix->multiply(m);
  return true;
}

std::optional<std::vector<double>> AdjustColor::calculateFinalFlatArray() {
  if (!calculateFinalMatrix()) return std::nullopt;
  return m_finalMatrix->getFlatArray();
}

}  // namespace pxanimate
