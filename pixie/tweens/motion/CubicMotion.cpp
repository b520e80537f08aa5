/*
 * Drives an object along a cubic curve set by a start point, two control points and an end point.
 * setMotion stores the points and the duration and starts the tween. Each update first lets Motion
 * place the previously computed point, then evaluates the curve at the current scale.
 */
#include "pixie/tweens/motion/CubicMotion.h"

#include "pixie/tweens/PxTweenManager.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

rt::Ref<CubicMotion> CubicMotion::setMotion(double fromX, double fromY, double aX, double aY, double bX, double bY,
                                            double toX, double toY, double duration_) {
  x = _fromX = fromX;
  y = _fromY = fromY;
  _aX = aX;
  _aY = aY;
  _bX = bX;
  _bY = bY;
  _toX = toX;
  _toY = toY;
  duration = duration_;
  start();
  return rt::Ref<CubicMotion>(this);
}

void CubicMotion::update(double elapsed) {
  Motion::update(elapsed);
  // At s = 0 only the last term, the start point, is left; at s = 1 the terms add up to the end
  // point.
  double s = scale;
  // The curve in power form.
  x = s * s * s * (3 * (_aX - _bX) + _toX - _fromX) + 3 * s * s * (_fromX - 2 * _aX + _bX) + 3 * s * (_aX - _fromX) +
      _fromX;
  y = s * s * s * (3 * (_aY - _bY) + _toY - _fromY) + 3 * s * s * (_fromY - 2 * _aY + _bY) + 3 * s * (_aY - _fromY) +
      _fromY;
  placeIfFinished();
}

RT_REFLECT(CubicMotion, "pixie.tweens.motion.CubicMotion") {
  c.field("_fromX", &CubicMotion::_fromX)
      .field("_fromY", &CubicMotion::_fromY)
      .field("_toX", &CubicMotion::_toX)
      .field("_toY", &CubicMotion::_toY)
      .field("_aX", &CubicMotion::_aX)
      .field("_aY", &CubicMotion::_aY)
      .field("_bX", &CubicMotion::_bX)
      .field("_bY", &CubicMotion::_bY)
      .method("setMotion", &CubicMotion::setMotion)
      .constructor<rt::Value, rt::Ref<PxTweenManager>>({rt::Value(), rt::Value()});
}

}  // namespace pixie
