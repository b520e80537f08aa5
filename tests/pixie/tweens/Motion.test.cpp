// Motion and path tweens: straight, quadratic, cubic and circular motions,
// by duration and by speed, and paths through lists of points.
#include <cmath>

#include "TweenSupport.h"
#include "pixie/PxObject.h"
#include "pixie/tweens/motion/CircularMotion.h"
#include "pixie/tweens/motion/CubicMotion.h"
#include "pixie/tweens/motion/LinearMotion.h"
#include "pixie/tweens/motion/LinearPath.h"
#include "pixie/tweens/motion/QuadMotion.h"
#include "pixie/tweens/motion/QuadPath.h"
#include "runtime/Exception.h"

using namespace tweentest;
using pixie::PxObject;
using pixie::PxPoint;

namespace {
rt::Ref<rt::Array> pointList(std::initializer_list<std::pair<double, double>> pts) {
  auto a = rt::make<rt::Array>();
  for (auto [x, y] : pts) a->push(rt::toValue(PxPoint::get(x, y)));
  return a;
}
#define EXPECT_AT(obj, ex, ey)      \
  do {                              \
    EXPECT_NEAR((obj)->x, ex, 1e-9); \
    EXPECT_NEAR((obj)->y, ey, 1e-9); \
  } while (0)
}  // namespace

TEST_F(TweenTest, LinearMotionTrailsByOneStepAndEndsOnTheEndPoint) {
  auto o = rt::make<PxObject>(-1, -1);
  auto t = m->linearMotion(o, 0, 0, 30, 40, 10, false);  // by speed
  EXPECT_EQ(t->get_distance(), 50);
  EXPECT_EQ(t->duration, 5);
  EXPECT_TRUE(o->immovable);
  step(0);
  EXPECT_AT(o, 0, 0);  // placed on the start point
  step(2.5);
  EXPECT_AT(o, 0, 0);  // the point computed by the first step
  EXPECT_NEAR(t->x, 15, 1e-9);
  EXPECT_TRUE(t->isTweenOf(Value(o), std::string("x")));
  EXPECT_TRUE(t->isTweenOf(Value(o), std::string("y")));
  EXPECT_FALSE(t->isTweenOf(Value(o), std::string("angle")));
  step(2.5);
  EXPECT_AT(o, 30, 40);  // the last step places it at once
  EXPECT_FALSE(o->immovable);  // restored at the end
}

TEST_F(TweenTest, ZeroLengthLinearMotions) {
  // By duration with a start delay: finished once its seconds reach the duration.
  auto o = rt::make<PxObject>();
  auto t = m->linearMotion(o, 5, 5, 5, 5, 1, true, rt::record({{"startDelay", Value(1)}}));
  step(0.5);
  EXPECT_FALSE(t->finished);
  step(0.5);
  EXPECT_FALSE(listed(t));
  EXPECT_AT(o, 5, 5);
  // By speed: duration 0, inactive, the object made immovable and left where it is.
  auto p = rt::make<PxObject>(1, 2);
  auto still = m->linearMotion(p, 5, 5, 5, 5, 10, false);
  EXPECT_EQ(still->duration, 0);
  EXPECT_FALSE(still->active);
  EXPECT_TRUE(p->immovable);
  step(1);
  EXPECT_AT(p, 1, 2);
  EXPECT_THROW(m->linearMotion(nullptr, 0, 0, 1, 1), rt::NullReference);
}

TEST_F(TweenTest, QuadraticAndCubicMotions) {
  auto o = rt::make<PxObject>();
  auto q = m->quadMotion(o, 0, 0, 50, 100, 100, 0, 2);
  step(1);
  EXPECT_AT(q, 50, 50);
  // The distance is measured from the current point; a straight curve is its chord.
  auto line = m->quadMotion(rt::make<PxObject>(), 0, 0, 50, 0, 100, 0, 20, false);
  EXPECT_NEAR(line->get_distance(), 100, 1e-9);
  EXPECT_NEAR(line->duration, 5, 1e-9);
  step(0);
  step(2.5);
  EXPECT_NEAR(line->get_distance(), 50, 1e-9);
  // A known curve: (0,0) → (100,0) with control (50,50) measures about 114.78.
  auto arc = m->quadMotion(rt::make<PxObject>(), 0, 0, 50, 50, 100, 0, 1);
  EXPECT_NEAR(arc->get_distance(), 114.7793574696319, 1e-6);
  // A control point on the start point still measures: a straight 100.
  auto onStart = m->quadMotion(rt::make<PxObject>(), 0, 0, 0, 0, 100, 0, 1);
  EXPECT_NEAR(onStart->get_distance(), 100, 1e-6);

  auto c = rt::make<PxObject>();
  auto cubic = m->cubicMotion(c, 0, 0, 0, 100, 100, 100, 100, 0, 1);
  step(0.5);
  EXPECT_AT(cubic, 50, 75);
  step(0.5);
  EXPECT_AT(c, 100, 0);
}

TEST_F(TweenTest, CircularMotionTurnsOnScreenCoordinates) {
  for (bool clockwise : {true, false}) {
    auto o = rt::make<PxObject>();
    auto t = m->circularMotion(o, 100, 100, 10, 0, clockwise, 1);
    EXPECT_AT(t, 110, 100);
    step(0);
    EXPECT_AT(o, 110, 100);  // no jump to the origin on the first step
    step(0.25);
    EXPECT_AT(t, 100, clockwise ? 110 : 90);
    step(0.75);
    EXPECT_AT(o, 110, 100);
  }
  auto bySpeed = m->circularMotion(rt::make<PxObject>(), 0, 0, 10, 90, true, std::acos(-1.0) * 2, false);
  EXPECT_NEAR(bySpeed->duration, 10, 1e-12);
  EXPECT_AT(bySpeed, 0, -10);  // 90 degrees is above the centre
}

TEST_F(TweenTest, LinearPathsKeepASteadyPace) {
  auto o = rt::make<PxObject>();
  auto t = m->linearPath(o, pointList({{0, 0}, {100, 0}, {100, 300}}), 4);
  EXPECT_EQ(t->distance, 400);
  EXPECT_EQ(t->_pointT, (std::vector<double>{0, 0.25, 1}));
  step(0);
  step(1);
  EXPECT_AT(o, 100, 0);
  step(1.5);
  EXPECT_AT(o, 100, 150);
  step(1.5);
  EXPECT_AT(o, 100, 300);
  EXPECT_EQ(m->linearPath(rt::make<PxObject>(), pointList({{0, 0}, {100, 0}, {100, 300}}), 100, false)->duration, 4);

  auto b = rt::make<PxObject>();
  m->linearPath(b, pointList({{0, 0}, {100, 0}, {100, 300}}), 4, true,
                rt::record({{"type", Value(PxTween::BACKWARD | PxTween::ONESHOT)}}));
  step(0);
  EXPECT_AT(b, 100, 300);
  step(3.5);
  EXPECT_AT(b, 50, 0);
  step(0.5);
  EXPECT_AT(b, 0, 0);

  // Duplicate consecutive points: the empty segment is skipped.
  auto d = rt::make<PxObject>();
  m->linearPath(d, pointList({{0, 0}, {0, 0}, {10, 0}}), 1);
  step(0.5);
  EXPECT_AT(d, 5, 0);
}

TEST_F(TweenTest, PathPointsAndErrors) {
  auto o = rt::make<PxObject>();
  EXPECT_EQ(errorOf([&] { m->linearPath(o, pointList({{1, 1}})); }),
            "A LinearPath must have at least 2 points to operate.");
  EXPECT_EQ(errorOf([&] { m->linearPath(o, nullptr); }), "A LinearPath must have at least 2 points to operate.");
  EXPECT_TRUE(m->_tweens.empty());
  const char* quadError = "A QuadPath must have at least 3 points to operate and number of points must be a odd.";
  EXPECT_EQ(errorOf([&] { m->quadPath(o, pointList({{0, 0}, {1, 1}})); }), quadError);
  EXPECT_EQ(errorOf([&] { m->quadPath(o, pointList({{0, 0}, {1, 1}, {2, 2}, {3, 3}})); }), quadError);

  auto p = rt::make<pixie::LinearPath>(Value(), m);
  EXPECT_EQ(errorOf([&] { p->getPoint(0); }), "No points have been added to the path yet.");
  p->addPoint(1, 1)->addPoint(2, 2)->addPoint(3, 3);
  EXPECT_EQ(p->getPoint(5)->x, 3);
  EXPECT_EQ(p->getPoint(5), p->points[2]);  // the stored point itself
  EXPECT_EQ(p->getPoint(-1), nullptr);
  // Destroying the path hands its points back to the pool.
  PxPoint kept = p->points[0];
  p->destroy();
  EXPECT_TRUE(kept->_inPool);
}

TEST_F(TweenTest, QuadPathsChainCurves) {
  auto o = rt::make<PxObject>();
  auto t = m->quadPath(o, pointList({{0, 0}, {50, 50}, {100, 0}, {150, -50}, {200, 0}}), 2);
  EXPECT_EQ(t->_numSegs, 2);
  ASSERT_EQ(t->_curveT.size(), 3u);
  EXPECT_EQ(t->_curveT[0], 0);
  EXPECT_NEAR(t->_curveT[1], 0.5, 1e-12);
  EXPECT_EQ(t->_curveT[2], 1);
  step(0);
  step(1);
  EXPECT_AT(o, 100, 0);  // curve ends sit on the even-numbered points
  step(0.5);
  EXPECT_AT(o, 150, -25);
  step(0.5);
  EXPECT_AT(o, 200, 0);

  // A control point on its curve's start point measures as a straight 100.
  auto q = rt::make<pixie::QuadPath>(Value(), m);
  EXPECT_NEAR(q->getCurveLength(PxPoint::get(0, 0), PxPoint::get(0, 0), PxPoint::get(100, 0)), 100, 1e-6);
  // Preparing twice reuses the curve data; a new point asks for it again.
  q->addPoint(0, 0)->addPoint(0, 10)->addPoint(10, 10);
  q->setObject(rt::make<PxObject>());
  q->setMotion(1);
  EXPECT_FALSE(q->_updateCurve);
  double d = q->_distance;
  q->setMotion(1);
  EXPECT_EQ(q->_distance, d);
  q->addPoint(20, 10)->addPoint(20, 20);
  q->setMotion(1);
  EXPECT_GT(q->_distance, d);
  EXPECT_EQ(q->_numSegs, 2);
  q->destroy();
}
