#include "runtime/std/Math.h"

#include <cmath>
#include <limits>
#include <random>

#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"

namespace rt {

namespace {
const double kPI = M_PI;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kPosInf = std::numeric_limits<double>::infinity();
const double kNegInf = -std::numeric_limits<double>::infinity();
}  // namespace

double Math::random() {
  static std::mt19937_64 gen{std::random_device{}()};
  return std::uniform_real_distribution<double>(0.0, 1.0)(gen);
}

RT_STATIC_REFLECT(Math, "Math") {
  using D = double;
  c.staticField("PI", &kPI)
      .staticField("NaN", &kNaN)
      .staticField("POSITIVE_INFINITY", &kPosInf)
      .staticField("NEGATIVE_INFINITY", &kNegInf)
      .staticMethod("abs", [](D x) { return std::fabs(x); })
      .staticMethod("min", [](D a, D b) { return std::isnan(a) || std::isnan(b) ? kNaN : std::min(a, b); })
      .staticMethod("max", [](D a, D b) { return std::isnan(a) || std::isnan(b) ? kNaN : std::max(a, b); })
      .staticMethod("sin", [](D x) { return std::sin(x); })
      .staticMethod("cos", [](D x) { return std::cos(x); })
      .staticMethod("tan", [](D x) { return std::tan(x); })
      .staticMethod("asin", [](D x) { return std::asin(x); })
      .staticMethod("acos", [](D x) { return std::acos(x); })
      .staticMethod("atan", [](D x) { return std::atan(x); })
      .staticMethod("atan2", [](D y, D x) { return std::atan2(y, x); })
      .staticMethod("exp", [](D x) { return std::exp(x); })
      .staticMethod("log", [](D x) { return std::log(x); })
      .staticMethod("pow", [](D x, D y) { return std::pow(x, y); })
      .staticMethod("sqrt", [](D x) { return std::sqrt(x); })
      .staticMethod("floor", [](D x) { return number::truncate(std::floor(x)); })
      .staticMethod("ceil", [](D x) { return number::truncate(std::ceil(x)); })
      .staticMethod("round", [](D x) { return number::truncate(std::floor(x + 0.5)); })
      .staticMethod("ffloor", [](D x) { return std::floor(x); })
      .staticMethod("fceil", [](D x) { return std::ceil(x); })
      .staticMethod("fround", [](D x) { return std::floor(x + 0.5); })
      .staticMethod("isNaN", [](D x) { return std::isnan(x); })
      .staticMethod("isFinite", [](D x) { return std::isfinite(x); })
      .staticMethod("random", &Math::random);
}

}  // namespace rt
