// Pooled rectangles.
#include <gtest/gtest.h>

#include <cmath>

#include "pixie/math/PxRect.h"

using pixie::PxPoint;
using pixie::PxRect;

namespace {
// The pool is shared by every test in the process, so a test that counts its entries has to empty
// it first.
void drainPool() {
  while (PxRect::_pool().length() > 0) PxRect::_pool().get();
}
// With the default tolerance of 0 the comparison is exact; tests whose values go through sine and
// cosine pass a small one.
void expectRect(const PxRect& r, double x, double y, double w, double h, double tol = 0) {
  EXPECT_NEAR(r.x, x, tol);
  EXPECT_NEAR(r.y, y, tol);
  EXPECT_NEAR(r.width, w, tol);
  EXPECT_NEAR(r.height, h, tol);
}
}  // namespace

TEST(Rect, PoolRoundTrip) {
  drainPool();
  auto r = PxRect::get();
  expectRect(*r, 0, 0, 0, 0);
  EXPECT_FALSE(r->_weak || r->_inPool);
  // The second put of the same rectangle must add nothing. A duplicate entry would let two later
  // gets hand out one object, which the last check rules out.
  r->put();
  r->put();
  EXPECT_EQ(PxRect::_pool().length(), 1);
  auto again = PxRect::get(1, 2, 3, 4);
  EXPECT_EQ(again.get(), r.get());
  auto other = PxRect::get();
  EXPECT_NE(other.get(), again.get());
}

TEST(Rect, WeakArgumentsAreReleasedOwnedOnesAreNot) {
  auto self = PxRect::get(0, 0, 10, 10);
  using Op = std::function<void(PxRect*)>;
  Op ops[] = {
      [&](PxRect* a) { self->overlaps(a); },
      [&](PxRect* a) { self->equals(a); },
      [&](PxRect* a) { PxRect::get()->copyFrom(a); },
      [&](PxRect* a) { PxRect::get()->union_(a); },
      [&](PxRect* a) { self->intersection(a); },
  };
  // Each operation runs once with a weak argument, which it must give back to the pool, and once
  // with an owned one, which it must leave alone. The local reference keeps the object alive, so
  // its flag can still be read after the call.
  for (auto& op : ops) {
    auto weak = PxRect::weak(1, 1, 2, 2);
    op(weak.get());
    EXPECT_TRUE(weak->_inPool);
    auto owned = PxRect::get(1, 1, 2, 2);
    op(owned.get());
    EXPECT_FALSE(owned->_inPool);
  }
  // A weak rectangle passed to receive the result is not released, since the caller still has to
  // read it.
  auto result = PxRect::weak();
  self->intersection(PxRect::get(5, 5, 10, 10).get(), result.get());
  EXPECT_FALSE(result->_inPool);
  auto target = PxRect::weak();
  self->copyTo(target.get());
  EXPECT_FALSE(target->_inPool);
  expectRect(*target, 0, 0, 10, 10);
}

TEST(Rect, EdgesAndEmptiness) {
  EXPECT_TRUE(PxRect(5, 5, 0, 10).get_isEmpty());
  // Only a size of exactly zero counts as empty here; a negative width does not.
  EXPECT_FALSE(PxRect(5, 5, -1, 10).get_isEmpty());
  PxRect r(0, 0, 10, 10);
  // Moving the left or top edge keeps the opposite edge in place: left 0 to 2 shrinks the width
  // from 10 to 8, and top 0 to -5 grows the height to 15.
  r.set_left(2);
  expectRect(r, 2, 0, 8, 10);
  r.set_top(-5);
  EXPECT_EQ(r.height, 15);
  PxRect s(2, 0, 8, 10);
  s.set_right(4);
  EXPECT_EQ(s.width, 2);
}

namespace {
rt::Ref<PxRect> R(double x, double y, double w, double h) { return rt::make<PxRect>(x, y, w, h); }
}  // namespace

TEST(Rect, OverlapContainIntersectUnion) {
  auto a = R(0, 0, 10, 10);
  EXPECT_FALSE(a->overlaps(R(10, 0, 5, 5).get()));  // shared edge
  EXPECT_TRUE(a->overlaps(R(9.5, 0, 5, 5).get()));
  EXPECT_TRUE(a->containsPoint(PxPoint::weak(10, 10)));

  expectRect(*a->intersection(R(5, 5, 10, 10).get()), 5, 5, 5, 5);
  expectRect(*a->intersection(R(20, 20, 5, 5).get()), 0, 0, 0, 0);
  auto held = R(1, 2, 3, 4);
  // Without an overlap, a result passed in comes back untouched, whereas a call without one yields
  // a zero rectangle.
  EXPECT_EQ(a->intersection(R(20, 20, 5, 5).get(), held.get()).get(), held.get());
  expectRect(*held, 1, 2, 3, 4);

  auto u = R(0, 0, 10, 10);
  // An empty rectangle still stretches the union to its position.
  u->union_(R(20, 20, 0, 0).get());
  expectRect(*u, 0, 0, 20, 20);
  auto box = R(0, 0, 0, 0);
  box->fromTwoPoints(PxPoint::weak(5, 1), PxPoint::weak(2, 7));
  expectRect(*box, 2, 1, 3, 6);
}

TEST(Rect, RotatedBounds) {
  auto r = R(0, 0, 10, 20);
  expectRect(*r->getRotatedBounds(0), 0, 0, 10, 20);
  // A quarter turn about (0, 0) takes (x, y) to (-y, x), so x spans -20 to 0 and y spans 0 to 10.
  auto q = r->getRotatedBounds(90, PxPoint::get(0, 0));
  expectRect(*q, -20, 0, 20, 10, 1e-9);
  auto neg = r->getRotatedBounds(-90), turned = r->getRotatedBounds(270);
  expectRect(*neg, turned->x, turned->y, turned->width, turned->height, 1e-12);
  auto wide = r->getRotatedBounds(450);
  expectRect(*wide, q->x, q->y, q->width, q->height, 1e-9);
  // A rectangle may be its own result.
  auto self = R(0, 0, 10, 20);
  self->getRotatedBounds(90, nullptr, self.get());
  expectRect(*self, -20, 0, 20, 10, 1e-9);
  // The left-out origin is a weak pooled point that goes back.
  int before = pixie::PxBasePoint::pool().length();
  r->getRotatedBounds(45);
  // An empty pool gains the one point made for the call; otherwise a point is taken and returned,
  // leaving the count as it was.
  EXPECT_EQ(pixie::PxBasePoint::pool().length(), std::max(before, 1));
}

TEST(Rect, RoundingAndEquality) {
  PxRect r(1.5, -2.5, 2.49, 0.5);
  // Halves round towards positive infinity, so -2.5 becomes -2 and not -3.
  r.round();
  expectRect(r, 2, -2, 2, 1);
  // Equality allows a difference of 1e-7 but not of 2e-7.
  PxRect a(0, 0, 1, 1), near(1e-7, 0, 1, 1), off(2e-7, 0, 1, 1);
  EXPECT_TRUE(a.equals(&near));
  EXPECT_FALSE(a.equals(&off));
  PxRect big(3e9, 0, 0, 0);
  big.floor();
  EXPECT_EQ(big.x, double(int32_t(uint32_t(3000000000u))));  // low 32 bits
  EXPECT_EQ(PxRect(1, 2, 3.14159, 4).toString(), "(x: 1 | y: 2 | w: 3.142 | h: 4)");
}
