/*
 * Computes sums, extrema, peaks and moving sums over series of doubles, and registers them for
 * scripts. The sum, the mean and the moving sums share one compensated loop, while the extrema and
 * their indices share two small templates that take the comparison as an argument.
 */
#include "source/bravio/audio/visualize/dsp/Signal.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/sys/ScriptAccount.h"

namespace game {

namespace {

// Collects in c what rounding drops from s and adds it at the end. For 1, 1e100, 1, -1e100 a plain
// sum gives 0; here c reaches 2 while s returns to 0, so the result is 2.
double sumOf(const double* y, size_t count) {
  double s = 0, c = 0;
  for (size_t i = 0; i < count; ++i) {
    const double x = y[i];
    const double t = s + x;
    // NaN magnitudes compare false and take the second branch.
    if (std::fabs(s) >= std::fabs(x)) c += (s - t) + x;
    else c += (x - t) + s;
    s = t;
  }
  return c + s;
}

template <class Pick>
double fold(const std::vector<double>& y, Pick pick) {
  if (y.empty()) return 0;
  double acc = y[0];
  for (double x : y) acc = pick(x, acc);
  return acc;
}

// The comparisons passed in are strict, so the earliest of equal elements stays: the maximum of
// {2, 5, 5} is at index 1.
template <class Better>
int32_t bestIndex(const std::vector<double>& y, Better better) {
  int32_t best = 0;
  for (size_t i = 0; i < y.size(); ++i)
    if (better(y[i], y[size_t(best)])) best = int32_t(i);
  return best;
}

}  // namespace

double Signal::sum(const std::vector<double>& y) { return sumOf(y.data(), y.size()); }

// An empty series divides 0 by 0 and gives NaN.
double Signal::mean(const std::vector<double>& y) { return sum(y) / double(y.size()); }

double Signal::max(const std::vector<double>& y) {
  return fold(y, [](double x, double acc) { return std::max(x, acc); });
}

double Signal::min(const std::vector<double>& y) {
  return fold(y, [](double x, double acc) { return std::min(x, acc); });
}

int32_t Signal::maxi(const std::vector<double>& y) {
  return bestIndex(y, [](double x, double best) { return x > best; });
}

int32_t Signal::mini(const std::vector<double>& y) {
  return bestIndex(y, [](double x, double best) { return x < best; });
}

std::vector<int32_t> Signal::findPeaks(const std::vector<double>& y, std::optional<double> threshold,
                                       std::optional<double> minHeight) {
  const double t = threshold ? std::fabs(*threshold) : 0.0;
  const double h = minHeight ? *minHeight : min(y);
  std::vector<int32_t> out;
  if (y.size() < 3) return out;
  for (size_t i = 1; i + 1 < y.size(); ++i) {
    const double rise = y[i] - y[i - 1];
    const double fall = y[i + 1] - y[i];
    // All three tests are strict. {0, 3, 1} has a rise of 3 and a fall of -2, so index 1 is a peak
    // at threshold 1 but not at threshold 2.
    if (rise > t && fall < -t && y[i] > h) out.push_back(int32_t(i));
  }
  return out;
}

std::optional<std::vector<double>> Signal::smooth(const std::vector<double>& y, int32_t n) {
  if (n < 1) return std::nullopt;
  if (n == 1) return y;
  std::vector<double> out(y.size());
  // Each entry sums its whole window afresh: a long list over a wide window
  // is a script's own call that gives up when its time is spent.
  size_t summed = 0;
  for (size_t i = 0; i < y.size(); ++i) {
    // m is the number of earlier samples in the window. For n = 3 it runs 0, 1, 2, 2, so the first
    // entries sum fewer samples.
    const size_t m = i + 1 < size_t(n) ? i : size_t(n) - 1;
    summed += m + 1;
    // Counts samples added, not entries, so the clock is asked about once per 2^20 additions
    // whatever the window.
    if (summed >= (size_t(1) << 20)) {
      summed = 0;
      if (rt::ScriptAccount::runningOutOfTime())
        throw rt::Exception("Signal.smooth: the script's time ran out in the sums of " + std::to_string(y.size()) +
                            " values over " + std::to_string(n));
    }
    out[i] = sumOf(y.data() + (i - m), m + 1);
  }
  return out;
}

}  // namespace game

using game::Signal;

RT_STATIC_REFLECT(Signal, "bravio.audio.visualize.dsp.Signal") {
  using rt::Value;
  c.staticMethod("sum", &Signal::sum)
      .staticMethod("mean", &Signal::mean)
      .staticMethod("max", &Signal::max)
      .staticMethod("min", &Signal::min)
      .staticMethod("maxi", &Signal::maxi)
      .staticMethod("mini", &Signal::mini)
      .staticMethod("findPeaks", &Signal::findPeaks, {Value(), Value()})
      .staticMethod("smooth", &Signal::smooth);
}
