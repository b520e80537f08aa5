#include "pxanimate/motion/DynamicMatrix.h"

#include <algorithm>

#include "runtime/ClassBuilder.h"

namespace pxanimate {

RT_REFLECT(DynamicMatrix, "pxanimate.motion.DynamicMatrix") {
  static const int32_t prepend = MATRIX_ORDER_PREPEND, append = MATRIX_ORDER_APPEND;
  c.field("m_width", &DynamicMatrix::m_width)
      .field("m_height", &DynamicMatrix::m_height)
      .readonly("m_matrix", [](DynamicMatrix& m) {
        return m.hasStorage ? rt::ValueTraits<std::vector<std::vector<double>>>::to(m.m_matrix) : rt::Value();
      })
      .staticField("MATRIX_ORDER_PREPEND", &prepend)
      .staticField("MATRIX_ORDER_APPEND", &append)
      .method("create", &DynamicMatrix::create)
      .method("destroy", &DynamicMatrix::destroy)
      .method("getWidth", &DynamicMatrix::getWidth)
      .method("getHeight", &DynamicMatrix::getHeight)
      .method("getValue", &DynamicMatrix::getValue)
      .method("setValue", &DynamicMatrix::setValue)
      .method("loadIdentity", &DynamicMatrix::loadIdentity)
      .method("loadZeros", &DynamicMatrix::loadZeros)
      .method("multiplyNumber", &DynamicMatrix::multiplyNumber)
      .method("add", &DynamicMatrix::add)
      .method("multiply", &DynamicMatrix::multiply, {rt::Value(MATRIX_ORDER_PREPEND)})
      .constructor<int32_t, int32_t>({rt::Value(0), rt::Value(0)});
}

void DynamicMatrix::create(int32_t width, int32_t height) {
  if (width < 1 || height < 1) return;
  m_width = width;
  m_height = height;
  m_matrix.assign(size_t(height), std::vector<double>(size_t(width), 0.0));
  hasStorage = true;
}

void DynamicMatrix::destroy() {
  m_matrix.clear();
  hasStorage = false;
}

double DynamicMatrix::getValue(int32_t row, int32_t col) const {
  if (!hasStorage || row < 0 || col < 0 || row >= m_height || col >= m_width) return 0;
  return m_matrix[size_t(row)][size_t(col)];
}

void DynamicMatrix::setValue(int32_t row, int32_t col, double value) {
  if (!hasStorage || row < 0 || col < 0 || row >= m_height || col >= m_width) return;
  m_matrix[size_t(row)][size_t(col)] = value;
}

void DynamicMatrix::loadIdentity() {
  if (!hasStorage) return;
  for (int32_t r = 0; r < m_height; ++r)
    for (int32_t c = 0; c < m_width; ++c) m_matrix[size_t(r)][size_t(c)] = r == c ? 1 : 0;
}

bool DynamicMatrix::multiplyNumber(double value) {
  if (!hasStorage) return false;
  for (auto& row : m_matrix)
    for (double& v : row) v *= value;
  return true;
}

bool DynamicMatrix::add(const DynamicMatrix* other) {
  if (!hasStorage || !other || other->m_width != m_width || other->m_height != m_height) return false;
  for (int32_t r = 0; r < m_height; ++r)
    for (int32_t c = 0; c < m_width; ++c) m_matrix[size_t(r)][size_t(c)] += other->getValue(r, c);
  return true;
}

bool DynamicMatrix::multiply(const DynamicMatrix* in, int32_t order) {
  if (!hasStorage || !in) return false;
  if (order == MATRIX_ORDER_APPEND ? in->m_width != in->m_height : in->m_width != m_height) return false;
  const int32_t n = in->m_width;
  const int32_t inner = std::min(std::max(m_height, in->m_height), std::max(m_width, in->m_width));
  std::vector<std::vector<double>> r(size_t(n), std::vector<double>(size_t(n), 0.0));
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) {
      double sum = 0;
      for (int32_t k = 0; k < inner; ++k) sum += getValue(i, k) * in->getValue(k, j);
      r[size_t(i)][size_t(j)] = sum;
    }
  destroy();
  create(n, n);
  // Rows past the new height have nowhere to go: only the existing ones are kept.
  for (int32_t i = 0; i < std::min(in->m_height, n); ++i) m_matrix[size_t(i)] = r[size_t(i)];
  return true;
}

}  // namespace pxanimate
