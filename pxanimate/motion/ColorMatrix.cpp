/*
 * Fills a 5 × 5 matrix for one kind of colour change at a time. The setters for brightness,
 * contrast and saturation write just the cells they need and rely on the rest still being the
 * identity, while setHueMatrix reloads the identity first. After destroy() the setters do nothing
 * and getFlatArray gives none.
 */
#include "pxanimate/motion/ColorMatrix.h"

#include <cmath>

#include "runtime/ClassBuilder.h"

namespace pxanimate {

// The three weights sum to 1, so each row setSaturationMatrix writes also sums to 1 and a grey
// keeps its value.
double ColorMatrix::lumR = 0.3086;
double ColorMatrix::lumG = 0.6094;
double ColorMatrix::lumB = 0.082;

RT_REFLECT(ColorMatrix, "pxanimate.motion.ColorMatrix") {
  c.staticField("lumR", &ColorMatrix::lumR)
      .staticField("lumG", &ColorMatrix::lumG)
      .staticField("lumB", &ColorMatrix::lumB)
      .method("setBrightnessMatrix", &ColorMatrix::setBrightnessMatrix)
      .method("setContrastMatrix", &ColorMatrix::setContrastMatrix)
      .method("setSaturationMatrix", &ColorMatrix::setSaturationMatrix)
      .method("setHueMatrix", &ColorMatrix::setHueMatrix)
      .method("getFlatArray", &ColorMatrix::getFlatArray)
      .constructor<>();
}

// The base constructor leaves zeros, so the identity has to be loaded. The fifth row, 0 0 0 0 1,
// carries the offsets of column 4 through a product.
ColorMatrix::ColorMatrix() : DynamicMatrix(5, 5) { loadIdentity(); }

void ColorMatrix::setBrightnessMatrix(double offset) {
  if (!hasStorage) return;
  for (int32_t r = 0; r < 3; ++r) setValue(r, 4, offset);
}

void ColorMatrix::setContrastMatrix(double v) {
  if (!hasStorage) return;
  for (int32_t r = 0; r < 3; ++r) setValue(r, r, v / 127);
  // This offset holds 63.5 fixed while the other values spread around it: v = 254 gives scale 2
  // and offset -63.5, and 63.5 · 2 - 63.5 = 63.5.
  setBrightnessMatrix((127 - v) * 0.5);
}

void ColorMatrix::setSaturationMatrix(double s) {
  if (!hasStorage) return;
  const double w[3] = {(1 - s) * lumR, (1 - s) * lumG, (1 - s) * lumB};
  // At s = 1 this is the identity; at s = 0 the three rows are equal, so red, green and blue come
  // out as the same grey.
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 3; ++c) setValue(r, c, w[c] + (r == c ? s : 0));
}

void ColorMatrix::setHueMatrix(double angle) {
  if (!hasStorage) return;
  loadIdentity();
  // L + C is the identity, so angle 0 changes nothing. The rows of C and S sum to 0, so greys stay
  // put at other angles too.
  static const double L[3][3] = {{0.213, 0.715, 0.072}, {0.213, 0.715, 0.072}, {0.213, 0.715, 0.072}};
  static const double C[3][3] = {
      {0.787, -0.715, -0.072}, {-0.213, 0.28500000000000003, -0.072}, {-0.213, -0.715, 0.928}};
  static const double S[3][3] = {
      {-0.213, -0.715, 0.928}, {0.14300000000000002, 0.14, -0.283}, {-0.787, 0.715, 0.072}};
  DynamicMatrix base(3, 3), cosPart(3, 3), sinPart(3, 3);
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 3; ++c) {
      base.setValue(r, c, L[r][c]);
      cosPart.setValue(r, c, C[r][c]);
      sinPart.setValue(r, c, S[r][c]);
    }
  cosPart.multiplyNumber(std::cos(angle));
  sinPart.multiplyNumber(std::sin(angle));
  base.add(&cosPart);
  base.add(&sinPart);
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 3; ++c) setValue(r, c, base.getValue(r, c));
}

std::optional<std::vector<double>> ColorMatrix::getFlatArray() const {
  if (!hasStorage) return std::nullopt;
  std::vector<double> out;
  out.reserve(20);
  // The fifth row is left out. getValue answers 0 outside the matrix, so 20 values come out even
  // after a script has made it smaller.
  for (int32_t r = 0; r < 4; ++r)
    for (int32_t c = 0; c < 5; ++c) out.push_back(getValue(r, c));
  return out;
}

}  // namespace pxanimate
