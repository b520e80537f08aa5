/*
 * Moves a point round a circle from a given starting angle. `setMotion` stores the circle, places
 * the point at the start and passes the circumference to `setDuration` as the length of the path.
 * `update` lets `Motion` advance `scale` first, then computes the angle and the position from it.
 */
#include "pixie/tweens/motion/CircularMotion.h"

#include <cmath>
#include <numbers>

#include "pixie/tweens/PxTweenManager.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

namespace {
constexpr double PI = std::numbers::pi;
}

double CircularMotion::get_circumference() const { return PI * 2 * _radius; }

void CircularMotion::placeOnCircle() {
  x = _centerX + std::cos(angle) * _radius;
  y = _centerY + std::sin(angle) * _radius;
}

rt::Ref<CircularMotion> CircularMotion::setMotion(double centerX, double centerY, double radius, double angle_,
                                                  bool clockwise, double durationOrSpeed, bool useDuration) {
  _centerX = centerX;
  _centerY = centerY;
  _radius = radius;
  // Degrees become radians with the sign turned: 90 gives -π/2, which puts the point at `_centerY`
  // - `_radius`.
  angle = _angleStart = angle_ * PI / -180;
  // A signed sweep, not an end angle: 2π when clockwise, -2π when not.
  _angleFinish = (2 * (clockwise ? 1 : 0) - 1) * (PI * 2);
  placeOnCircle();
  // `_radius` must be set by now, as the circumference is computed from it.
  setDuration(durationOrSpeed, useDuration, get_circumference());
  start();
  return rt::Ref<CircularMotion>(this);
}

void CircularMotion::update(double elapsed) {
  Motion::update(elapsed);
  angle = _angleFinish * scale + _angleStart;
  placeOnCircle();
  placeIfFinished();
}

RT_REFLECT(CircularMotion, "pixie.tweens.motion.CircularMotion") {
  c.field("angle", &CircularMotion::angle)
      .field("_centerX", &CircularMotion::_centerX)
      .field("_centerY", &CircularMotion::_centerY)
      .field("_radius", &CircularMotion::_radius)
      .field("_angleStart", &CircularMotion::_angleStart)
      .field("_angleFinish", &CircularMotion::_angleFinish)
      .readonly("circumference", &CircularMotion::get_circumference)
      .method("setMotion", &CircularMotion::setMotion, {rt::Value(true)})
      .constructor<rt::Value, rt::Ref<PxTweenManager>>({rt::Value(), rt::Value()});
}

}  // namespace pixie
