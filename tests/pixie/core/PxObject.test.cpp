// The positioned object: defaults, motion integration, screen positions,
// overlap tests and the small property rules.
#include <gtest/gtest.h>

#include <cmath>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxRect.h"
#include "pixie/path/PxPath.h"
#include "runtime/Reflect.h"

using namespace pixie;

namespace {

struct WithCamera : ::testing::Test {
  rt::Ref<PxCamera> saved = PxG::camera;
  int32_t w = PxG::width, h = PxG::height;
  void SetUp() override {
    PxG::width = 1280;
    PxG::height = 720;
    PxG::camera = rt::make<PxCamera>(0, 0, 1280, 720);
  }
  void TearDown() override {
    PxG::camera = saved;
    PxG::width = w;
    PxG::height = h;
  }
};

}  // namespace

TEST(PxObject, DefaultsOfANewObject) {
  auto o = rt::make<PxObject>(10, 20, 30, 40);
  EXPECT_EQ(o->last->x, 10);
  EXPECT_EQ(o->last->y, 20);
  EXPECT_EQ(o->scrollFactor->x, 1);
  EXPECT_EQ(o->scrollFactor->y, 1);
  EXPECT_EQ(o->maxVelocity->x, 10000);
  EXPECT_EQ(o->maxVelocity->y, 10000);
  EXPECT_EQ(o->mass, 1);
  EXPECT_EQ(o->health, 1);
  EXPECT_EQ(o->allowCollisions, 0x1111);
  EXPECT_EQ(o->collisionXDrag, 2);
  EXPECT_EQ(o->collisionYDrag, 0);
  EXPECT_TRUE(o->moves);
  EXPECT_TRUE(o->get_solid());
  EXPECT_EQ(o->pixieType, 1);
  EXPECT_FALSE(o->pixelPerfectRender.has_value());
}

TEST(PxObject, MotionIntegratesWithTheMeanVelocity) {
  struct Case {
    double velocity, acceleration, elapsed, expectX, expectVelocity;
  };
  for (const Case& c : {Case{100, 0, 0.5, 50, 100}, Case{0, 100, 1, 50, 100}, Case{-20, 0, 1, -20, -20}}) {
    auto o = rt::make<PxObject>();
    o->velocity->x = c.velocity;
    o->acceleration->x = c.acceleration;
    o->update(c.elapsed);
    EXPECT_DOUBLE_EQ(o->x, c.expectX) << c.velocity << " " << c.acceleration;
    EXPECT_DOUBLE_EQ(o->velocity->x, c.expectVelocity);
  }
  // Angle first, with the same half-step rule.
  auto spin = rt::make<PxObject>();
  spin->angularAcceleration = 90;
  spin->update(1);
  EXPECT_DOUBLE_EQ(spin->angle, 45);
  EXPECT_DOUBLE_EQ(spin->angularVelocity, 90);
}

TEST(PxObject, ARestingObjectMovesOnlyWhereTheStepWouldStartIt) {
  // A drag keeps a resting object at rest, unless the drag or the step is
  // negative: then it pushes the object off, on that axis alone. An
  // infinite step takes the object to no number.
  struct Case {
    int axis;  // 0 x, 1 y, 2 angle
    double drag, elapsed, expectPlace, expectVelocity;
  };
  const double nan = std::nan("");
  for (const Case& c : {Case{0, 10, 1, 0, 0}, Case{0, -10, 1, 5, 10}, Case{1, 10, -1, -5, 10}, Case{2, -10, 1, 5, 10},
                        Case{0, 0, INFINITY, nan, 0}}) {
    auto o = rt::make<PxObject>();
    if (c.axis == 0) o->drag->x = c.drag;
    if (c.axis == 1) o->drag->y = c.drag;
    if (c.axis == 2) o->angularDrag = c.drag;
    o->update(c.elapsed);
    const double place[] = {o->x, o->y, o->angle}, velocity[] = {o->velocity->x, o->velocity->y, o->angularVelocity};
    for (int a = 0; a < 3; ++a) {
      const double want = a == c.axis ? c.expectPlace : (std::isnan(c.expectPlace) ? nan : 0);
      if (std::isnan(want)) EXPECT_TRUE(std::isnan(place[a])) << c.axis << " " << c.drag << " axis " << a;
      else EXPECT_DOUBLE_EQ(place[a], want) << c.axis << " " << c.drag << " axis " << a;
      EXPECT_DOUBLE_EQ(velocity[a], a == c.axis ? c.expectVelocity : 0) << c.axis << " " << c.drag << " axis " << a;
    }
  }
}

TEST(PxObject, AnySpeedButZeroTakesTheStep) {
  // The least speed there is, or a NaN, on any one of the six still moves
  // the object on its axis; a zero of either sign leaves it where it was.
  enum Field { VX, AX, VY, AY, VA, AA };
  const double nan = std::nan("");
  for (Field f : {VX, AX, VY, AY, VA, AA}) {
    for (const double speed : {5e-324, nan, -0.0}) {
      auto o = rt::make<PxObject>();
      double* field[] = {&o->velocity->x, &o->acceleration->x, &o->velocity->y, &o->acceleration->y,
                         &o->angularVelocity, &o->angularAcceleration};
      *field[f] = speed;
      o->update(1e300);
      const double place = f <= AX ? o->x : f <= AY ? o->y : o->angle;
      if (speed == 0) EXPECT_EQ(place, 0) << f;
      else EXPECT_TRUE(place != 0) << f << " " << speed;  // a NaN compares unequal too
    }
  }
}

TEST(PxObject, UpdateWithoutMovesStillShiftsLastAndTouching) {
  auto o = rt::make<PxObject>(5, 6);
  o->moves = false;
  o->velocity->x = 100;
  o->set_x(7);
  o->touching = PxObject::FLOOR;
  o->update(1);
  EXPECT_EQ(o->x, 7);
  EXPECT_EQ(o->last->x, 7);
  EXPECT_EQ(o->wasTouching, PxObject::FLOOR);
  EXPECT_EQ(o->touching, PxObject::NONE);
}

TEST_F(WithCamera, ScreenPositionRoundsBeforeTheScroll) {
  auto o = rt::make<PxObject>(10.7, 3);
  o->pixelPerfectPosition = true;
  PxG::camera->scroll->set(0.5, 0);
  PxPoint p = o->getScreenPosition();
  EXPECT_DOUBLE_EQ(p->x, 9.5);
  p->put();

  auto fixed = rt::make<PxObject>(40, 50);
  fixed->scrollFactor->set(0, 0);
  PxG::camera->scroll->set(300, -200);
  PxPoint q = fixed->getScreenPosition();
  EXPECT_EQ(q->x, 40);
  EXPECT_EQ(q->y, 50);
  q->put();
}

TEST_F(WithCamera, OnScreenUsesStrictViewMargins) {
  auto o = rt::make<PxObject>(-10, 0, 10, 10);
  EXPECT_FALSE(o->isOnScreen());  // right edge exactly on the left margin
  o->set_x(-9.5);
  EXPECT_TRUE(o->isOnScreen());
  o->set_x(1280);
  EXPECT_FALSE(o->isOnScreen());
}

TEST_F(WithCamera, EdgesDoNotOverlapAndPointsAreHalfOpen) {
  auto a = rt::make<PxObject>(0, 0, 10, 10);
  auto b = rt::make<PxObject>(10, 0, 10, 10);
  EXPECT_FALSE(a->overlaps(b.get()));
  EXPECT_FALSE(b->overlaps(a.get()));
  EXPECT_TRUE(a->overlapsAt(1, 0, b.get()));
  PxPoint pt = PxPoint::get(10, 5);
  EXPECT_FALSE(a->overlapsPoint(pt));
  EXPECT_TRUE(b->overlapsPoint(pt));
  pt->put();

  // Screen space: each object with its own scroll factor.
  b->set_x(5);
  b->scrollFactor->set(0, 0);
  PxG::camera->scroll->set(100, 0);
  EXPECT_TRUE(a->overlaps(b.get()));
  EXPECT_FALSE(a->overlaps(b.get(), true));
  // A negative size stores unchanged and overlaps nothing.
  b->scrollFactor->set(1, 1);
  b->set_width(-10);
  EXPECT_FALSE(a->overlaps(b.get()));
}

TEST(PxObject, GroupOverlapTestsMembersWhateverTheirFlags) {
  auto o = rt::make<PxObject>(0, 0, 10, 10);
  auto group = rt::make<PxTypedGroup>();
  EXPECT_FALSE(o->overlaps(group.get()));
  auto dead = rt::make<PxObject>(2, 2, 4, 4);
  dead->kill();
  group->add(dead);
  EXPECT_TRUE(o->overlaps(group.get()));
  // Nested groups recurse; empty slots are skipped.
  auto outer = rt::make<PxTypedGroup>();
  outer->add(rt::make<PxObject>(50, 50, 1, 1));
  outer->add(group);
  outer->remove(outer->members[0]);
  EXPECT_TRUE(o->overlaps(outer.get()));
}

TEST(PxObject, PropertyRules) {
  auto o = rt::make<PxObject>();
  o->set_allowCollisions(PxObject::LEFT);
  o->set_solid(false);
  EXPECT_EQ(o->allowCollisions, 0);
  o->set_solid(true);
  EXPECT_EQ(o->allowCollisions, 0x1111);  // not the earlier value

  o->set_collisonXDrag(false);
  EXPECT_EQ(o->collisionXDrag, 0);
  o->set_collisonXDrag(true);
  EXPECT_EQ(o->collisionXDrag, 2);
  for (int32_t mode : {1, 3}) {
    o->collisionXDrag = mode;
    EXPECT_FALSE(o->get_collisonXDrag());
  }
  // Through the by-name door the misspelt name is the property.
  rt::reflect::setProperty(rt::Value(o), "collisonXDrag", rt::Value(true));
  EXPECT_EQ(o->collisionXDrag, 2);
}

TEST(PxObject, ScreenCenterByAxes) {
  int32_t w = PxG::width, h = PxG::height;
  PxG::width = 1280;
  PxG::height = 720;
  auto o = rt::make<PxObject>(1, 2, 100, 50);
  o->screenCenter(0x10);
  EXPECT_EQ(o->x, 1);
  EXPECT_EQ(o->y, 335);
  o->screenCenter();
  EXPECT_EQ(o->x, 590);
  o->set_x(7);
  o->screenCenter(0x111);  // not one of the three axis values
  EXPECT_EQ(o->x, 7);
  PxG::width = w;
  PxG::height = h;
}

TEST(PxObject, ResetStopsAndRevives) {
  auto o = rt::make<PxObject>(1, 1);
  o->velocity->set(30, 40);
  o->acceleration->set(1, 2);
  o->touching = o->wasTouching = PxObject::ANY;
  o->kill();
  o->reset(5, 6);
  EXPECT_EQ(o->x, 5);
  EXPECT_EQ(o->last->x, 5);
  EXPECT_EQ(o->last->y, 6);
  EXPECT_EQ(o->velocity->x, 0);
  EXPECT_EQ(o->velocity->y, 0);
  EXPECT_EQ(o->acceleration->y, 2);
  EXPECT_EQ(o->touching, 0);
  EXPECT_EQ(o->wasTouching, 0);
  EXPECT_TRUE(o->alive && o->exists);
}

TEST(PxObject, PathFollowsItsLatestObject) {
  auto path = rt::make<PxPath>();
  auto a = rt::make<PxObject>(), b = rt::make<PxObject>();
  a->set_path(path);
  EXPECT_EQ(path->object, a.get());
  a->set_path(path);  // the same path: nothing changes
  EXPECT_EQ(path->object, a.get());
  b->set_path(path);
  EXPECT_EQ(path->object, b.get());
  EXPECT_EQ(a->path, path);  // until a sets its own
  a->set_path(nullptr);
  EXPECT_EQ(path->object, nullptr);
  b->set_path(nullptr);
}

TEST(PxObject, DestroyReturnsItsPointsAndTextFormListsSixPairs) {
  auto o = rt::make<PxObject>(1.23456, 2, 3, 4);
  EXPECT_EQ(o->toString().rfind("(x: 1.235 | y: 2 | w: 3 | h: 4 | visible: true | velocity: ", 0), 0u)
      << o->toString();
  o->destroy();
  EXPECT_FALSE(o->exists);
  EXPECT_EQ(o->velocity, nullptr);
  EXPECT_EQ(o->_rect, nullptr);
}

// Destroyed rather than killed, an object has given its points back: a
// revive, a reset or `exists` set by name leaves it gone, so its group
// neither moves nor draws it, and the group's recycle makes a new one.
TEST(PxObject, ADestroyedObjectStaysGone) {
  auto group = rt::make<PxTypedGroup>();
  auto o = rt::make<PxObject>(1, 2, 3, 4);
  group->add(o);
  o->destroy();
  o->revive();
  o->reset(5, 6);
  rt::reflect::setProperty(rt::Value(o), "exists", rt::Value(true));
  EXPECT_FALSE(o->exists);
  EXPECT_DOUBLE_EQ(o->x, 1);
  group->update(0.016);
  group->draw();
  PxTypedGroup::Member again = group->recycle(rt::Value(&PxObject::staticClass()));
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, o);
  EXPECT_TRUE(again->exists);
}
