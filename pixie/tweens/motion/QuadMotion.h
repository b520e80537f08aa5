// QuadMotion: moves an object along a quadratic Bézier curve.
#pragma once

#include "pixie/tweens/motion/Motion.h"

namespace pixie {

class PX_PIXIE_API QuadMotion : public Motion {
  RT_CLASS(QuadMotion, Motion)

 public:
  explicit QuadMotion(rt::Value options = {}, rt::Ref<PxTweenManager> manager = nullptr)
      : Motion(std::move(options), std::move(manager)) {}

  double _distance = -1;  // a preset length; negative: measure the curve
  double _fromX = 0, _fromY = 0;
  double _toX = 0, _toY = 0;
  double _controlX = 0, _controlY = 0;

  // The length of the curve from the current point to the end point
  // (the whole curve right after setMotion), unless a length was preset.
  double get_distance();

  rt::Ref<QuadMotion> setMotion(double fromX, double fromY, double controlX, double controlY, double toX, double toY,
                                double durationOrSpeed, bool useDuration = true);
  void update(double elapsed) override;
};

namespace detail {
// Arc length of the quadratic Bézier curve p0 → (control p1) → p2, in closed
// form. Where the closed form divides by zero (the control point on an end
// point, or the three points on one line) the length is the straight one, or
// is summed numerically.
PX_PIXIE_API double quadCurveLength(double x0, double y0, double x1, double y1, double x2, double y2);
}  // namespace detail

}  // namespace pixie
