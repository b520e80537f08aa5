#include "pxanimate/motion/DynamicMatrix.h"

#include <algorithm>

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/sys/ModBudget.h"
#include "runtime/sys/ScriptAccount.h"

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

namespace {
// The bytes of a matrix's storage, at most SIZE_MAX.
size_t storageBytes(int32_t width, int32_t height) {
  const size_t row = size_t(width) * sizeof(double) + sizeof(std::vector<double>);
  return size_t(height) > SIZE_MAX / row ? SIZE_MAX : size_t(height) * row;
}

// Storage a script has a matrix made to, at a size it gives, is asked of its
// mod's room first (a script that asked for 100000 x 100000 took 80 GB at
// once); kept, it counts as the mod's while the matrix lives.
void admitForScript(const DynamicMatrix* keeper, int32_t width, int32_t height) {
  rt::ModBudget* budget = rt::ModBudget::running();
  if (!budget) return;
  const size_t bytes = storageBytes(width, height);
  std::string why;
  if (!budget->admit(bytes, "A matrix of " + std::to_string(width) + " x " + std::to_string(height) + " values", &why))
    throw rt::Exception(why);
  if (keeper) budget->keep(*keeper, bytes);
}
}  // namespace

void DynamicMatrix::create(int32_t width, int32_t height) {
  if (width < 1 || height < 1) return;
  admitForScript(this, width, height);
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
  return row >= 0 && col >= 0 && row < rows() && col < columns() ? m_matrix[size_t(row)][size_t(col)] : 0;
}

void DynamicMatrix::setValue(int32_t row, int32_t col, double value) {
  if (row >= 0 && col >= 0 && row < rows() && col < columns()) m_matrix[size_t(row)][size_t(col)] = value;
}

// The sizes are fields a script may write: the rows and columns are those
// of the storage too.
int32_t DynamicMatrix::rows() const {
  return hasStorage ? int32_t(std::min<size_t>(size_t(std::max(m_height, 0)), m_matrix.size())) : 0;
}

int32_t DynamicMatrix::columns() const {
  return rows() > 0 ? int32_t(std::min<size_t>(size_t(std::max(m_width, 0)), m_matrix.front().size())) : 0;
}

void DynamicMatrix::loadIdentity() {
  for (int32_t r = 0; r < rows(); ++r)
    for (int32_t c = 0; c < columns(); ++c) m_matrix[size_t(r)][size_t(c)] = r == c ? 1 : 0;
}

bool DynamicMatrix::multiplyNumber(double value) {
  if (!hasStorage) return false;
  for (auto& row : m_matrix)
    for (double& v : row) v *= value;
  return true;
}

bool DynamicMatrix::add(const DynamicMatrix* other) {
  if (!hasStorage || !other || other->m_width != m_width || other->m_height != m_height) return false;
  for (int32_t r = 0; r < rows(); ++r)
    for (int32_t c = 0; c < columns(); ++c) m_matrix[size_t(r)][size_t(c)] += other->getValue(r, c);
  return true;
}

bool DynamicMatrix::multiply(const DynamicMatrix* in, int32_t order) {
  if (!hasStorage || !in) return false;
  if (order == MATRIX_ORDER_APPEND ? in->m_width != in->m_height : in->m_width != m_height) return false;
  const int32_t n = in->m_width;
  if (n < 1) return false;  // sizes a script wrote
  // Past either matrix's storage every term is 0.
  const int32_t inner =
      std::min({std::max(m_height, in->m_height), std::max(m_width, in->m_width), columns(), in->rows()});
  admitForScript(nullptr, n, n);  // the product, made before this matrix is made again
  std::vector<std::vector<double>> r(size_t(n), std::vector<double>(size_t(n), 0.0));
  for (int32_t i = 0; i < n; ++i) {
    // A script's call gives up when its time is spent, this matrix unchanged.
    if (rt::ScriptAccount::runningOutOfTime())
      throw rt::Exception("DynamicMatrix.multiply: the script's time ran out in a product of " + std::to_string(n) +
                          " x " + std::to_string(n) + " values");
    for (int32_t j = 0; j < n; ++j) {
      double sum = 0;
      for (int32_t k = 0; k < inner; ++k) sum += getValue(i, k) * in->getValue(k, j);
      r[size_t(i)][size_t(j)] = sum;
    }
  }
  destroy();
  create(n, n);
  // Rows past the new height have nowhere to go: only the existing ones are kept.
  for (int32_t i = 0; i < std::min(in->m_height, n); ++i) m_matrix[size_t(i)] = r[size_t(i)];
  return true;
}

}  // namespace pxanimate
