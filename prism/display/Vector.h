// Typed vectors: the platform's vectors of doubles, of 32-bit integers and of
// booleans. Shared by reference like script lists, but stored unboxed so that
// draw batches and shader parameters pass thousands of numbers without
// converting them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "runtime/Object.h"
#include "runtime/Value.h"

namespace prism {

template <class T>
class PX_PRISM_API VectorOf : public rt::Object {
 public:
  VectorOf() = default;
  explicit VectorOf(std::vector<T> d) : data(std::move(d)) {}
  VectorOf(std::initializer_list<T> d) : data(d) {}
  std::vector<T> data;

  int32_t get_length() const { return int32_t(data.size()); }
  // Setting the length grows with zeroes or truncates.
  int32_t set_length(int32_t n) { data.resize(size_t(n < 0 ? 0 : n)); return n; }
  T get(int32_t i) const { return i >= 0 && size_t(i) < data.size() ? data[size_t(i)] : T(); }
  void set(int32_t i, T v) {
    if (i < 0) return;
    if (size_t(i) >= data.size()) data.resize(size_t(i) + 1);
    data[size_t(i)] = v;
  }
  int32_t push(T v) { data.push_back(v); return int32_t(data.size()); }
  T pop() { if (data.empty()) return T(); T v = data.back(); data.pop_back(); return v; }
  int32_t indexOf(T v) const {
    for (size_t i = 0; i < data.size(); ++i) if (data[i] == v) return int32_t(i);
    return -1;
  }
  size_t size() const noexcept { return data.size(); }
  // The memory its entries take.
  size_t heldBytes() const noexcept {
    if constexpr (std::is_same_v<T, bool>) return data.capacity() / 8;
    else return data.capacity() * sizeof(T);
  }
  T operator[](size_t i) const { return data[i]; }
};

class PX_PRISM_API FloatVector final : public VectorOf<double> {
  RT_CLASS(FloatVector, rt::Object)
 public:
  using VectorOf::VectorOf;
  rt::Ref<FloatVector> copy() const { return rt::make<FloatVector>(data); }
};

class PX_PRISM_API IntVector final : public VectorOf<int32_t> {
  RT_CLASS(IntVector, rt::Object)
 public:
  using VectorOf::VectorOf;
  rt::Ref<IntVector> copy() const { return rt::make<IntVector>(data); }
};

class PX_PRISM_API BoolVector final : public VectorOf<bool> {
  RT_CLASS(BoolVector, rt::Object)
 public:
  using VectorOf::VectorOf;
  rt::Ref<BoolVector> copy() const { return rt::make<BoolVector>(data); }
};

// The memory the entries of a typed vector take; 0 for any other object.
PX_PRISM_API size_t vectorHeldBytes(const rt::Object& object) noexcept;

}  // namespace prism
