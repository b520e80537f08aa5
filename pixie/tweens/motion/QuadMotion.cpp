/*
 * Drives an object along one quadratic curve and measures the length of such curves, which
 * QuadPath uses too. setMotion needs the length only when it is given a speed; update evaluates
 * the curve at the tween's scale.
 */
#include "pixie/tweens/motion/QuadMotion.h"

#include <cmath>

#include "pixie/tweens/PxTweenManager.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

namespace detail {
// The curve's derivative is b + 2at, so its squared speed is A*t*t + B*t + C, and the length is
// the integral of the root of that over t from 0 to 1.
double quadCurveLength(double x0, double y0, double x1, double y1, double x2, double y2) {
  double ax = x0 - 2 * x1 + x2, ay = y0 - 2 * y1 + y2;
  double bx = 2 * x1 - 2 * x0, by = 2 * y1 - 2 * y0;
  double A = 4 * (ax * ax + ay * ay);
  double B = 4 * (ax * bx + ay * by);
  double C = bx * bx + by * by;
  // Here the control point is midway between the ends: (0,0), (5,0), (10,0) give b = 10 and the
  // length 10.
  if (A == 0) return std::sqrt(C);  // a straight line at constant speed
  double S = 2 * std::sqrt(A + B + C);
  double A2 = std::sqrt(A);
  double A32 = 2 * A * A2;
  double C2 = 2 * std::sqrt(C);
  double BA = B / A2;
  double len = (A32 * S + A2 * B * (S - C2) + (4 * C * A - B * B) * std::log((2 * A2 + BA + S) / (BA + C2))) /
               (4 * A32);
  // For points on one line the logarithm can become 0/0: (0,0), (10,0), (10,0) give NaN here, and
  // the sum below gives 10.
  if (std::isfinite(len)) return len;
  // Simpson's rule over the speed |b + 2at| of the curve.
  constexpr int N = 64;
  auto speed = [&](double t) { return std::hypot(bx + 2 * ax * t, by + 2 * ay * t); };
  double sum = speed(0) + speed(1);
  for (int i = 1; i < N; ++i) sum += speed(double(i) / N) * (i % 2 ? 4 : 2);
  return sum / (3.0 * N);
}
}  // namespace detail

double QuadMotion::get_distance() {
  if (_distance >= 0) return _distance;
  return detail::quadCurveLength(x, y, _controlX, _controlY, _toX, _toY);
}

rt::Ref<QuadMotion> QuadMotion::setMotion(double fromX, double fromY, double controlX, double controlY, double toX,
                                          double toY, double durationOrSpeed, bool useDuration) {
  // Drops a preset length. The start and control points must be stored before get_distance runs,
  // because it measures from x and y.
  _distance = -1;
  x = _fromX = fromX;
  y = _fromY = fromY;
  _controlX = controlX;
  _controlY = controlY;
  _toX = toX;
  _toY = toY;
  // With a duration the length would affect only the returned speed, which is not used here, so
  // the measuring is skipped.
  setDuration(durationOrSpeed, useDuration, useDuration ? 0 : get_distance());
  start();
  return rt::Ref<QuadMotion>(this);
}

void QuadMotion::update(double elapsed) {
  Motion::update(elapsed);
  double s = scale, u = 1 - s;
  x = u * u * _fromX + 2 * u * s * _controlX + s * s * _toX;
  y = u * u * _fromY + 2 * u * s * _controlY + s * s * _toY;
  placeIfFinished();
}

RT_REFLECT(QuadMotion, "pixie.tweens.motion.QuadMotion") {
  c.field("_distance", &QuadMotion::_distance)
      .field("_fromX", &QuadMotion::_fromX)
      .field("_fromY", &QuadMotion::_fromY)
      .field("_toX", &QuadMotion::_toX)
      .field("_toY", &QuadMotion::_toY)
      .field("_controlX", &QuadMotion::_controlX)
      .field("_controlY", &QuadMotion::_controlY)
      .readonly("distance", &QuadMotion::get_distance)
      .method("setMotion", &QuadMotion::setMotion, {rt::Value(true)})
      .constructor<rt::Value, rt::Ref<PxTweenManager>>({rt::Value(), rt::Value()});
}

}  // namespace pixie
