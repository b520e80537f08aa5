// PxArrayUtil: in-place helpers for the engine's arrays.
//
// The templates work on std::vector (the engine's own lists); the Value forms
// work on script arrays and are what scripts reach by name. Element equality
// is that of the element type: numbers by value, texts by content, objects by
// identity. `fastSplice` and `swapAndPop` move the last element into the gap
// instead of shifting: constant work, but the order changes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Exception.h"

namespace pixie {

class PX_PIXIE_API PxArrayUtil {
  RT_STATIC_CLASS(PxArrayUtil)

 public:
  template <class T>
  static std::vector<T>& setLength(std::vector<T>& array, int32_t newLength) {
    if (newLength < 0 || size_t(newLength) >= array.size()) return array;
    while (array.size() > size_t(newLength)) array.pop_back();
    return array;
  }
  template <class T>
  static std::vector<T>& swapAndPop(std::vector<T>& array, size_t index) {
    array[index] = std::move(array.back());
    array.pop_back();
    return array;
  }
  template <class T, class E>
  static std::vector<T>& fastSplice(std::vector<T>& array, const E& element) {
    auto it = std::find(array.begin(), array.end(), element);
    if (it != array.end()) swapAndPop(array, size_t(it - array.begin()));
    return array;
  }
  template <class T>
  static std::vector<T>& swapByIndex(std::vector<T>& array, size_t a, size_t b) {
    std::swap(array[a], array[b]);
    return array;
  }
  template <class T>
  static std::vector<T>& safeSwapByIndex(std::vector<T>& array, int32_t a, int32_t b) {
    if (a >= 0 && b >= 0 && size_t(a) < array.size() && size_t(b) < array.size()) swapByIndex(array, size_t(a), size_t(b));
    return array;
  }
  template <class T>
  static bool contains(const std::vector<T>& array, const T& element) {
    return std::find(array.begin(), array.end(), element) != array.end();
  }
  template <class T>
  static bool safeContains(const std::vector<T>* array, const T& element) {
    return array && contains(*array, element);
  }
  template <class T>
  static bool equals(const std::vector<T>* a, const std::vector<T>* b) {
    if (!a || !b) return !a && !b;
    return *a == *b;
  }
  template <class T>
  static std::optional<T> last(const std::vector<T>* array) {
    if (!array || array->empty()) return std::nullopt;
    return array->back();
  }
  template <class T>
  static std::vector<T> flatten2DArray(const std::vector<std::vector<T>>& array) {
    std::vector<T> out;
    for (const auto& inner : array) out.insert(out.end(), inner.begin(), inner.end());
    return out;
  }
  // Empties the list from the last element to the first.
  template <class T>
  static std::vector<T>* clearArray(std::vector<T>* array) {
    if (!array) return nullptr;
    while (!array->empty()) array->pop_back();
    return array;
  }

  // Script arrays.
  static rt::Array* setLengthValue(rt::Array* array, int32_t newLength);
  static rt::Array* fastSpliceValue(rt::Array* array, const rt::Value& element);
  static rt::Array* swapAndPopValue(rt::Array* array, int32_t index);
  static rt::Array* swapByIndexValue(rt::Array* array, int32_t a, int32_t b);
  static rt::Array* safeSwapByIndexValue(rt::Array* array, int32_t a, int32_t b);
  static rt::Array* swapValue(rt::Array* array, const rt::Value& a, const rt::Value& b);
  static rt::Array* safeSwapValue(rt::Array* array, const rt::Value& a, const rt::Value& b);
  static bool containsValue(rt::Array* array, const rt::Value& element);
  static bool safeContainsValue(rt::Array* array, const rt::Value& element);
  static rt::Ref<rt::Array> safePushValue(rt::Array* array, const rt::Value& element);
  static rt::Value lastValue(rt::Array* array);
  static bool equalsValue(rt::Array* a, rt::Array* b);
  static rt::Ref<rt::Array> flatten2DArrayValue(rt::Array* array);
  static rt::Array* clearArrayValue(rt::Array* array, bool recursive = false);
};

}  // namespace pixie
