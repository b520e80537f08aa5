// PxSort: comparison functions for sort routines, with the two orders.
// With ASCENDING a smaller value sorts first; with DESCENDING a larger one.
#pragma once

#include <cstdint>

#include "runtime/Value.h"

namespace pixie {

class PX_PIXIE_API PxSort {
  RT_STATIC_CLASS(PxSort)

 public:
  static constexpr int32_t ASCENDING = -1;
  static constexpr int32_t DESCENDING = 1;

  // The order when a < b, its negation when a > b, 0 otherwise (NaN included).
  static constexpr int32_t byValues(int32_t order, double a, double b) noexcept {
    return a < b ? order : a > b ? -order : 0;
  }
  // Any object with a `y` member (engine objects).
  template <class T>
  static int32_t byY(int32_t order, const T& a, const T& b) {
    return byValues(order, a->y, b->y);
  }
  // By-name form: the objects' `y` read through reflection.
  static int32_t byYValue(int32_t order, const rt::Value& a, const rt::Value& b);
};

}  // namespace pixie
