// Angles, the rotation matrix, velocity steps and the renderer-type exchange.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "pixie/math/PxAngle.h"
#include "pixie/math/PxMath.h"
#include "pixie/math/PxMatrix.h"
#include "pixie/math/PxRect.h"
#include "pixie/math/PxVelocity.h"
#include "pixie/util/PxDirectionFlags.h"
#include "prism/geom/Point.h"
#include "prism/geom/Rectangle.h"
#include "runtime/Reflect.h"

using pixie::PxAngle;
using pixie::PxMatrix;
using pixie::PxPoint;
using pixie::PxVelocity;

namespace {
// Runs each helper on small hand-worked inputs and, in the last test, reaches some of them again
// by name through reflection. The tests keep no state between them beyond this constant. EXPECT_EQ
// on doubles is an exact comparison, so an expected value written as a formula, such as 90 * (kPi
// / 180), can fail if its operations are regrouped. EXPECT_NEAR stands where the rounding of cos
// and sin leaves a tiny remainder.
constexpr double kPi = std::numbers::pi;
}

TEST(Angle, WrapAndConvert) {
  // Both ends of the range are kept, and the sign of the input picks the end: 540 gives 180 but
  // -540 gives -180. Past an end a full turn is taken off, so 181 becomes 181 - 360 = -179 and 725
  // becomes 725 - 720 = 5.
  struct Case { double in, out; } cases[] = {
      {180, 180}, {-180, -180}, {181, -179}, {540, 180}, {-540, -180}, {725, 5}, {0, 0}, {-181, 179},
  };
  for (const auto& c : cases) EXPECT_EQ(PxAngle::wrapAngle(c.in), c.out) << c.in;
  EXPECT_TRUE(std::isnan(PxAngle::wrapAngle(NAN)));
  EXPECT_TRUE(std::isnan(PxAngle::wrapAngle(INFINITY)));  // no hang
  double far = PxAngle::wrapAngle(1e300);
  EXPECT_GE(far, -180);
  EXPECT_LE(far, 180);
  EXPECT_EQ(PxAngle::get_TO_DEG(), 180 / kPi);
  EXPECT_EQ(PxAngle::asRadians(90), 90 * (kPi / 180));
}

TEST(Angle, FromOriginFacingAndCoordinates) {
  EXPECT_EQ(PxAngle::angleFromOrigin(-1, 0), kPi);  // not -pi
  EXPECT_EQ(PxAngle::angleFromOrigin(0, 1), kPi / 2);
  EXPECT_EQ(PxAngle::angleFromOrigin(0, -1, true), -90);
  using F = pixie::PxDirectionFlags;
  // Angles start at the positive x axis and y grows downwards, so up is negative: up and left
  // together are -135 degrees.
  EXPECT_DOUBLE_EQ(PxAngle::angleFromFacing(F::UP | F::LEFT), -135 * (kPi / 180));
  EXPECT_EQ(PxAngle::angleFromFacing(F::NONE), 0);
  EXPECT_EQ(PxAngle::angleFromFacing(F::DOWN, true), 90);

  PxPoint polar = PxAngle::getPolarCoords(0, 0);
  EXPECT_EQ(polar->x, 0);
  EXPECT_EQ(polar->y, 0);
  // The polar form holds the length in x and the angle in degrees in y.
  EXPECT_EQ(PxAngle::getPolarCoords(0, -1)->y, -90);
  PxPoint cart = PxAngle::getCartesianCoords(10, 90);
  EXPECT_EQ(cart->x, 10 * std::cos(kPi / 2));
  // cos(pi / 2) is about 6e-17 in doubles, so x is a tiny remainder and must not be snapped to
  // zero.
  EXPECT_NE(cart->x, 0);
  EXPECT_EQ(cart->y, 10);
  PxPoint given = PxPoint::get();
  EXPECT_EQ(PxAngle::getCartesianCoords(1, 0, given).ptr(), given.ptr());
}

TEST(Matrix, ExactTurnsAndTrigRotation) {
  PxMatrix m(1.5, -2.25, 0.125, 3, 7, -9);
  PxMatrix start = m;
  // Quarter turns only swap and negate the entries, so four of them restore every value exactly,
  // which cos and sin could not promise.
  for (int i = 0; i < 4; ++i) m.rotateByPositive90();
  EXPECT_TRUE(m.equals(&start));
  m.rotateBy180()->rotateBy180();
  EXPECT_TRUE(m.equals(&start));
  m.rotateByPositive90()->rotateByNegative90();
  EXPECT_TRUE(m.equals(&start));
  PxMatrix q(1, 0, 0, 1, 2, 0);
  q.rotateByPositive90();  // clockwise on screen: (1, 0) goes to (0, 1)
  // The translation is turned as well: (1, 0) is first moved to (3, 0), and the turn then takes
  // that to (0, 3).
  EXPECT_EQ(q.transformX(1, 0), 0);
  EXPECT_EQ(q.transformY(1, 0), 3);
  PxMatrix t(1, 0, 0, 1, 1, 0);
  t.rotateWithTrig(std::cos(kPi / 2), std::sin(kPi / 2));
  EXPECT_NEAR(t.transformX(0, 0), 0, 1e-12);
  EXPECT_NEAR(t.transformY(0, 0), 1, 1e-12);
  PxMatrix id;
  EXPECT_EQ(id.transformX(3.5, -2), 3.5);
  EXPECT_EQ(id.transformY(3.5, -2), -2);
}

TEST(Velocity, ComputeVelocity) {
  // With no acceleration, drag pulls the speed towards zero and stops there: 100 - 30 = 70, but 20
  // ends at 0, not -10. Any acceleration switches drag off, hence 100 + 10 = 110 despite a drag of
  // 1000. A maximum of 0 means no limit, and the limit holds even for a zero time step, where 300
  // still becomes 200.
  struct Case { double v, a, d, m, t, expected; } cases[] = {
      {100, 0, 30, 0, 1, 70},    {20, 0, 30, 0, 1, 0},     {-20, 0, 30, 0, 1, 0},   {-100, 0, 30, 0, 1, -70},
      {30, 0, 30, 0, 1, 0},      {100, 10, 1000, 0, 1, 110}, {500, 0, 0, 200, 1, 200}, {-500, 0, 0, 200, 1, -200},
      {500, 0, 0, 0, 1, 500},    {0, 0, 0, 200, 1, 0},      {300, 5, 30, 200, 0, 200}, {50, 5, 30, 200, 0, 50},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PxVelocity::computeVelocity(c.v, c.a, c.d, c.m, c.t), c.expected) << c.v << " " << c.a << " " << c.d;
  // On the drag path the result would be 0 instead, as 1 is less than the drag of 30.
  EXPECT_TRUE(std::isnan(PxVelocity::computeVelocity(1, NAN, 30, 0, 1)));  // NaN takes the acceleration path
  PxPoint v = PxVelocity::velocityFromAngle(180, 10);
  EXPECT_EQ(v->x, -10);
  EXPECT_NEAR(v->y, 0, 1e-14);
  EXPECT_FALSE(v->_inPool);
}

TEST(RendererTypes, PointAndRectangleExchange) {
  auto q = rt::make<prism::Point>(1, 2);
  PxPoint p = PxPoint::get(10, 20);
  p->addToFlash(q.get());
  // Adding writes into q, making it (11, 22), and the subtraction brings it back to (1, 2); p
  // itself keeps (10, 20).
  EXPECT_EQ(q->x, 11);
  p->subtractFromFlash(q.get());
  EXPECT_EQ(q->y, 2);
  auto made = p->copyToFlash();
  EXPECT_EQ(made->x, 10);
  PxPoint w = PxPoint::weak(1, 1);
  PxPoint sum = pixie::PxBasePoint::plusFlashOp(w, q.get());
  EXPECT_EQ(sum->x, 2);
  // The operator released its weak operand after reading it.
  EXPECT_TRUE(w->_inPool);
  PxPoint diff = pixie::PxBasePoint::minusFlashOp2(q.get(), PxPoint::get(1, 1));
  EXPECT_EQ(diff->y, 1);
  p->copyFromFlash(q.get());
  EXPECT_EQ(p->x, 1);
  auto m = rt::make<prism::Matrix>(2, 0, 0, 3, 1, 1);
  p->transform(m.get());
  // p is (1, 2) by now, so the matrix gives 2 * 1 + 1 = 3 and 3 * 2 + 1 = 7.
  EXPECT_EQ(p->x, 3);
  EXPECT_EQ(p->y, 7);

  auto rect = rt::make<pixie::PxRect>(1, 2, 3, 4);
  auto flash = rect->copyToFlash();
  EXPECT_EQ(flash->width, 3);
  auto other = rt::make<pixie::PxRect>();
  other->copyFromFlash(flash.get());
  EXPECT_TRUE(other->equals(rect.get()));
  // The rectangle starts at (1, 2) and is 3 by 4, so (4, 6) is its far corner.
  EXPECT_TRUE(pixie::PxMath::pointInRectangle(4, 6, flash.get()));  // edges inclusive
  EXPECT_THROW(pixie::PxMath::pointInRectangle(0, 0, nullptr), rt::NullReference);
}

TEST(RendererTypes, ByName) {
  rt::Value m = rt::reflect::createInstance(PxMatrix::staticClass(), {});
  rt::Value xy[] = {rt::Value(2.0), rt::Value(3.0)};
  // No constructor arguments were given, so this is the identity matrix and x comes back
  // unchanged.
  EXPECT_EQ(rt::reflect::callMethod(m, "transformX", xy).toFloat(), 2);
  rt::reflect::callMethod(m, "rotateBy180", {});
  EXPECT_EQ(rt::reflect::getField(m, "a").toFloat(), -1);
  rt::Value angle(&PxAngle::staticClass());
  EXPECT_EQ(rt::reflect::getProperty(angle, "TO_RAD").toFloat(), kPi / 180);
}
