// LinearPath: moves an object through a list of points along straight
// segments, at a steady pace: each segment gets the share of the cycle that
// its length is of the whole path. At least 2 points.
#pragma once

#include <vector>

#include "pixie/math/PxPoint.h"
#include "pixie/tweens/motion/Motion.h"

namespace pixie {

class PX_PIXIE_API LinearPath : public Motion {
  RT_CLASS(LinearPath, Motion)

 public:
  explicit LinearPath(rt::Value options = {}, rt::Ref<PxTweenManager> manager = nullptr)
      : Motion(std::move(options), std::move(manager)) {}

  double distance = 0;
  std::vector<PxPoint> points;  // pooled points owned by the path
  std::vector<double> _pointD{0.0};
  std::vector<double> _pointT{0.0};
  double _speed = 0;
  int32_t _index = 0;
  PxPoint _last;
  PxPoint _prevPoint;
  PxPoint _nextPoint;

  rt::Ref<LinearPath> addPoint(double x = 0, double y = 0);
  // The stored point at index remainder count; null for a negative index.
  PxPoint getPoint(int32_t index = 0);
  rt::Ref<LinearPath> setMotion(double durationOrSpeed, bool useDuration = true);
  void updatePath();
  rt::Ref<PxTween> start() override;
  void update(double elapsed) override;
  void destroy() override;
};

namespace detail {
// The stored point at index remainder count (sign of the index): the path
// helpers' shared `getPoint`.
PX_PIXIE_API PxPoint pathPoint(const std::vector<PxPoint>& points, int32_t index);
// Hands the path's points and its current-segment points back to the pool.
PX_PIXIE_API void putPathPoints(std::vector<PxPoint>& points, std::initializer_list<PxPoint*> extra);
}  // namespace detail

}  // namespace pixie
