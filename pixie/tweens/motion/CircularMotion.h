// CircularMotion: one full turn on a circle, clockwise or counter-clockwise.
//
// Angles are given in degrees counting counter-clockwise on screen (y grows
// downward): 0 is right of the centre, 90 above it. `angle` is in radians.
#pragma once

#include "pixie/tweens/motion/Motion.h"

namespace pixie {

class PX_PIXIE_API CircularMotion : public Motion {
  RT_CLASS(CircularMotion, Motion)

 public:
  explicit CircularMotion(rt::Value options = {}, rt::Ref<PxTweenManager> manager = nullptr)
      : Motion(std::move(options), std::move(manager)) {}

  double angle = 0;
  double _centerX = 0, _centerY = 0;
  double _radius = 0;
  double _angleStart = 0;
  double _angleFinish = 0;

  double get_circumference() const;

  // Also puts the current point on the circle's start point, so the first
  // step places the object there rather than at the previous point.
  rt::Ref<CircularMotion> setMotion(double centerX, double centerY, double radius, double angle, bool clockwise,
                                    double durationOrSpeed, bool useDuration = true);
  void update(double elapsed) override;

 private:
  void placeOnCircle();
};

}  // namespace pixie
