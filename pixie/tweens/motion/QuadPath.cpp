/*
 * Drives an object through a chain of quadratic curves, each taking a share of the cycle by its
 * length. addPoint only collects points and marks the path as changed; updatePath measures the
 * curves and builds the fractions in _curveT; update picks the curve for the current scale and
 * evaluates it. setMotion runs these in the needed order, as start relies on the segment count
 * from updatePath.
 */
#include "pixie/tweens/motion/QuadPath.h"

#include <cmath>

#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/motion/LinearPath.h"
#include "pixie/tweens/motion/QuadMotion.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace pixie {

rt::Ref<QuadPath> QuadPath::addPoint(double px, double py) {
  _updateCurve = true;
  _points.push_back(PxPoint::get(px, py));
  return rt::Ref<QuadPath>(this);
}

PxPoint QuadPath::getPoint(int32_t index) { return detail::pathPoint(_points, index); }

double QuadPath::getCurveLength(PxPoint start, PxPoint control, PxPoint finish) {
  // All three points are read below, so a null one throws here. The nudges work on local copies,
  // and the stored control point stays as it is.
  if (!start || !control || !finish) throw rt::NullReference();
  auto same = [](double ax, double ay, double bx, double by) {
    return std::abs(ax - bx) <= PxBasePoint::EPSILON && std::abs(ay - by) <= PxBasePoint::EPSILON;
  };
  // A control point on an end point is nudged off it, so the curve measures.
  double cx = control->x, cy = control->y;
  if (same(cx, cy, start->x, start->y)) cx += 1e-7, cy += 1e-7;
  if (same(cx, cy, finish->x, finish->y)) cx += 1e-7, cy += 1e-7;
  return detail::quadCurveLength(start->x, start->y, cx, cy, finish->x, finish->y);
}

void QuadPath::updatePath() {
  // Checked before the change flag, so an unusable count raises on each call. Five points make two
  // curves that share the middle point.
  if (_points.size() < 3 || _points.size() % 2 == 0)
    rt::raise("A QuadPath must have at least 3 points to operate and number of points must be a odd.");
  if (!_updateCurve) return;
  _updateCurve = false;
  _distance = 0;
  _numSegs = int32_t((_points.size() - 1) / 2);
  size_t n = size_t(_numSegs);
  _curveD.resize(n);
  // An earlier run left one entry more than there are curves; this cuts it back before the entries
  // are refilled.
  _curveT.resize(n);
  for (size_t i = 0; i < n; ++i) {
    _curveD[i] = getCurveLength(_points[2 * i], _points[2 * i + 1], _points[2 * i + 2]);
    _distance += _curveD[i];
  }
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    sum += _curveD[i];
    _curveT[i] = sum / _distance;
  }
  // Rounding could leave the last sum just off 1, so it is set exactly. With the 0 put in front,
  // curve i spans _curveT[i] to _curveT[i + 1]: lengths 10 and 30 give {0, 0.25, 1}.
  _curveT[n - 1] = 1;
  _curveT.insert(_curveT.begin(), 0.0);
}

rt::Ref<QuadPath> QuadPath::setMotion(double durationOrSpeed, bool useDuration) {
  updatePath();
  _speed = setDuration(durationOrSpeed, useDuration, _distance);
  start();
  return rt::Ref<QuadPath>(this);
}

rt::Ref<PxTween> QuadPath::start() {
  _index = backward ? _numSegs - 1 : 0;
  return PxTween::start();
}

void QuadPath::update(double elapsed) {
  Motion::update(elapsed);
  int32_t segs = _numSegs;
  // Runs on the measured curves only: points added since the last updatePath wait, and a path that
  // was never prepared is not moved.
  if (segs < 1 || _curveT.size() < size_t(segs) + 1 || _points.size() < size_t(segs) * 2 + 1) return;
  if (_index < 0) _index = 0;
  if (_index > segs - 1) _index = segs - 1;
  double s = scale, t0, t1;
  size_t i;
  if (!backward) {
    while (_index < segs - 1 && s > _curveT[size_t(_index) + 1]) ++_index;
    i = size_t(_index);
    t0 = _curveT[i];
    t1 = _curveT[i + 1];
    _a = _points[2 * i];
    _b = _points[2 * i + 1];
    _c = _points[2 * i + 2];
  } else {
    while (_index > 0 && _curveT[size_t(_index)] > s) --_index;
    i = size_t(_index);
    // Backward swaps the fractions and the end points together, so e still runs from 0 to 1, from
    // the later end to the earlier one.
    t0 = _curveT[i + 1];
    t1 = _curveT[i];
    _a = _points[2 * i + 2];
    _b = _points[2 * i + 1];
    _c = _points[2 * i];
  }
  // With fractions {0, 0.25, 1} and s = 0.625, the second curve is at e = 0.375 / 0.75 = 0.5 in
  // either direction.
  double e = (s - t0) / (t1 - t0), u = 1 - e;
  x = u * u * _a->x + 2 * u * e * _b->x + e * e * _c->x;
  y = u * u * _a->y + 2 * u * e * _b->y + e * e * _c->y;
  postUpdate();
}

void QuadPath::destroy() {
  Motion::destroy();
  // _a, _b and _c are the same pooled points as entries of _points, so they are cleared along with
  // the list's hand-back.
  detail::putPathPoints(_points, {&_a, &_b, &_c});
}

RT_REFLECT(QuadPath, "pixie.tweens.motion.QuadPath") {
  const rt::Value z(0.0);
  c.field("_points", &QuadPath::_points)
      .field("_distance", &QuadPath::_distance)
      .field("_speed", &QuadPath::_speed)
      .field("_index", &QuadPath::_index)
      .field("_numSegs", &QuadPath::_numSegs)
      .field("_updateCurve", &QuadPath::_updateCurve)
      .field("_curveT", &QuadPath::_curveT)
      .field("_curveD", &QuadPath::_curveD)
      .field("_a", &QuadPath::_a)
      .field("_b", &QuadPath::_b)
      .field("_c", &QuadPath::_c)
      .method("addPoint", &QuadPath::addPoint, {z, z})
      .method("getPoint", &QuadPath::getPoint, {rt::Value(0)})
      .method("setMotion", &QuadPath::setMotion, {rt::Value(true)})
      .method("updatePath", &QuadPath::updatePath)
      .method("getCurveLength", &QuadPath::getCurveLength)
      .constructor<rt::Value, rt::Ref<PxTweenManager>>({rt::Value(), rt::Value()});
}

}  // namespace pixie
