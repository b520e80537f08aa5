// Vector operations of the point type and their release rules.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "pixie/math/PxCallbackPoint.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"

using pixie::PxBasePoint;
using pixie::PxPoint;

namespace {
// Exercises point arithmetic with hand-worked numbers and, alongside, checks who gives a point
// back to the pool. Most tests build points with the two short helpers below, run one operation,
// then read the coordinates or the _inPool flag. A weak argument is normally put back by the
// operation that takes it, while the point operated on and the result stay out. The exceptions,
// which leave a weak argument alone, have checks of their own, so a change to release behaviour
// shows up here.
constexpr double kPi = std::numbers::pi;
// A point owned by the caller; operations do not put it back in the pool when they take it as an
// argument.
PxPoint P(double x, double y) { return PxPoint::get(x, y); }
// A weak point. Keeping the handle in a variable lets a test look at _inPool after the operation
// has released it.
PxPoint W(double x, double y) { return PxPoint::weak(x, y); }
}  // namespace

TEST(PointOps, AngleBetweenIsCompassStyle) {
  // Up is 0 and angles grow clockwise, with y pointing down. The result is an approximation: (2,
  // -1) gives 60 where an exact arctangent gives about 63.4, so replacing it with atan2 would
  // change results. Equal points give 0.
  struct Case { double tx, ty, expected; } cases[] = {
      {0, 0, 0}, {1, 0, 90}, {0, 1, 180}, {-1, 0, -90}, {0, -1, 0}, {2, -1, 60}, {1, -1, 45},
  };
  for (const auto& c : cases) EXPECT_NEAR(P(0, 0)->angleBetween(P(c.tx, c.ty)), c.expected, 1e-9) << c.tx << "," << c.ty;
  PxPoint w = W(1, 0);
  P(0, 0)->angleBetween(w);
  EXPECT_TRUE(w->_inPool);
}

TEST(PointOps, DirectionsDoNotReleaseTheirArgument) {
  PxPoint w = W(0, 1);
  // Unlike angleBetween, these measure from the positive x axis. The same weak point can serve
  // both calls because neither releases it.
  EXPECT_DOUBLE_EQ(P(0, 0)->radiansTo(w), kPi / 2);
  // The direction runs from the argument to this point, (0, 1) to (0, 0), which is straight up.
  EXPECT_DOUBLE_EQ(P(0, 0)->degreesFrom(w), -90);
  EXPECT_FALSE(w->_inPool);
  EXPECT_TRUE(w->_weak);
}

TEST(PointOps, RotationsAndPivots) {
  PxPoint p = P(1, 0);
  p->rotateByDegrees(90);
  EXPECT_NEAR(p->x, 0, 1e-12);
  EXPECT_NEAR(p->y, 1, 1e-12);
  PxPoint q = P(2, 0);
  PxPoint pivot = W(1, 0);
  // The offset from the pivot, (1, 0), turns into (-1, 0), which lands on the origin.
  q->pivotDegrees(pivot, 180);
  EXPECT_NEAR(q->x, 0, 1e-12);
  EXPECT_NEAR(q->y, 0, 1e-12);
  EXPECT_TRUE(pivot->_inPool);
  EXPECT_FALSE(q->_inPool);
}

TEST(PointOps, LineIntersections) {
  // The point acts as a direction starting at the first argument; the other line starts at the
  // second and runs along the third. They meet after 2 steps of (1, 0) and 5 of (0, 1).
  PxPoint r = P(1, 0)->findIntersection(P(0, 0), P(2, -5), P(0, 1));
  EXPECT_DOUBLE_EQ(r->x, 2);
  EXPECT_DOUBLE_EQ(r->y, 0);
  // Bounded means both steps must lie within 0 to 1, and a miss is reported as NaN coordinates.
  PxPoint out = P(1, 0)->findIntersectionInBounds(P(0, 0), P(2, -5), P(0, 1));  // t1 = 2
  EXPECT_TRUE(std::isnan(out->x) && std::isnan(out->y));
  PxPoint in = P(4, 0)->findIntersectionInBounds(P(0, 0), P(2, -5), P(0, 10));  // t1 = t2 = 0.5
  EXPECT_DOUBLE_EQ(in->x, 2);
  EXPECT_DOUBLE_EQ(in->y, 0);
  PxPoint a = W(0, 0), b = W(0, 1), v = W(2, 0);
  PxPoint parallel = P(1, 0)->findIntersection(a, b, v);
  EXPECT_TRUE(std::isnan(parallel->x));
  // The weak arguments go back even when there is no intersection.
  EXPECT_TRUE(a->_inPool && b->_inPool && v->_inPool);
  EXPECT_TRUE(std::isnan(P(1, 0)->findIntersectionInBounds(P(0, 0), P(0, 1), P(3, 0))->y));
  // A given output point is filled and returned, not released.
  PxPoint given = W(9, 9);
  EXPECT_EQ(P(1, 0)->findIntersection(P(0, 0), P(2, -5), P(0, 1), given).ptr(), given.ptr());
  EXPECT_FALSE(given->_inPool);
}

TEST(PointOps, RoundingGoesThroughIntegers) {
  PxPoint p = P(-0.5, 2.5);
  p->round();
  // Halves go up, so -0.5 becomes 0 and 2.5 becomes 3.
  EXPECT_EQ(p->x, 0);
  EXPECT_EQ(p->y, 3);
  PxPoint f = P(-0.5, -1.5);
  f->floor();
  EXPECT_EQ(f->x, -1);
  EXPECT_EQ(f->y, -2);
  PxPoint c = P(-0.5, 0);
  c->ceil();
  EXPECT_EQ(c->x, 0);
  // std::ceil would give -0.0 here, which EXPECT_EQ accepts as 0, so the sign needs its own check.
  EXPECT_FALSE(std::signbit(c->x));  // positive zero
}

TEST(PointOps, LengthNormaliseTruncate) {
  PxPoint p = P(3, 4);
  p->normalize();
  EXPECT_DOUBLE_EQ(p->x, 0.6);
  EXPECT_DOUBLE_EQ(p->y, 0.8);
  EXPECT_TRUE(p->isNormalized());
  PxPoint tiny = P(1e-8, 0);
  tiny->normalize();
  // A length this small is treated as zero, and the point is left as it is rather than blown up to
  // length 1.
  EXPECT_EQ(tiny->x, 1e-8);
  PxPoint t = P(6, 8);
  t->truncate(5);
  EXPECT_NEAR(t->x, 3, 1e-12);
  EXPECT_NEAR(t->y, 4, 1e-12);
  PxPoint u = P(6, 8);
  u->truncate(20);
  // Truncating only shortens: a length of 10 is already under 20.
  EXPECT_DOUBLE_EQ(u->get_length(), 10);
  PxPoint z = P(0, 0);
  z->set_length(5);
  // A zero vector has no direction to stretch along, so it stays zero, and its unit x is 0 rather
  // than NaN.
  EXPECT_EQ(z->x, 0);
  EXPECT_EQ(z->get_dx(), 0);
}

TEST(PointOps, BounceAndSign) {
  PxPoint b = P(1, 1);
  // The dot product with the normal is -1; subtracting twice that times (0, -1) from (1, 1) gives
  // (1, -1).
  b->bounce(P(0, -1));
  EXPECT_DOUBLE_EQ(b->x, 1);
  EXPECT_DOUBLE_EQ(b->y, -1);
  PxPoint f = P(1, 1);
  f->bounceWithFriction(P(0, -1));
  // By default the part along the surface is lost; with both factors given as 1 below, it is kept.
  EXPECT_DOUBLE_EQ(f->x, 0);
  EXPECT_DOUBLE_EQ(f->y, -1);
  PxPoint keep = P(1, 1);
  keep->bounceWithFriction(P(0, -1), 1, 1);
  EXPECT_DOUBLE_EQ(keep->x, 1);

  EXPECT_EQ(P(0, 1)->sign(P(0, 0), P(1, 0)), 1);
  EXPECT_EQ(P(0, -1)->sign(P(0, 0), P(1, 0)), -1);
  PxPoint a = W(0, 0), c = W(1, 0);
  // (5, 0) lies beyond the segment but on its line, and the line is what counts.
  EXPECT_EQ(P(5, 0)->sign(a, c), 0);
  EXPECT_TRUE(a->_inPool && c->_inPool);
}

TEST(PointOps, ZeroTestIsStrictEqualsIsInclusive) {
  // The gap is the same 1e-7 in both checks, so a point can equal the origin and still not be
  // zero.
  EXPECT_FALSE(P(1e-7, 0)->isZero());
  EXPECT_TRUE(P(0, 0)->equals(P(1e-7, 0)));
  EXPECT_TRUE(P(1, 1)->isValid());
  EXPECT_FALSE(P(NAN, 1)->isValid());
  EXPECT_FALSE(P(INFINITY, 1)->isValid());
}

TEST(PointOps, OperatorFormsMakeOwnedPointsAndReleaseWeakOnes) {
  PxPoint a = W(1, 2), b = W(3, 4);
  PxPoint sum = a + b;
  EXPECT_EQ(sum->x, 4);
  EXPECT_EQ(sum->y, 6);
  EXPECT_FALSE(sum->_weak);
  EXPECT_FALSE(sum->_inPool);
  EXPECT_TRUE(a->_inPool && b->_inPool);
  // Division by zero follows floating-point rules and gives infinity without throwing.
  PxPoint d = P(1, 1) / 0.0;
  EXPECT_TRUE(std::isinf(d->x));
  PxPoint acc = P(1, 1);
  acc += W(1, 2);
  EXPECT_EQ(acc->y, 3);
  PxPoint scaled = P(2, 3) * 2.0;
  EXPECT_EQ(scaled->y, 6);
}

TEST(PointOps, ProductsAndProjections) {
  PxPoint v = W(0, 0);
  PxPoint proj = P(1, 1)->projectTo(v);  // onto a zero vector: 0 / 0
  EXPECT_TRUE(std::isnan(proj->x));
  EXPECT_TRUE(v->_inPool);
  // A zero vector has no angle to anything, so the result is NaN.
  EXPECT_TRUE(std::isnan(P(0, 0)->radiansBetween(P(1, 0))));
  EXPECT_DOUBLE_EQ(P(1, 0)->degreesBetween(P(0, 1)), 90);
  // The two products have opposite signs: 12 - 10 = 2 here, 10 - 12 = -2 below.
  EXPECT_DOUBLE_EQ(P(2, 3)->perpProduct(P(4, 5)), 3 * 4 - 2 * 5);
  EXPECT_DOUBLE_EQ(P(2, 3)->crossProductLength(P(4, 5)), 2 * 5 - 3 * 4);
  // Only the argument is normalised: (3, 4) with (0, 1) gives 4, not 0.8.
  EXPECT_DOUBLE_EQ(P(3, 4)->dotProdWithNormalizing(P(0, 10)), 4);
  PxPoint keepWeak = W(1, 0);
  P(1, 0)->dotProductWeak(keepWeak);
  EXPECT_FALSE(keepWeak->_inPool);
}

TEST(PointOps, ContainmentIsInclusive) {
  EXPECT_TRUE(P(10, 10)->inCoords(0, 0, 10, 10));
  auto r = pixie::PxRect::weak(0, 0, 10, 10);
  EXPECT_TRUE(P(0, 10)->inRect(r.get()));
  EXPECT_FALSE(r->_inPool);  // inRect never releases
}
