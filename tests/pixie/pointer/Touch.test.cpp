// Touch points: the lifecycle over frames, pooling, swipes, focus loss and the queries.
#include "PointerRig.h"
#include "pixie/input/PxSwipe.h"
#include "runtime/Reflect.h"

using namespace pointer_test;
using S = PxInputState;
using prism::TouchEvent;

TEST_F(Rig, ATouchOverFrames) {
  game->ticks = 40;
  touch(TouchEvent::TOUCH_BEGIN, 5, 100.7, 50.2);
  frame();
  PxTouch* t = touches->getByID(5);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->state(), S::JUST_PRESSED);
  EXPECT_EQ(t->x, 100);
  EXPECT_EQ(t->pressure, 0.5);
  EXPECT_EQ(t->justPressedTimeInTicks, 40);
  touch(TouchEvent::TOUCH_MOVE, 5, 130, 90);
  touch(TouchEvent::TOUCH_MOVE, 9, 1, 1);  // not active: ignored
  frame();
  EXPECT_EQ(t->state(), S::PRESSED);
  EXPECT_EQ(t->screenX, 130);
  game->ticks = 540;
  touch(TouchEvent::TOUCH_END, 5, 0, 0);  // the end event does not move the touch
  frame();
  EXPECT_TRUE(t->get_justReleased());
  ASSERT_EQ(PxG::swipes->size(), 1u);
  auto* s = PxG::swipes->get(0).asObject()->as<PxSwipe>();
  EXPECT_EQ(s->ID, 5);
  EXPECT_EQ(s->get_distance(), 50);
  EXPECT_EQ(s->get_duration(), 0.5);
  frame();
  EXPECT_EQ(touches->list.size(), 1u);  // released, still listed
  frame();
  EXPECT_TRUE(touches->list.empty());  // pooled in the third update
  EXPECT_EQ(touches->_inactiveTouches.size(), 1u);
  EXPECT_EQ(touches->getByID(5), nullptr);
  EXPECT_EQ(touches->getFirst(), nullptr);
}

TEST_F(Rig, ATapBetweenTwoUpdatesStillMakesASwipe) {
  game->ticks = 2000;
  touch(TouchEvent::TOUCH_BEGIN, 1, 10, 10);
  touch(TouchEvent::TOUCH_END, 1, 10, 10);
  frame();
  PxTouch* t = touches->getByID(1);
  EXPECT_FALSE(t->get_pressed());
  ASSERT_EQ(PxG::swipes->size(), 1u);
  auto* s = PxG::swipes->get(0).asObject()->as<PxSwipe>();
  EXPECT_EQ(s->startPosition->x, 0);  // a new touch object: nothing recorded yet
  EXPECT_EQ(s->_startTimeInTicks, -1);
  EXPECT_DOUBLE_EQ(s->get_duration(), 2.001);
}

TEST_F(Rig, PoolingIsLastInFirstOut) {
  for (int id : {1, 2}) touch(TouchEvent::TOUCH_BEGIN, id, 10.0 * id, 0);
  frame();
  PxTouch* one = touches->getByID(1);
  PxTouch* two = touches->getByID(2);
  for (int id : {1, 2}) touch(TouchEvent::TOUCH_END, id, 0, 0);
  frame();
  // Swipes are added from the last touch of the list to the first.
  ASSERT_EQ(PxG::swipes->size(), 2u);
  EXPECT_EQ(PxG::swipes->get(0).asObject()->as<PxSwipe>()->ID, 2);
  frame();
  frame();
  ASSERT_EQ(touches->_inactiveTouches.size(), 2u);
  EXPECT_EQ(touches->_inactiveTouches.back().get(), one);  // walked from the end: touch 1 pooled last
  touch(TouchEvent::TOUCH_BEGIN, 7, 0, 0);
  EXPECT_EQ(touches->getByID(7), one);
  touch(TouchEvent::TOUCH_BEGIN, 8, 0, 0);
  EXPECT_EQ(touches->getByID(8), two);
  EXPECT_EQ(touches->getByID(8)->state(), S::JUST_PRESSED);  // recycled touches start released
}

TEST_F(Rig, FocusLossPoolsEveryTouch) {
  for (int id = 0; id < 12; ++id) touch(TouchEvent::TOUCH_BEGIN, id, id, id);  // more than any device reports
  frame();
  EXPECT_EQ(touches->list.size(), 12u);
  auto started = touches->justStarted();
  EXPECT_EQ(started->size(), 12u);
  // A given array is the one filled, emptied first: by name too.
  rt::Ref<rt::Array> reuse = rt::list({rt::Value(rt::make<PxTouch>())}).asArray();
  EXPECT_EQ(touches->justReleased(reuse).get(), reuse.get());
  EXPECT_EQ(reuse->size(), 0u);
  rt::Value given[] = {rt::Value(reuse)};
  const rt::Value viaName = rt::reflect::callMethod(rt::Value(touches), "justStarted", given);
  EXPECT_EQ(viaName.asArray(), reuse.get());
  EXPECT_EQ(reuse->size(), 12u);
  // The touch list read by name is the manager's own.
  EXPECT_EQ(rt::Value(touches).get("list").asArray(), touches->list.array().get());
  touches->onFocusLost();
  EXPECT_TRUE(touches->list.empty());
  EXPECT_EQ(touches->_inactiveTouches.size(), 12u);
  touch(TouchEvent::TOUCH_MOVE, 3, 50, 50);  // the held finger is not seen again
  frame();
  EXPECT_TRUE(touches->list.empty());
  EXPECT_TRUE(PxG::swipes->items.empty());
}
