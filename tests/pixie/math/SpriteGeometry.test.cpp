// Distances, angles and velocity helpers between sprites and points.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "pixie/PxSprite.h"
#include "pixie/math/PxAngle.h"
#include "pixie/math/PxMath.h"
#include "pixie/math/PxVelocity.h"
#include "pixie/util/PxDirectionFlags.h"

using pixie::PxAngle;
using pixie::PxMath;
using pixie::PxPoint;
using pixie::PxSprite;
using pixie::PxVelocity;

namespace {
constexpr double kPi = std::numbers::pi;
// The origin is set explicitly because the helpers measure from position plus origin, not from the
// position alone.
rt::Ref<PxSprite> sprite(double x, double y, double ox = 0, double oy = 0) {
  auto s = rt::make<PxSprite>(x, y);
  s->origin->set(ox, oy);
  return s;
}
}  // namespace

TEST(SpriteGeometry, DistancesFromReferencePoints) {
  auto a = sprite(0, 0), b = sprite(3.9, 0);
  // The distance is cut to a whole number, 3.9 to 3, not rounded.
  EXPECT_EQ(PxMath::distanceBetween(a.get(), b.get()), 3);
  // The reference points are (3, 0) and (0, 4), so the distance is the 5 of a 3-4-5 triangle.
  auto c = sprite(0, 0, 3, 0), d = sprite(0, 4);
  EXPECT_EQ(PxMath::distanceBetween(c.get(), d.get()), 5);  // origins count
  // The limit itself is outside unless the last argument includes it.
  EXPECT_FALSE(PxMath::isDistanceWithin(c.get(), d.get(), 5));
  EXPECT_TRUE(PxMath::isDistanceWithin(c.get(), d.get(), 5, true));
  PxPoint w = PxPoint::weak(0, 10);
  EXPECT_EQ(PxMath::distanceToPoint(a.get(), w), 10);
  EXPECT_TRUE(w->_inPool);
  EXPECT_TRUE(PxMath::isDistanceToPointWithin(a.get(), PxPoint::get(0, 10), 10, true));
  EXPECT_THROW(PxMath::distanceBetween(a.get(), nullptr), rt::NullReference);
}

TEST(SpriteGeometry, AnglesBetween) {
  auto a = sprite(5, 5), b = sprite(5, 5);
  // Coinciding reference points have no direction; the result is 0.
  EXPECT_EQ(PxAngle::angleBetween(a.get(), b.get()), 0);
  auto left = sprite(0, 5), down = sprite(5, 9), up = sprite(5, 1);
  // The y axis points down, so a sprite below is at +90 degrees and one above at -90.
  EXPECT_EQ(PxAngle::angleBetween(a.get(), left.get()), kPi);
  EXPECT_EQ(PxAngle::angleBetween(a.get(), down.get()), kPi / 2);
  EXPECT_EQ(PxAngle::degreesBetween(a.get(), up.get()), -90);
  auto o1 = sprite(2, 2, 0, 0), o2 = sprite(2, 2, 0, 10);
  EXPECT_EQ(PxAngle::degreesBetween(o1.get(), o2.get()), 90);
  PxPoint w = PxPoint::weak(6, 5), owned = PxPoint::get(6, 5);
  EXPECT_EQ(PxAngle::radiansBetweenPoint(a.get(), w), 0);
  EXPECT_TRUE(w->_inPool);
  PxAngle::radiansBetweenPoint(a.get(), owned);
  EXPECT_FALSE(owned->_inPool);
}

TEST(SpriteGeometry, AccelerateAndMove) {
  auto s = sprite(0, 0);
  s->velocity->set(7, 7);
  // The last argument keeps the current velocity of 7, which the call towards a point below resets
  // by default. The negative top speed of -50 ends up as a limit of 50.
  PxVelocity::accelerateFromAngle(s.get(), 0, 10, -50, false);
  EXPECT_EQ(s->velocity->x, 7);  // not reset
  EXPECT_EQ(s->acceleration->x, 10);
  EXPECT_EQ(s->maxVelocity->x, 50);  // never negative
  EXPECT_GE(s->maxVelocity->y, 0);
  PxVelocity::accelerateTowardsPoint(s.get(), PxPoint::weak(0, 10), 5, 100);
  EXPECT_EQ(s->velocity->x, 0);
  // The direction is straight down, so the whole acceleration of 5 falls on y, within
  // floating-point error.
  EXPECT_NEAR(s->acceleration->y, 5, 1e-12);

  PxPoint target = PxPoint::weak(100.7, 0);
  // A time in milliseconds overrides the speed of 60. The distance 100.7 is first cut to 100, and
  // 100 px over 0.5 s gives 200.
  PxVelocity::moveTowardsPoint(s.get(), target, 60, 500);
  EXPECT_EQ(s->velocity->x, 200);  // 100 px in 0.5 s
  EXPECT_TRUE(target->_inPool);
  PxVelocity::moveTowardsPoint(s.get(), PxPoint::get(100, 0), 25);
  EXPECT_EQ(s->velocity->x, 25);
  // With no speed given, 60 px per second applies.
  PxVelocity::moveTowardsPoint(s.get(), PxPoint::get(0, 100));
  EXPECT_EQ(s->velocity->y, 60);
  auto below = sprite(0, 50);
  PxVelocity::moveTowardsObject(s.get(), below.get(), 10);
  // The cosine of a right angle is a tiny non-zero number in floating point, and the velocity
  // keeps it instead of snapping to 0. An exact comparison therefore needs the same expression.
  EXPECT_EQ(s->velocity->x, std::cos(kPi / 2) * 10);
  EXPECT_NE(s->velocity->x, 0);
  EXPECT_EQ(s->velocity->y, 10);
}

TEST(SpriteGeometry, VelocityFromFacing) {
  auto s = sprite(0, 0);
  s->facing = pixie::PxDirectionFlags::LEFT;
  PxPoint v = PxVelocity::velocityFromFacing(s.get(), 10);
  EXPECT_EQ(v->x, -10);
  // The sine of pi is about 1.22e-16 in doubles, so a speed of 10 leaves this small residue on y.
  EXPECT_NEAR(v->y, 1.2e-15, 1e-16);
  // The returned point is still out of the pool, so the caller can go on reading it.
  EXPECT_FALSE(v->_inPool);
}
