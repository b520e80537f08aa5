// PxRandom: the engine's seeded generator (the minimal standard
// multiplicative congruential generator, multiplier 48271, modulus 2^31 - 1).
// Two generators started from the same seed give the same sequence.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pixie/util/PxColor.h"
#include "runtime/Array.h"
#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API PxRandom : public rt::Object {
  RT_CLASS(PxRandom, rt::Object)

 public:
  static constexpr double MULTIPLIER = 48271.0;
  static constexpr int32_t MODULUS = 2147483647;
  // The weight slice of the latest getObject call.
  static std::vector<double> _arrayFloatHelper;

  // Without a seed the generator starts from a fresh platform-random one.
  explicit PxRandom(std::optional<int32_t> initialSeed = std::nullopt);

  int32_t initialSeed = 1;
  bool _hasFloatNormalSpare = false;
  double _floatNormalRand1 = 0;
  double _floatNormalRand2 = 0;
  double _twoPI;
  double _floatNormalRho = 0;
  double internalSeed = 1;

  int32_t resetInitialSeed();
  int32_t set_initialSeed(int32_t seed);
  int32_t get_currentSeed() const;
  int32_t set_currentSeed(int32_t seed);
  static int32_t rangeBound(int32_t value) { return value < 1 ? 1 : value > MODULUS - 1 ? MODULUS - 1 : value; }
  double generate();

  // By name these are "int", "float" and "bool".
  int32_t int_(int32_t min = 0, int32_t max = MODULUS, const std::vector<int32_t>* excludes = nullptr);
  double float_(double min = 0, double max = 1, const std::vector<double>* excludes = nullptr);
  bool bool_(double chance = 50) { return float_(0, 100) < chance; }
  int32_t sign(double chance = 50) { return float_(0, 100) < chance ? 1 : -1; }
  double floatNormal(double mean = 0, double stdDev = 1);
  int32_t weightedPick(const std::vector<double>& weights);
  // The index of the element getObject would pick, or -1 for none; C++
  // callers pick from their own typed lists with it.
  int32_t getObjectIndex(size_t count, const std::vector<double>* weights = nullptr, int32_t startIndex = 0,
                         std::optional<int32_t> endIndex = std::nullopt);
  rt::Value getObject(const rt::Ref<rt::Array>& objects, const std::vector<double>* weights = nullptr,
                      int32_t startIndex = 0, std::optional<int32_t> endIndex = std::nullopt);
  PxColor color(std::optional<PxColor> min = std::nullopt, std::optional<PxColor> max = std::nullopt,
                std::optional<int32_t> alpha = std::nullopt, bool greyScale = false);

 private:
  // u: the next draw as a fraction in (0, 1).
  double unit() { return generate() / double(MODULUS); }
};

// The engine's shared generator, shown to scripts as `PxG.random` (which is
// this very reference, so a script's replacement, or null, holds here too).
// It lives with the generator so that the pieces under the engine's core
// draw from it without reaching up to the facade.
PX_PIXIE_API extern rt::Ref<PxRandom> sharedRandom;

}  // namespace pixie
