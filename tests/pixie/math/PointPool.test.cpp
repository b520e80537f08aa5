// The point pool, weak points and callback points.
#include <gtest/gtest.h>

#include "pixie/math/PxCallbackPoint.h"
#include "pixie/math/PxPoint.h"
#include "runtime/Reflect.h"

using pixie::PxBasePoint;
using pixie::PxCallbackPoint;
using pixie::PxPoint;

namespace {
// Empties the class-wide pool so a test sees it fresh.
void drainPool() {
  while (PxBasePoint::pool().length() > 0) PxBasePoint::pool().get();
}
}  // namespace

TEST(PointPool, GetPutReusesTheLastFreedPoint) {
  drainPool();
  PxPoint a = PxPoint::get();
  EXPECT_EQ(a->x, 0);
  EXPECT_EQ(a->y, 0);
  EXPECT_FALSE(a->_weak);
  EXPECT_FALSE(a->_inPool);
  PxPoint b = PxPoint::get(3, 4);
  EXPECT_EQ(b->x, 3);
  EXPECT_EQ(b->y, 4);

  PxBasePoint* raw = a.ptr();
  a->put();
  EXPECT_TRUE(raw->_inPool);
  PxPoint again = PxPoint::get(1, 2);
  EXPECT_EQ(again.ptr(), raw);
  EXPECT_FALSE(again->_inPool);
  EXPECT_FALSE(again->_weak);
  EXPECT_EQ(again->x, 1);
}

TEST(PointPool, DoublePutNeverHandsOutOnePointTwice) {
  drainPool();
  PxPoint p = PxPoint::get();
  p->put();
  p->put();
  EXPECT_EQ(PxBasePoint::pool().length(), 1);
  PxPoint first = PxPoint::get(), second = PxPoint::get();
  EXPECT_NE(first.ptr(), second.ptr());
  // A weak point put by hand and then released by an operation also stays single.
  PxPoint q = PxPoint::get();
  PxPoint w = PxPoint::weak();
  w->put();
  q->equals(w);
  EXPECT_EQ(PxBasePoint::pool().length(), 1);
}

TEST(PointPool, WeakPointsReturnAfterExactlyOneUse) {
  drainPool();
  PxPoint owned = PxPoint::get();
  PxPoint w = PxPoint::weak(1e-7, 0);
  EXPECT_TRUE(w->_weak);
  EXPECT_TRUE(owned->equals(w));
  EXPECT_TRUE(w->_inPool);
  EXPECT_FALSE(w->_weak);
  EXPECT_EQ(PxBasePoint::pool().length(), 1);

  PxPoint mine = PxPoint::get(1.5e-7, 0);
  EXPECT_FALSE(PxPoint::get()->equals(mine));
  EXPECT_FALSE(mine->_inPool);

  // putWeak on an owned point changes nothing.
  mine->putWeak();
  EXPECT_FALSE(mine->_inPool);
  // The operation's own point and its result are never released.
  PxPoint self = PxPoint::weak(2, 0);
  self->pivotDegrees(PxPoint::weak(1, 0), 180);
  EXPECT_FALSE(self->_inPool);
}

TEST(PointPool, ConstructedPointsStayOutOfThePool) {
  auto p = rt::make<PxBasePoint>(5, 6);
  EXPECT_EQ(p->x, 5);
  EXPECT_FALSE(p->_inPool);
  EXPECT_FALSE(p->_weak);
}

TEST(PointPool, CallbackPointCounts) {
  int calls = 0;
  auto cp = rt::make<PxCallbackPoint>([&](PxBasePoint*) { ++calls; });
  EXPECT_EQ(calls, 0);  // construction fires nothing
  cp->set_x(1);
  EXPECT_EQ(calls, 1);
  cp->set_y(2);
  EXPECT_EQ(calls, 2);
  cp->set(3, 4);  // x, y, then both
  EXPECT_EQ(calls, 5);
  // The point type's own set reports x and y only; copyFromFlash-style virtual set reports all three.
  PxPoint(cp.get()).set(1, 1);
  EXPECT_EQ(calls, 7);

  cp->put();
  EXPECT_FALSE(cp->_inPool);
  cp->set_x(9);
  EXPECT_EQ(calls, 8);  // callbacks kept
  cp->destroy();
  cp->set(0, 0);
  EXPECT_EQ(calls, 8);
}

TEST(PointPool, CallbackPointZeroReportsYFirst) {
  std::string order;
  auto cp = rt::make<PxCallbackPoint>([&](PxBasePoint*) { order += 'x'; }, [&](PxBasePoint*) { order += 'y'; },
                                      [&](PxBasePoint*) { order += 'b'; });
  cp->zero();
  EXPECT_EQ(order, "yx");
}

TEST(PointPool, DebugTextRoundsToThreeDecimals) {
  EXPECT_EQ(PxPoint::get(0.12345, 2)->toString(), "(x: 0.123 | y: 2)");
}

TEST(PointPool, ReachableByName) {
  rt::Value cls(&PxPoint::staticClass());
  rt::Value args[] = {rt::Value(3.0), rt::Value(4.0)};
  rt::Value p = rt::reflect::callMethod(cls, "weak", args);
  EXPECT_TRUE(rt::reflect::getProperty(p, "_weak").asBool());
  EXPECT_EQ(rt::reflect::getProperty(p, "length").toFloat(), 5);
  rt::Value other = rt::reflect::callMethod(cls, "get", {});
  rt::Value one[] = {p};
  EXPECT_FALSE(rt::reflect::callMethod(other, "equals", one).asBool());
  EXPECT_TRUE(rt::reflect::getProperty(p, "_inPool").asBool());
  rt::Value none[] = {rt::Value()};
  EXPECT_THROW(rt::reflect::callMethod(other, "addPoint", none), rt::NullReference);
  EXPECT_NE(rt::registry::findClass("pixie.math.PxBasePoint"), nullptr);
}
