// QuadPath: moves an object through a chain of quadratic Bézier curves.
//
// The points alternate curve end, control point, curve end, ..., so their
// count is odd and at least 3. Each curve gets the share of the cycle that
// its length is of the whole path; within one curve the progress drives the
// curve's own parameter.
#pragma once

#include <vector>

#include "pixie/math/PxPoint.h"
#include "pixie/tweens/motion/Motion.h"

namespace pixie {

class PX_PIXIE_API QuadPath : public Motion {
  RT_CLASS(QuadPath, Motion)

 public:
  explicit QuadPath(rt::Value options = {}, rt::Ref<PxTweenManager> manager = nullptr)
      : Motion(std::move(options), std::move(manager)) {}

  std::vector<PxPoint> _points;  // pooled points owned by the path
  double _distance = 0;
  double _speed = 0;
  int32_t _index = 0;
  int32_t _numSegs = 0;
  bool _updateCurve = true;
  std::vector<double> _curveT;
  std::vector<double> _curveD;
  PxPoint _a;
  PxPoint _b;
  PxPoint _c;

  rt::Ref<QuadPath> addPoint(double x = 0, double y = 0);
  PxPoint getPoint(int32_t index = 0);
  rt::Ref<QuadPath> setMotion(double durationOrSpeed, bool useDuration = true);
  void updatePath();
  double getCurveLength(PxPoint start, PxPoint control, PxPoint finish);
  rt::Ref<PxTween> start() override;
  void update(double elapsed) override;
  void destroy() override;
};

}  // namespace pixie
