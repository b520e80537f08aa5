// Signal: reductions and filters over series of doubles (compensated sum,
// mean, extrema and their indices, peaks, trailing moving sums). No
// operation changes its input.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/Object.h"

namespace game {

class PX_GAME_API Signal {
  RT_STATIC_CLASS(Signal)

 public:
  Signal() = delete;

  // Neumaier's form of compensated summation; 0 for an empty series.
  static double sum(const std::vector<double>& y);
  static double mean(const std::vector<double>& y);
  static double max(const std::vector<double>& y);
  static double min(const std::vector<double>& y);
  // The first index of the largest (smallest) element; 0 when empty.
  static int32_t maxi(const std::vector<double>& y);
  static int32_t mini(const std::vector<double>& y);
  // Samples rising by more than |threshold| from the left neighbour and
  // falling by more than it to the right one, above the minimum height
  // (by default the series' minimum); never an end, never a flat top.
  static std::vector<int32_t> findPeaks(const std::vector<double>& y, std::optional<double> threshold = std::nullopt,
                                        std::optional<double> minHeight = std::nullopt);
  // Entry i is the sum of the last min(i + 1, n) samples; none for n < 1.
  static std::optional<std::vector<double>> smooth(const std::vector<double>& y, int32_t n);
};

}  // namespace game
