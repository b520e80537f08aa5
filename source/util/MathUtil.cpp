/*
 * Plain numeric helpers for moving a value towards a target and for shaping a 0 to 1 progress. The
 * frame-scaled ones read the engine's current frame time, while smoothLerp takes its time from the
 * caller. The easing curves share one guard that handles progress outside the open interval.
 */
#include "source/util/MathUtil.h"

#include <cmath>

#include "pixie/PxG.h"
#include "runtime/ClassBuilder.h"

namespace game {

double MathUtil::E = 2.718281828459045;

double MathUtil::lerp(double base, double target, double progress) { return (target - base) * progress + base; }

// At 30 frames per second a frame lasts two sixtieths, so a ratio of 0.04 becomes 0.08. A ratio of
// 0.6 would become 1.2 and carry coolLerp past its target.
double MathUtil::cameraLerp(double lerp) { return (pixie::PxG::elapsed / (1.0 / 60)) * lerp; }

double MathUtil::coolLerp(double base, double target, double ratio) {
  return cameraLerp(ratio) * (target - base) + base;
}

double MathUtil::smoothLerp(double current, double target, double elapsed, double duration,
                            std::optional<double> precision) {
  const double p = precision.value_or(DEFAULT_PRECISION);
  if (current == target) return target;
  // The power is the share of the distance still left. With precision 0.01 and half the duration
  // elapsed it is 0.1, so going from 0 to 100 gives 90.
  const double r = lerp(current, target, 1 - std::pow(p, elapsed / duration));
  // Relative to the target itself, so a target of 0 or below never snaps.
  return std::abs(r - target) < p * target ? target : r;
}

// Change of base: logBase(2, 8) is 3. A base of 1 divides by zero.
double MathUtil::logBase(double base, double value) { return std::log(value) / std::log(base); }

double MathUtil::exp2(double x) { return std::pow(2.0, x); }

namespace {
// Exactly 0 and 1 outside the open interval; the curve inside it.
template <class F>
double clampedCurve(double t, F curve) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return curve(t);
}
}  // namespace

// Dips below 0 before rising: about -0.088 at t = 0.5 with the default overshoot.
double MathUtil::easeInBack(double t, std::optional<double> c) {
  const double k = c.value_or(DEFAULT_OVERSHOOT);
  return clampedCurve(t, [k](double t) { return (k + 1) * t * t * t - k * t * t; });
}

// The mirror of easeInBack, so it passes 1 before settling: about 1.088 at t = 0.5.
double MathUtil::easeOutBack(double t, std::optional<double> c) {
  const double k = c.value_or(DEFAULT_OVERSHOOT);
  return clampedCurve(t, [k](double t) {
    const double u = t - 1;
    return 1 + std::pow(u, 3) * (k + 1) + std::pow(u, 2) * k;
  });
}

double MathUtil::easeInOutBack(double t, std::optional<double> c) {
  const double k = c.value_or(DEFAULT_OVERSHOOT);
  return clampedCurve(t, [k](double t) {
    // Half of easeInBack at double speed; the second half mirrors it, and both meet at 0.5.
    if (t < 0.5) return (2 * (k + 1) * t - k) * ((t + t) * t);
    const double v = 1 - t;
    return 1 - ((v + v) * v) * (2 * (k + 1) * v - k);
  });
}

double MathUtil::easeInOutCirc(double t) {
  return clampedCurve(t, [](double t) {
    // For t below 0.5 the root's argument stays above 0. The curve gives about 0.067 at 0.25 and
    // 0.933 at 0.75.
    if (t < 0.5) return (1 - std::sqrt(1 - t * 4 * t)) * 0.5;
    const double v = 1 - t;
    return (std::sqrt(1 - v * 4 * v) + 1) * 0.5;
  });
}

}  // namespace game

using game::MathUtil;

RT_STATIC_REFLECT(MathUtil, "util.MathUtil") {
  using rt::Value;
  c.staticField("E", &MathUtil::E)
      .staticMethod("lerp", &MathUtil::lerp)
      .staticMethod("cameraLerp", &MathUtil::cameraLerp)
      .staticMethod("coolLerp", &MathUtil::coolLerp)
      .staticMethod("smoothLerp", &MathUtil::smoothLerp, {Value()})
      .staticMethod("logBase", &MathUtil::logBase)
      .staticMethod("exp2", &MathUtil::exp2)
      .staticMethod("easeInBack", &MathUtil::easeInBack, {Value()})
      .staticMethod("easeOutBack", &MathUtil::easeOutBack, {Value()})
      .staticMethod("easeInOutBack", &MathUtil::easeInOutBack, {Value()})
      .staticMethod("easeInOutCirc", &MathUtil::easeInOutCirc);
}
