// Paired runs: two pieces of work timed in turn within one process, the
// order swapped every pair, so that a change of load or of cache state falls
// on both alike; the ratio of a pair is the first's time over the second's,
// and the figure is the median of the pairs' ratios.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

struct PairedRatio {
  double ratio = 0;      // the median of the pairs' ratios
  double firstMs = 0;    // the median time of each side, in ms
  double secondMs = 0;
};

template <class F>
double timedMs(F&& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline double medianOf(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// `first` and `second` run `pairs` times each, in turn; one run of each
// before the pairs warms both up.
template <class A, class B>
PairedRatio pairedRatio(int pairs, A&& first, B&& second) {
  first();
  second();
  std::vector<double> ratios, a, b;
  for (int i = 0; i < pairs; ++i) {
    double ta, tb;
    if (i % 2 == 0) {
      ta = timedMs(first);
      tb = timedMs(second);
    } else {
      tb = timedMs(second);
      ta = timedMs(first);
    }
    a.push_back(ta);
    b.push_back(tb);
    if (tb > 0) ratios.push_back(ta / tb);
  }
  return {medianOf(ratios), medianOf(a), medianOf(b)};
}
