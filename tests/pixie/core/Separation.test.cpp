// Collision separation and touching flags between two objects.
#include <gtest/gtest.h>

#include "pixie/PxObject.h"

using namespace pixie;

namespace {

// A 10x10 object that moved from lastX to x (and lastY to y) this frame.
rt::Ref<PxObject> moved(double lastX, double x, double lastY = 0, double y = 0) {
  // The constructor arguments already place the object at its old position. Setting last as well
  // makes the distance travelled exactly x - lastX and y - lastY, which the separation calls below
  // rely on.
  auto o = rt::make<PxObject>(lastX, lastY, 10, 10);
  o->last->set(lastX, lastY);
  o->set_x(x);
  o->set_y(y);
  return o;
}

rt::Ref<PxObject> wall(double x) {
  // Old and new x are equal, so the wall has travelled nothing and adds 0 to the overlap limit.
  auto w = moved(x, x);
  w->immovable = true;
  return w;
}

}  // namespace

TEST(Separation, TwoImmovablesNeverSeparate) {
  auto a = moved(0, 5), b = wall(12);
  // Object b comes from wall and is immovable already. With a immovable too, nothing could be
  // pushed, so separate gives up and sets no touching flag on either side.
  a->immovable = true;
  EXPECT_FALSE(PxObject::separate(a.get(), b.get()));
  EXPECT_EQ(a->touching, 0);
  EXPECT_EQ(b->touching, 0);
}

TEST(Separation, ResolvedOnlyWhatTheMovementExplains) {
  struct Case {
    double wallX;
    bool resolved;
    double endX;
  };
  // Moving right by 5 into an immovable wall: the overlap limit is 5 + 0 + 4.
  for (const Case& c : {Case{12, true, 2}, Case{6, true, -4}, Case{5, false, 5}}) {
    // The object spans 5 to 15 after its move. A wall at 12 overlaps it by 3, so it is pushed back
    // to 2. A wall at 6 overlaps by 9, exactly the limit, and still resolves to -4. A wall at 5
    // overlaps by 10, which is over the limit, so the object stays at 5.
    auto o = moved(0, 5);
    o->velocity->x = 50;
    auto w = wall(c.wallX);
    EXPECT_EQ(PxObject::separateX(o.get(), w.get()), c.resolved) << c.wallX;
    EXPECT_DOUBLE_EQ(o->x, c.endX);
    if (c.resolved) {
      EXPECT_EQ(o->velocity->x, 0);  // -vel * elasticity 0
      EXPECT_EQ(o->touching, PxObject::RIGHT);
      EXPECT_EQ(w->touching, PxObject::LEFT);
    } else {
      EXPECT_EQ(o->touching, 0);
    }
  }
}

TEST(Separation, NoMovementOrSideNotAllowedMeansNoSeparation) {
  // These two overlap by 7, from 3 to 10, but neither moved in x or y, so there is no direction to
  // push them in.
  auto still = moved(3, 3), other = moved(0, 0);
  EXPECT_FALSE(PxObject::separate(still.get(), other.get()));
  auto o = moved(0, 5);
  auto w = wall(12);
  // An object moving right meets the wall's left side. With that one side taken out of the mask
  // the collision is refused and x stays where the movement put it.
  w->allowCollisions = PxObject::ANY & ~PxObject::LEFT;
  EXPECT_FALSE(PxObject::separateX(o.get(), w.get()));
  EXPECT_EQ(o->x, 5);
}

TEST(Separation, VelocityExchangeByElasticity) {
  for (double elasticity : {0.0, 1.0}) {
    // The objects now span 5 to 15 and 13 to 23. Neither is immovable, so both give way, unlike
    // the wall cases above. With elasticity 0 both stop, and with 1 they trade their velocities.
    auto a = moved(0, 5), b = moved(18, 13);
    a->velocity->x = 100;
    b->velocity->x = -100;
    a->elasticity = b->elasticity = elasticity;
    ASSERT_TRUE(PxObject::separateX(a.get(), b.get()));
    EXPECT_DOUBLE_EQ(a->x, 4);  // overlap 2, each moves half
    EXPECT_DOUBLE_EQ(b->x, 14);
    EXPECT_DOUBLE_EQ(a->velocity->x, elasticity == 0 ? 0 : -100);
    EXPECT_DOUBLE_EQ(b->velocity->x, elasticity == 0 ? 0 : 100);
  }
}

TEST(Separation, LandingOnAMovingPlatformCarriesAlong) {
  enum Variant { Default, NoDrag, NotImmovable, NotMoving, NotActive };
  for (Variant v : {Default, NoDrag, NotImmovable, NotMoving, NotActive}) {
    // The faller's bottom edge ends at 16 and the platform's top is at 15, so the overlap is 1 and
    // the vertical separation succeeds in every variant. Each variant after Default breaks one
    // condition for carrying, which adds the platform's own x travel of 3 to the faller, from 50
    // to 53.
    auto faller = moved(50, 50, 0, 6);  // falls 6 onto the platform
    auto platform = moved(47, 50, 15, 15);
    platform->set_width(100);
    platform->immovable = v != NotImmovable;
    if (v == NoDrag) faller->collisionXDrag = 0;
    if (v == NotMoving) platform->moves = false;
    if (v == NotActive) platform->active = false;
    ASSERT_TRUE(PxObject::separateY(faller.get(), platform.get())) << v;
    bool carried = v == Default;
    EXPECT_DOUBLE_EQ(faller->x, carried ? 53 : 50) << v;
    EXPECT_TRUE(faller->isTouching(PxObject::FLOOR));
  }
}

TEST(Separation, JustTouchedOnlyInTheFirstFrame) {
  auto o = rt::make<PxObject>(0, 0, 10, 10);
  o->touching = PxObject::FLOOR;
  EXPECT_TRUE(o->justTouched(PxObject::FLOOR));
  // The update turns the flags of this frame into those of the previous one. The same FLOOR flag
  // set again is then a lasting contact, not a new one.
  o->update(0);
  o->touching = PxObject::FLOOR;
  EXPECT_FALSE(o->justTouched(PxObject::FLOOR));
  // The argument is a mask, and one matching direction is enough: UP was not touched, yet the test
  // passes.
  EXPECT_TRUE(o->isTouching(PxObject::DOWN | PxObject::UP));
}

TEST(Separation, HurtKillsAtZero) {
  auto o = rt::make<PxObject>();
  // Negative damage heals, and the starting health is no upper bound: 1 - (-2) gives 3.
  o->hurt(-2);
  EXPECT_EQ(o->health, 3);
  EXPECT_TRUE(o->alive);
  o->hurt(3);
  EXPECT_EQ(o->health, 0);
  EXPECT_FALSE(o->alive);
  EXPECT_FALSE(o->exists);
}

TEST(Separation, TouchingFlagsWithoutMoving) {
  auto a = moved(0, 5), b = moved(30, 8);  // deep overlap, explained by opposite movement
  // Immovable objects still get their flags here, because updateTouchingFlags reports the contact
  // without pushing anything. The separate call at the end refuses the same pair.
  a->immovable = b->immovable = true;
  EXPECT_TRUE(PxObject::updateTouchingFlags(a.get(), b.get()));
  EXPECT_EQ(a->x, 5);
  EXPECT_EQ(b->x, 8);
  EXPECT_EQ(a->touching, PxObject::RIGHT);
  EXPECT_EQ(b->touching, PxObject::LEFT);
  EXPECT_FALSE(PxObject::separate(a.get(), b.get()));
}

TEST(Separation, DragPermissionByMode) {
  auto a = rt::make<PxObject>(), b = rt::make<PxObject>();
  // Mode 3 compares the second object's mass with the first's, which is left at its default of 1.
  // So 2 passes and 1 does not. A mode outside the known ones, such as 7, refuses.
  b->mass = 2;
  EXPECT_FALSE(PxObject::allowCollisionDrag(0, a.get(), b.get()));
  EXPECT_TRUE(PxObject::allowCollisionDrag(1, a.get(), b.get()));
  EXPECT_FALSE(PxObject::allowCollisionDrag(2, a.get(), b.get()));
  EXPECT_TRUE(PxObject::allowCollisionDrag(3, a.get(), b.get()));  // heavier
  b->mass = 1;
  EXPECT_FALSE(PxObject::allowCollisionDrag(3, a.get(), b.get()));  // equal is not heavier
  EXPECT_FALSE(PxObject::allowCollisionDrag(7, a.get(), b.get()));
}
