// CubicMotion: moves an object along a cubic Bézier curve, by duration only.
#pragma once

#include "pixie/tweens/motion/Motion.h"

namespace pixie {

class PX_PIXIE_API CubicMotion : public Motion {
  RT_CLASS(CubicMotion, Motion)

 public:
  explicit CubicMotion(rt::Value options = {}, rt::Ref<PxTweenManager> manager = nullptr)
      : Motion(std::move(options), std::move(manager)) {}

  double _fromX = 0, _fromY = 0;
  double _toX = 0, _toY = 0;
  double _aX = 0, _aY = 0;
  double _bX = 0, _bY = 0;

  rt::Ref<CubicMotion> setMotion(double fromX, double fromY, double aX, double aY, double bX, double bY, double toX,
                                 double toY, double duration);
  void update(double elapsed) override;
};

}  // namespace pixie
