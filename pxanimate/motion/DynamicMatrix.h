// DynamicMatrix: a matrix of doubles of any size, addressed as row, column;
// a value outside the rows and columns reads as 0 and is never written. A
// matrix made with a width or height below 1 has no storage. Made while a
// script runs, its storage is asked of the script's mod first (refused with
// an rt::Exception past what the mod has left) and counts as the mod's.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/Object.h"

namespace pxanimate {

class PX_PXANIMATE_API DynamicMatrix : public rt::Object {
  RT_CLASS(DynamicMatrix, rt::Object)

 public:
  static constexpr int32_t MATRIX_ORDER_PREPEND = 0;
  static constexpr int32_t MATRIX_ORDER_APPEND = 1;

  explicit DynamicMatrix(int32_t width = 0, int32_t height = 0) { create(width, height); }

  int32_t m_width = 0;
  int32_t m_height = 0;
  bool hasStorage = false;
  std::vector<std::vector<double>> m_matrix;

  void create(int32_t width, int32_t height);
  void destroy();
  int32_t getWidth() const { return m_width; }
  int32_t getHeight() const { return m_height; }
  double getValue(int32_t row, int32_t col) const;
  void setValue(int32_t row, int32_t col, double value);
  void loadIdentity();
  void loadZeros() { multiplyNumber(0); }
  bool multiplyNumber(double value);
  bool add(const DynamicMatrix* other);
  // This matrix times `in` (this on the left), kept in this matrix.
  bool multiply(const DynamicMatrix* in, int32_t order = MATRIX_ORDER_PREPEND);

 private:
  // The rows and columns both the sizes and the storage have (a script
  // writes the sizes by name).
  int32_t rows() const;
  int32_t columns() const;
};

}  // namespace pxanimate
