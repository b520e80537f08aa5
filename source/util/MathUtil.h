// MathUtil: interpolation and easing helpers shared by the shell and scripts.
//
// `coolLerp` and `cameraLerp` scale a ratio tuned for 60 frames per second by
// the length of the current frame, so a slide covers the same ground per
// second at any frame rate; the scaled ratio is not clamped. The easing
// curves give exactly 0 at or below t = 0 and exactly 1 at or above t = 1.
#pragma once

#include <optional>

#include "runtime/Object.h"

namespace game {

class PX_GAME_API MathUtil {
  RT_STATIC_CLASS(MathUtil)

 public:
  MathUtil() = delete;

  static double E;
  static constexpr double DEFAULT_OVERSHOOT = 1.70158;
  static constexpr double DEFAULT_PRECISION = 0.01;

  static double lerp(double base, double target, double progress);
  static double cameraLerp(double lerp);
  static double coolLerp(double base, double target, double ratio);
  static double smoothLerp(double current, double target, double elapsed, double duration,
                           std::optional<double> precision = std::nullopt);
  static double logBase(double base, double value);
  static double exp2(double x);
  static double easeInBack(double t, std::optional<double> c = std::nullopt);
  static double easeOutBack(double t, std::optional<double> c = std::nullopt);
  static double easeInOutBack(double t, std::optional<double> c = std::nullopt);
  static double easeInOutCirc(double t);
};

}  // namespace game
