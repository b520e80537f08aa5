// Distances, angles and velocity helpers towards the mouse and touches: the
// angle starts at the object's screen position, the distance at its world
// reference point, and both end at the pointer's screen position.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/input/touch/PxTouch.h"
#include "pixie/math/PxAngle.h"
#include "pixie/math/PxMath.h"
#include "pixie/math/PxRect.h"
#include "pixie/math/PxVelocity.h"
#include "pixie/system/scaleModes/BaseScaleMode.h"
#include "runtime/Reflect.h"

using namespace pixie;

namespace {
constexpr double kPi = std::numbers::pi;

// A main camera scrolled by (100, 50), the window at scale 1, the mouse on
// no stage and one touch; a pointer at global (gx, gy) is on screen at
// (gx, gy) and in the world at (gx + 100, gy + 50).
struct PointerGeometry : ::testing::Test {
  rt::Ref<PxMouse> mouse;
  rt::Ref<PxTouch> touch;
  rt::Ref<PxCamera> savedCamera = PxG::camera;
  rt::Ref<BaseScaleMode> savedScale = PxG::scaleMode;

  void SetUp() override {
    PxG::camera = rt::make<PxCamera>(0, 0, 640, 480, 1);
    PxG::camera->scroll->set(100, 50);
    PxG::scaleMode = rt::make<BaseScaleMode>();
    PxG::scaleMode->scale->set(1, 1);
    PxG::scaleMode->scaleX = PxG::scaleMode->scaleY = 1;
    mouse = rt::make<PxMouse>(rt::Ref<prism::Sprite>());
    PxG::mouse = mouse;
    touch = rt::make<PxTouch>(0, 0, 7, 0.5);
  }
  void TearDown() override {
    mouse->destroy();
    touch->destroy();
    PxG::mouse = nullptr;
    PxG::camera = savedCamera;
    PxG::scaleMode = savedScale;
  }
  static void at(PxPointer& p, int32_t gx, int32_t gy) { p.setGlobalScreenPositionUnsafe(gx, gy); }
  static rt::Ref<PxSprite> sprite(double x, double y, double ox = 0, double oy = 0) {
    auto s = rt::make<PxSprite>(x, y);
    s->origin->set(ox, oy);
    return s;
  }
};
}  // namespace

TEST_F(PointerGeometry, DistancesReachThePointersScreenPosition) {
  at(*mouse, 30, 40);
  ASSERT_EQ(mouse->x, 130);  // the world position is not what is measured
  auto s = sprite(0.5, 0);
  EXPECT_EQ(PxMath::distanceToMouse(s.get()), 49);  // 49.7 truncated
  auto whole = sprite(0, 0);
  EXPECT_EQ(PxMath::distanceToMouse(whole.get()), 50);
  EXPECT_FALSE(PxMath::isDistanceToMouseWithin(whole.get(), 50));
  EXPECT_TRUE(PxMath::isDistanceToMouseWithin(whole.get(), 50, true));
  auto withOrigin = sprite(-3, -4, 3, 4);  // the reference point is the sprite's origin
  EXPECT_EQ(PxMath::distanceToMouse(withOrigin.get()), 50);

  at(*touch, 6, 8);
  EXPECT_EQ(PxMath::distanceToTouch(whole.get(), touch.get()), 10);
  EXPECT_FALSE(PxMath::isDistanceToTouchWithin(whole.get(), touch.get(), 10));
  EXPECT_TRUE(PxMath::isDistanceToTouchWithin(whole.get(), touch.get(), 10, true));
  EXPECT_THROW(PxMath::distanceToTouch(whole.get(), nullptr), rt::NullReference);
  EXPECT_THROW(PxMath::distanceToTouch(nullptr, touch.get()), rt::NullReference);
  PxG::mouse = nullptr;
  EXPECT_THROW(PxMath::distanceToMouse(whole.get()), rt::NullReference);
}

TEST_F(PointerGeometry, MouseInRectangleInWorldOrScreenSpace) {
  at(*mouse, 30, 40);
  EXPECT_TRUE(PxMath::mouseInPxRect(true, nullptr));
  auto worldRect = rt::make<PxRect>(120, 80, 10, 10);  // edges inclusive: 130, 90 is in
  auto screenRect = rt::make<PxRect>(25, 35, 5, 5);
  EXPECT_TRUE(PxMath::mouseInPxRect(true, worldRect.get()));
  EXPECT_FALSE(PxMath::mouseInPxRect(false, worldRect.get()));
  EXPECT_TRUE(PxMath::mouseInPxRect(false, screenRect.get()));
  EXPECT_FALSE(PxMath::mouseInPxRect(true, screenRect.get()));
  auto weak = PxRect::weak(25, 35, 5, 5);
  EXPECT_TRUE(PxMath::mouseInPxRect(false, weak.get()));
  EXPECT_FALSE(weak->_inPool);  // a containment test does not release its rectangle
  weak->put();
}

TEST_F(PointerGeometry, AnglesStartAtTheObjectsScreenPosition) {
  at(*mouse, 0, 40);
  // World (10, 40) is on screen at (-90, -10); the origin plays no part.
  auto s = sprite(10, 40, 5, 5);
  EXPECT_DOUBLE_EQ(PxAngle::angleBetweenMouse(s.get()), std::atan2(50, 90));
  s->scrollFactor->set(0, 0);  // fixed on screen at (10, 40): the mouse is straight left
  EXPECT_EQ(PxAngle::radiansBetweenMouse(s.get()), kPi);
  EXPECT_EQ(PxAngle::degreesBetweenMouse(s.get()), 180);
  EXPECT_EQ(PxAngle::angleBetweenMouse(nullptr, true), 0);

  at(*touch, 10, 60);
  EXPECT_EQ(PxAngle::degreesBetweenTouch(s.get(), touch.get()), 90);
  EXPECT_EQ(PxAngle::angleBetweenTouch(s.get(), touch.get()), kPi / 2);
  EXPECT_THROW(PxAngle::angleBetweenTouch(nullptr, touch.get()), rt::NullReference);
  EXPECT_THROW(PxAngle::angleBetweenTouch(s.get(), nullptr), rt::NullReference);

  // The screen position taken from the pool goes back to it, also when the mouse is missing.
  PxPoint::get()->put();  // at least one point waits in the pool
  int32_t pooled = PxBasePoint::pool().length();
  PxAngle::angleBetweenMouse(s.get());
  EXPECT_EQ(PxBasePoint::pool().length(), pooled);
  PxG::mouse = nullptr;
  EXPECT_THROW(PxAngle::angleBetweenMouse(s.get()), rt::NullReference);
  EXPECT_EQ(PxBasePoint::pool().length(), pooled);
}

TEST_F(PointerGeometry, MoveAndAccelerateTowardsPointers) {
  // World (100, 50) is on screen at (0, 0); the mouse is 40 below on screen.
  auto s = sprite(100, 50);
  at(*mouse, 0, 40);
  PxVelocity::moveTowardsMouse(s.get());
  EXPECT_EQ(s->velocity->x, std::cos(kPi / 2) * 60);
  EXPECT_EQ(s->velocity->y, 60);
  // With a time limit the distance runs from the world reference point (100, 50)
  // to the screen position (0, 40): 100.5, so 100 px in 0.5 s.
  PxVelocity::moveTowardsMouse(s.get(), 60, 500);
  EXPECT_EQ(s->velocity->y, 200);
  EXPECT_THROW(PxVelocity::moveTowardsMouse(nullptr), rt::NullReference);

  at(*touch, 40, 0);  // straight right on screen
  PxVelocity::moveTowardsTouch(s.get(), touch.get(), 25);
  EXPECT_EQ(s->velocity->x, 25);
  EXPECT_EQ(s->velocity->y, 0);
  PxVelocity::moveTowardsTouch(s.get(), touch.get(), 25, 1000);  // 78.1 px from (100, 50) to (40, 0) in 1 s
  EXPECT_EQ(s->velocity->x, 78);

  s->velocity->set(9, 9);
  PxVelocity::accelerateTowardsMouse(s.get(), 10, 100);
  EXPECT_EQ(s->velocity->x, 0);  // reset
  EXPECT_EQ(s->velocity->y, 0);
  EXPECT_NEAR(s->acceleration->x, 0, 1e-12);
  EXPECT_EQ(s->acceleration->y, 10);
  EXPECT_EQ(s->maxVelocity->y, 100);
  PxVelocity::accelerateTowardsTouch(s.get(), touch.get(), 10, -100);
  EXPECT_EQ(s->acceleration->x, 10);
  EXPECT_EQ(s->maxVelocity->x, 100);  // never negative
  EXPECT_THROW(PxVelocity::accelerateTowardsMouse(nullptr, 1, 1), rt::NullReference);
  EXPECT_THROW(PxVelocity::accelerateTowardsTouch(s.get(), nullptr, 1, 1), rt::NullReference);
}

TEST_F(PointerGeometry, ReachableByName) {
  at(*mouse, 0, 40);
  rt::Value math(&PxMath::staticClass()), angle(&PxAngle::staticClass()), velocity(&PxVelocity::staticClass());
  EXPECT_TRUE(rt::reflect::callMethod(math, "mouseInPxRect", {}).asBool());  // no rectangle
  auto s = sprite(100, 50);
  rt::Value one[] = {rt::Value(s)};
  EXPECT_EQ(rt::reflect::callMethod(math, "distanceToMouse", one).asInt(), 100);
  EXPECT_EQ(rt::reflect::callMethod(angle, "degreesBetweenMouse", one).toFloat(), 90);
  rt::Value noObject[] = {rt::Value()};
  EXPECT_EQ(rt::reflect::callMethod(angle, "angleBetweenMouse", noObject).toFloat(), 0);
  rt::reflect::callMethod(velocity, "moveTowardsMouse", one);  // default speed 60
  EXPECT_EQ(s->velocity->y, 60);
  rt::Value withTouch[] = {rt::Value(s), rt::Value(touch), rt::Value(20.0)};
  at(*touch, 0, 40);
  EXPECT_FALSE(rt::reflect::callMethod(math, "isDistanceToTouchWithin", withTouch).asBool());  // 100.5 > 20
  rt::reflect::callMethod(velocity, "moveTowardsTouch", withTouch);
  EXPECT_EQ(s->velocity->y, 20);
}
