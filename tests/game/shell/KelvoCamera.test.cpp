// The game camera's time-based follow: the same scroll after the same game
// time at any frame rate, no bound on the rate, and the engine's scroll
// target rules (dead zone, lead) kept.
#include <gtest/gtest.h>

#include <cmath>

#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/PxSprite.h"
#include "pixie/math/PxRect.h"
#include "runtime/Reflect.h"
#include "source/backend/KelvoCamera.h"

using game::KelvoCamera;
using namespace pixie;

namespace {

rt::Ref<KelvoCamera> camera() {
  auto cam = rt::make<KelvoCamera>(0, 0, 200, 100, 1);
  cam->scroll->set(0, 0);
  return cam;
}

}  // namespace

TEST(KelvoCamera, FollowClosesTheSameFractionPerSecondAtAnyFrameRate) {
  // The remaining distance shrinks by e^(-rate) per second.
  for (int hz : {30, 60, 144}) {
    auto cam = camera();
    cam->target = rt::make<PxObject>(1000 + 100 - 5, 50 - 5, 10, 10);  // midpoint 1100, 50
    cam->set_followLerp(2.4);
    for (int f = 0; f < hz; ++f) cam->update(1.0 / hz);
    const double want = 1000 * (1 - std::exp(-2.4));  // scroll target x = 1100 - 100
    EXPECT_NEAR(cam->scroll->x, want, 1e-6) << hz;
  }
  // One 60 Hz frame at rate 2.4 closes 3.92 %; one 30 Hz frame 7.69 %.
  for (auto [dt, frac] : {std::pair{1.0 / 60, 0.0392}, std::pair{1.0 / 30, 0.0769}}) {
    auto cam = camera();
    cam->target = rt::make<PxObject>(1095, 45, 10, 10);
    cam->set_followLerp(2.4);
    cam->update(dt);
    EXPECT_NEAR(cam->scroll->x / 1000, frac, 0.0001);
  }
}

TEST(KelvoCamera, RateIsUnboundedAndZeroHolds) {
  auto cam = camera();
  rt::reflect::setProperty(rt::Value(cam), "followLerp", rt::Value(1000.0));
  EXPECT_DOUBLE_EQ(cam->followLerp, 1000);
  auto sprite = rt::make<PxSprite>(1095, 45);
  sprite->makeGraphic(10, 10);
  cam->target = sprite;
  cam->deadzone = PxRect::get(0, 0, 0, 0);
  cam->update(1.0 / 60);
  EXPECT_NEAR(cam->scroll->x, cam->_scrollTarget->x, 1e-4);  // all but snapped

  auto still = camera();
  still->target = sprite;
  still->deadzone = PxRect::get(0, 0, 0, 0);
  still->set_followLerp(0);
  sprite->x = 2000;
  still->update(1.0 / 60);
  EXPECT_EQ(still->scroll->x, 0);
  EXPECT_NE(still->_scrollTarget->x, 0);  // the target is still tracked
  ASSERT_TRUE(still->_lastTargetPosition);
  EXPECT_EQ(still->_lastTargetPosition->x, 2000);
  still->set_followLerp(5);
  still->updateFollowDelta();  // no elapsed: no move
  EXPECT_EQ(still->scroll->x, 0);
}

TEST(KelvoCamera, PlainObjectsGetNoLeadAndNoTargetMeansNoFollow) {
  auto cam = camera();
  cam->target = rt::make<PxObject>(500, 500, 10, 10);
  cam->deadzone = PxRect::get(0, 0, 0, 0);
  cam->followLead->set(3, 3);
  cam->update(0.1);
  EXPECT_FALSE(cam->_lastTargetPosition);

  auto idle = camera();
  idle->scroll->set(-50, 0);
  idle->setScrollBounds(0.0, 1000.0, 0.0, 1000.0);
  idle->update(0.1);
  EXPECT_EQ(idle->scroll->x, 0);  // the scroll bounds still apply
}
