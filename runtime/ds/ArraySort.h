// ArraySort: a stable in-place sort with a comparison function.
//
// A merge sort: elements that compare equal keep their order, and a careless
// comparison (one that is not consistent, or that throws) can neither read out
// of range nor lose an element: the list is written back only when sorting
// finished, so a throw leaves it as it was.
#pragma once

#include <functional>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Function.h"

namespace rt {

class PX_RUNTIME_API ArraySort {
  RT_STATIC_CLASS(ArraySort)

 public:
  // cmp(a, b) < 0 puts a before b.
  template <class T, class Cmp>
  static void sort(std::vector<T>& items, Cmp cmp) {
    size_t n = items.size();
    if (n < 2) return;
    std::vector<T> a(items), b(n);
    for (size_t width = 1; width < n; width *= 2) {
      for (size_t lo = 0; lo < n; lo += 2 * width) {
        size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
        size_t i = lo, j = mid, k = lo;
        while (i < mid && j < hi) b[k++] = cmp(a[j], a[i]) < 0 ? std::move(a[j++]) : std::move(a[i++]);
        while (i < mid) b[k++] = std::move(a[i++]);
        while (j < hi) b[k++] = std::move(a[j++]);
      }
      a.swap(b);
    }
    items.swap(a);
  }

  // The script form: cmp is a function value returning an Int.
  static void sortArray(Array& array, Function& cmp);
};

}  // namespace rt
