/*
 * Advances one stored number, internalSeed, by a multiplicative step and derives integers, floats,
 * normal values, weighted picks and colours from it. How many draws a call takes therefore
 * matters: a retry over an excluded value shifts the results of later calls. Normal values are
 * made in pairs, the second being held in the object until the next request. A list pick runs from
 * getObject through getObjectIndex and weightedPick to float_, with its weight slice in a static
 * vector shared between generators.
 */
#include "pixie/math/PxRandom.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "pixie/math/PxMath.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"

namespace pixie {

namespace {
// Draws an excluded value may cost before the last one is taken as it is.
constexpr int kMostRetries = 100000;
}  // namespace

std::vector<double> PxRandom::_arrayFloatHelper;
rt::Ref<PxRandom> sharedRandom = rt::make<PxRandom>();

PxRandom::PxRandom(std::optional<int32_t> seed) : _twoPI(std::numbers::pi * 2) {
  if (seed)
    set_initialSeed(*seed);
  else
    resetInitialSeed();
}

// The seed comes from a separate engine, created once per process and shared by the generators, so
// reseeding takes no draw from this one's sequence.
int32_t PxRandom::resetInitialSeed() {
  static std::mt19937_64 source{std::random_device{}()};
  double u = std::uniform_real_distribution<double>(0.0, 1.0)(source);
  // The fraction is below 1, so truncation gives 0 to 2147483646, and rangeBound lifts 0 to 1.
  return set_initialSeed(rangeBound(rt::number::truncate(u * double(MODULUS))));
}

// Restarts the sequence. The state must stay within 1 to 2147483646, since 0 multiplies to 0 for
// ever; seeds 0 and -5 both become 1 and give the same sequence.
int32_t PxRandom::set_initialSeed(int32_t seed) {
  internalSeed = rangeBound(rangeBound(seed));
  initialSeed = int32_t(internalSeed);
  return initialSeed;
}

int32_t PxRandom::get_currentSeed() const { return rt::number::truncate(internalSeed); }

int32_t PxRandom::set_currentSeed(int32_t seed) {
  internalSeed = rangeBound(seed);
  return int32_t(internalSeed);
}

// For a state in range the product is at most about 1.04e14, below 2^53, so the double holds it
// exactly. From state 1 the next states are 48271 and 182605794.
double PxRandom::generate() {
  internalSeed = std::fmod(internalSeed * MULTIPLIER, double(MODULUS));
  return internalSeed;
}

int32_t PxRandom::int_(int32_t min, int32_t max, const std::vector<int32_t>* excludes) {
  if (min == 0 && max == MODULUS && !excludes) return rt::number::truncate(generate());
  // No draw is taken here, so the sequence stays where it was.
  if (min == max) return min;
  // Doubles keep high - low + 1 from overflowing: the full int32 range spans 4294967296 values.
  double low = std::min(min, max), high = std::max(min, max);
  // Both ends are included: 1 to 6 with a fraction of 0.5 gives floor(1 + 3) = 4. The floor
  // matters below zero: for -2 to 2 a fraction of 0.1 gives -1.5, which becomes -2, where
  // truncation alone would give -1.
  auto draw = [&] { return rt::number::truncate(std::floor(low + unit() * (high - low + 1))); };
  if (!excludes || excludes->empty()) return draw();
  // Excludes that leave no value of the range open cannot be honoured: the
  // draw is taken as it comes instead of retrying for ever.
  std::vector<int32_t> inRange;
  for (int32_t e : *excludes)
    if (e >= low && e <= high) inRange.push_back(e);
  std::sort(inRange.begin(), inRange.end());
  inRange.erase(std::unique(inRange.begin(), inRange.end()), inRange.end());
  // Excludes {3, 1, 2, 2, 9} over 1 to 3 shrink to {1, 2, 3}, which fills the range. Without
  // dropping duplicates and outsiders the sizes could not be compared.
  if (double(inRange.size()) >= high - low + 1) return draw();
  // A generator whose state a script set out of its range (0, say) gives the
  // same draw for ever: as with floats, the retries end.
  int32_t v = draw();
  for (int attempt = 0; attempt < kMostRetries; ++attempt) {
    if (!std::binary_search(inRange.begin(), inRange.end(), v)) return v;
    v = draw();
  }
  return v;
}

double PxRandom::float_(double min, double max, const std::vector<double>* excludes) {
  if (min == 0 && max == 1 && !excludes) return unit();
  if (min == max) return min;
  if (min > max) std::swap(min, max);
  auto draw = [&] { return min + unit() * (max - min); };
  if (!excludes || excludes->empty()) return draw();
  // A range whose every reachable value is excluded gives up after many tries
  // rather than hanging the game.
  double v = draw();
  for (int attempt = 0; attempt < kMostRetries; ++attempt) {
    if (std::find(excludes->begin(), excludes->end(), v) == excludes->end()) return v;
    v = draw();
  }
  return v;
}

// Box-Muller: two uniform draws give two normal values, the cosine one now and the sine one on the
// next call. The radius is stored unscaled, so the spare takes the mean and stdDev of the call
// that collects it.
double PxRandom::floatNormal(double mean, double stdDev) {
  if (_hasFloatNormalSpare) {
    _hasFloatNormalSpare = false;
    return mean + _floatNormalRand2 * (stdDev * _floatNormalRho);
  }
  _hasFloatNormalSpare = true;
  double theta = _twoPI * unit();
  // 1 - unit() stays above 0, which keeps the logarithm finite. Swapping this draw with the
  // angle's would change the values a seed gives.
  _floatNormalRho = std::sqrt(-2 * std::log(1 - unit()));
  _floatNormalRand1 = std::cos(theta);
  _floatNormalRand2 = std::sin(theta);
  return mean + _floatNormalRand1 * (stdDev * _floatNormalRho);
}

// Subtracts weights from r until r falls inside one. For {2, 1, 1} a fraction of 0.6 gives r =
// 2.4; less 2 that is 0.4, below 1, so index 1 is picked. An empty list or a total of 0 gives
// index 0 without a draw.
int32_t PxRandom::weightedPick(const std::vector<double>& weights) {
  double total = 0;
  for (double w : weights) total += w;
  double r = float_(0, total);
  for (size_t i = 0; i < weights.size(); ++i) {
    if (r < weights[i]) return int32_t(i);
    r -= weights[i];
  }
  return 0;
}

int32_t PxRandom::getObjectIndex(size_t count, const std::vector<double>* weights, int32_t startIndex,
                                 std::optional<int32_t> endIndex) {
  if (count == 0) return -1;
  // Declared outside the branch because weights may point to it for the rest of the call.
  std::vector<double> ones;
  if (!weights) {
    ones.assign(count, 1.0);
    weights = &ones;
  }
  int32_t last = int32_t(count) - 1;
  int32_t start = rt::number::truncate(PxMath::bound(startIndex, 0, last));
  int32_t end = rt::number::truncate(PxMath::bound(endIndex.value_or(last), 0, last));
  if (start > end) std::swap(start, end);
  if (end > int32_t(weights->size()) - 1) end = int32_t(weights->size()) - 1;
  _arrayFloatHelper.clear();
  for (int32_t i = start; i <= end; ++i) _arrayFloatHelper.push_back(size_t(i) < weights->size() ? (*weights)[i] : 0);
  // The pick is an index into the slice: a start of 2 and a pick of 1 give element 3.
  int32_t index = start + weightedPick(_arrayFloatHelper);
  return size_t(index) < count ? index : -1;
}

rt::Value PxRandom::getObject(const rt::Ref<rt::Array>& objects, const std::vector<double>* weights,
                              int32_t startIndex, std::optional<int32_t> endIndex) {
  if (!objects) throw rt::NullReference();
  int32_t i = getObjectIndex(objects->size(), weights, startIndex, endIndex);
  return i < 0 ? rt::Value() : objects->items[size_t(i)];
}

PxColor PxRandom::color(std::optional<PxColor> min, std::optional<PxColor> max, std::optional<int32_t> alpha,
                        bool greyScale) {
  int32_t red, green, blue, alphaValue;
  if (!min && !max) {
    red = int_(0, 255);
    green = int_(0, 255);
    blue = int_(0, 255);
    alphaValue = alpha ? *alpha : int_(0, 255);
  } else {
    // A missing limit opens that side: with only min given and its red at 200, red is drawn from
    // 200 to 255.
    auto lo = [&](int32_t (PxColor::*channel)() const noexcept) { return min ? ((*min).*channel)() : 0; };
    auto hi = [&](int32_t (PxColor::*channel)() const noexcept) { return max ? ((*max).*channel)() : 255; };
    red = int_(lo(&PxColor::get_red), hi(&PxColor::get_red));
    green = greyScale ? red : int_(lo(&PxColor::get_green), hi(&PxColor::get_green));
    blue = greyScale ? red : int_(lo(&PxColor::get_blue), hi(&PxColor::get_blue));
    alphaValue = alpha ? *alpha : int_(lo(&PxColor::get_alpha), hi(&PxColor::get_alpha));
  }
  return PxColor::fromRGB(red, green, blue, alphaValue);
}

RT_REFLECT(PxRandom, "pixie.math.PxRandom") {
  using rt::Value;
  using R = PxRandom;
  // staticField takes addresses, so these copies need static storage to outlive this function.
  static const double multiplier = MULTIPLIER;
  static const int32_t modulus = MODULUS;
  c.property("initialSeed", &R::initialSeed, [](R& r) { return r.initialSeed; }, &R::set_initialSeed)
      .field("_hasFloatNormalSpare", &R::_hasFloatNormalSpare)
      .field("_floatNormalRand1", &R::_floatNormalRand1)
      .field("_floatNormalRand2", &R::_floatNormalRand2)
      .field("_twoPI", &R::_twoPI)
      .field("_floatNormalRho", &R::_floatNormalRho)
      .field("internalSeed", &R::internalSeed)
      .property("currentSeed", &R::get_currentSeed, &R::set_currentSeed)
      .method("resetInitialSeed", &R::resetInitialSeed)
      .method("generate", &R::generate)
      .method("int",
              [](R& r, int32_t min, int32_t max, std::optional<std::vector<int32_t>> ex) {
                return r.int_(min, max, ex ? &*ex : nullptr);
              },
              {Value(0), Value(MODULUS), Value()})
      .method("float",
              [](R& r, double min, double max, std::optional<std::vector<double>> ex) {
                return r.float_(min, max, ex ? &*ex : nullptr);
              },
              {Value(0.0), Value(1.0), Value()})
      .method("bool", &R::bool_, {Value(50.0)})
      .method("sign", &R::sign, {Value(50.0)})
      .method("floatNormal", &R::floatNormal, {Value(0.0), Value(1.0)})
      .method("weightedPick", &R::weightedPick)
      .method("getObject",
              [](R& r, rt::Ref<rt::Array> objects, std::optional<std::vector<double>> weights, int32_t start,
                 std::optional<int32_t> end) { return r.getObject(objects, weights ? &*weights : nullptr, start, end); },
              {Value(), Value(0), Value()})
      .method("color", &R::color, {Value(), Value(), Value(), Value(false)})
      .staticMethod("rangeBound", &R::rangeBound)
      .staticField("MULTIPLIER", &multiplier)
      .staticField("MODULUS", &modulus)
      .staticField("_arrayFloatHelper", &R::_arrayFloatHelper)
      .constructor<std::optional<int32_t>>({Value()});
}

}  // namespace pixie
