/*
 * Drives an object through a list of points, giving each segment a share of the cycle by its
 * length. addPoint keeps running lengths in _pointD, updatePath turns them into fractions in
 * _pointT, and update finds the segment whose fractions enclose the scale and interpolates inside
 * it. setMotion ties these together and has to run again after points are added, or the new ones
 * are left out.
 */
#include "pixie/tweens/motion/LinearPath.h"

#include <cmath>

#include "pixie/tweens/PxTweenManager.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace pixie {

namespace detail {
// The remainder keeps the sign of the index: with 3 points, 4 gives point 1, -1 gives a null point
// and -3 gives point 0. An empty list raises, which also avoids a remainder by zero.
PxPoint pathPoint(const std::vector<PxPoint>& points, int32_t index) {
  if (points.empty()) rt::raise("No points have been added to the path yet.");
  int32_t i = index % int32_t(points.size());
  return i < 0 ? PxPoint() : points[size_t(i)];
}

void putPathPoints(std::vector<PxPoint>& points, std::initializer_list<PxPoint*> extra) {
  for (PxPoint& p : points)
    if (p) p->put();  // a point already in the pool is not stored twice
  for (PxPoint* p : extra) {
    if (*p) (*p)->put();
    *p = nullptr;
  }
}
}  // namespace detail

// _pointD[i] is the path length up to point i. The first point adds nothing, as its 0 is there
// from construction: (0,0), (3,4), (3,10) leave {0, 5, 11}.
rt::Ref<LinearPath> LinearPath::addPoint(double px, double py) {
  if (_last) {
    distance += std::sqrt((px - _last->x) * (px - _last->x) + (py - _last->y) * (py - _last->y));
    size_t i = points.size();
    if (_pointD.size() <= i) _pointD.resize(i + 1, 0.0);
    _pointD[i] = distance;
  }
  PxPoint p = PxPoint::get(px, py);
  points.push_back(p);
  _last = p;
  return rt::Ref<LinearPath>(this);
}

PxPoint LinearPath::getPoint(int32_t index) { return detail::pathPoint(points, index); }

void LinearPath::updatePath() {
  if (points.size() < 2) rt::raise("A LinearPath must have at least 2 points to operate.");
  // Equal sizes mean that no point was added since the fractions were made. For lengths {0, 5, 11}
  // the fractions become {0, 5/11, 1}.
  if (_pointT.size() == _pointD.size()) return;
  _pointT.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i) _pointT[i] = (i < _pointD.size() ? _pointD[i] : distance) / distance;
}

rt::Ref<LinearPath> LinearPath::setMotion(double durationOrSpeed, bool useDuration) {
  updatePath();
  _speed = setDuration(durationOrSpeed, useDuration, distance);
  start();
  return rt::Ref<LinearPath>(this);
}

rt::Ref<PxTween> LinearPath::start() {
  // A backward run begins at the last point, since update then looks at the segment between _index
  // and _index - 1.
  _index = backward ? int32_t(points.size()) - 1 : 0;
  return PxTween::start();
}

void LinearPath::update(double elapsed) {
  Motion::update(elapsed);
  // Points added since the last setMotion have no fraction yet: the path
  // runs over the prepared ones.
  int32_t n = int32_t(std::min(points.size(), _pointT.size()));
  if (n < 2) return;
  double s = scale, t0, t1;
  if (!backward) {
    if (_index > n - 2) _index = n - 2;
    if (_index < 0) _index = 0;
    // The index only moves on from where the last step left it, and stops at n - 2 so that a point
    // after it exists.
    while (_index < n - 1 && s > _pointT[size_t(_index) + 1]) {
      if (++_index == n - 1) {
        --_index;
        break;
      }
    }
    t0 = _pointT[size_t(_index)];
    t1 = _pointT[size_t(_index) + 1];
    _prevPoint = points[size_t(_index)];
    _nextPoint = points[size_t(_index) + 1];
  } else {
    if (_index > n - 1) _index = n - 1;
    if (_index < 1) _index = 1;
    while (_index > 0 && _pointT[size_t(_index) - 1] > s) {
      if (--_index == 0) {
        _index = 1;
        break;
      }
    }
    // Backward, t0 is the larger fraction and the end left first, so e still grows from 0 to 1 as
    // the scale falls.
    t0 = _pointT[size_t(_index)];
    t1 = _pointT[size_t(_index) - 1];
    _prevPoint = points[size_t(_index)];
    _nextPoint = points[size_t(_index) - 1];
  }
  // With fractions {0, 5/11, 1} and s = 0.5, e is about 0.083 of the second segment: 0.5 of its 6
  // units, so 5.5 of 11 in all.
  double e = (s - t0) / (t1 - t0);
  x = (_nextPoint->x - _prevPoint->x) * e + _prevPoint->x;
  y = (_nextPoint->y - _prevPoint->y) * e + _prevPoint->y;
  // Places the object on the point just computed in every step, not only in the last one.
  postUpdate();
}

void LinearPath::destroy() {
  Motion::destroy();
  detail::putPathPoints(points, {&_last, &_prevPoint, &_nextPoint});
}

RT_REFLECT(LinearPath, "pixie.tweens.motion.LinearPath") {
  const rt::Value z(0.0);
  c.field("distance", &LinearPath::distance)
      .field("points", &LinearPath::points)
      .field("_pointD", &LinearPath::_pointD)
      .field("_pointT", &LinearPath::_pointT)
      .field("_speed", &LinearPath::_speed)
      .field("_index", &LinearPath::_index)
      .field("_last", &LinearPath::_last)
      .field("_prevPoint", &LinearPath::_prevPoint)
      .field("_nextPoint", &LinearPath::_nextPoint)
      .method("addPoint", &LinearPath::addPoint, {z, z})
      .method("getPoint", &LinearPath::getPoint, {rt::Value(0)})
      .method("setMotion", &LinearPath::setMotion, {rt::Value(true)})
      .method("updatePath", &LinearPath::updatePath)
      .constructor<rt::Value, rt::Ref<PxTweenManager>>({rt::Value(), rt::Value()});
}

}  // namespace pixie
