/*
 * Drives an object along a straight segment, kept as a start point and a move vector. setMotion
 * derives the duration from seconds or from a speed over the segment's length, and update adds the
 * scaled vector to the start point.
 */
#include "pixie/tweens/motion/LinearMotion.h"

#include <cmath>

#include "pixie/tweens/PxTweenManager.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

double LinearMotion::get_distance() {
  if (_distance >= 0) return _distance;
  return _distance = std::sqrt(_moveX * _moveX + _moveY * _moveY);
}

rt::Ref<LinearMotion> LinearMotion::setMotion(double fromX, double fromY, double toX, double toY,
                                              double durationOrSpeed, bool useDuration) {
  // Forgets the length cached for an earlier segment. get_distance then measures the new vector,
  // so _moveX and _moveY must be set before it is called: a move of (3, 4) gives 5, which at speed
  // 10 lasts 0.5 seconds.
  _distance = -1;
  x = _fromX = fromX;
  y = _fromY = fromY;
  _moveX = toX - fromX;
  _moveY = toY - fromY;
  setDuration(durationOrSpeed, useDuration, get_distance());
  start();
  return rt::Ref<LinearMotion>(this);
}

void LinearMotion::update(double elapsed) {
  Motion::update(elapsed);
  x = _moveX * scale + _fromX;
  y = _moveY * scale + _fromY;
  // Ends a motion whose point already sits on the end point (a zero-length
  // segment) once its own seconds, delay included, reach the duration.
  if (x == _fromX + _moveX && y == _fromY + _moveY && active && _secondsSinceStart >= duration) finished = true;
  placeIfFinished();
}

RT_REFLECT(LinearMotion, "pixie.tweens.motion.LinearMotion") {
  c.field("_fromX", &LinearMotion::_fromX)
      .field("_fromY", &LinearMotion::_fromY)
      .field("_moveX", &LinearMotion::_moveX)
      .field("_moveY", &LinearMotion::_moveY)
      .field("_distance", &LinearMotion::_distance)
      .readonly("distance", &LinearMotion::get_distance)
      .method("setMotion", &LinearMotion::setMotion, {rt::Value(true)})
      .constructor<rt::Value, rt::Ref<PxTweenManager>>({rt::Value(), rt::Value()});
}

}  // namespace pixie
