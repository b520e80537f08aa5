// The mouse: buttons and wheel through the stage's events, movement, the
// window scale, leaving the window, focus, the cursor, record and playback,
// and the swipes of every button.
#include <functional>

#include "PointerRig.h"
#include "pixie/input/PxSwipe.h"
#include "pixie/input/mouse/GraphicCursor.h"
#include "prism/events/MouseEvent.h"
#include "runtime/fs/PathGate.h"

using namespace pointer_test;
using S = PxInputState;

TEST_F(Rig, ButtonsFollowTheStageEventsFrameByFrame) {
  // A click shorter than a frame (a touchpad tap) is kept: pressed in the
  // next frame, released in the one after.
  button(true);
  button(false);
  frame();
  EXPECT_TRUE(mouse->_leftButton->get_justPressed());
  EXPECT_FALSE(mouse->_leftButton->get_justReleased());
  frame();
  EXPECT_TRUE(mouse->_leftButton->get_justReleased());
  EXPECT_FALSE(mouse->_leftButton->get_justPressed());
  frame();
  EXPECT_EQ(mouse->_leftButton->current, S::RELEASED);

  game->ticks = 1234;
  button(true, 2);
  frame();
  EXPECT_TRUE(PxMouseButton::getByID(PxMouseButton::RIGHT)->get_justPressed());
  EXPECT_EQ(mouse->_rightButton->justPressedTimeInTicks, 1234);
  frame();
  EXPECT_EQ(mouse->_rightButton->current, S::PRESSED);
  EXPECT_EQ(PxMouseButton::getByID(7), nullptr);

  mouse->enabled = false;  // presses and releases are ignored
  button(true, 1);
  frame();
  EXPECT_EQ(mouse->_middleButton->current, S::RELEASED);
}

TEST_F(Rig, OnlyThePlayersOwnReleaseReadsAsThePlayers) {
  // What asks the player alone read a release a script wrote into the left
  // button (its press and release, its state, a playback, whose mouseUp
  // goes to the stage) as the player's click.
  PxMouseButton& left = *mouse->_leftButton;
  struct Case {
    const char* name;
    std::function<void()> release;
    bool player;
  };
  const Case cases[] = {
      {"the player's click", [&] { button(true); frame(); button(false); }, true},
      {"the player's tap", [&] { button(true); button(false); frame(); }, true},
      {"press and release", [&] { left.press(); frame(); left.release(); }, false},
      {"its state", [&] { left.last = S::PRESSED; left.current = S::JUST_RELEASED; }, false},
      {"a playback", [&] {
         left.press();
         frame();
         mouse->_lastLeftButtonState = S::PRESSED;
         mouse->playback(rt::make<MouseRecord>(0, 0, S::JUST_RELEASED, 0));
       }, false},
  };
  for (const Case& c : cases) {
    left.reset();
    frame();
    if (c.player) {
      c.release();
    } else {
      rt::PathGate::Script running(rt::PathGate::originOf("mods/some/scripts/click.lua"));
      c.release();
    }
    frame();
    EXPECT_TRUE(left.get_justReleased()) << c.name;
    EXPECT_EQ(left.releasedByPlayer(), c.player) << c.name;
    frame();
    EXPECT_FALSE(left.releasedByPlayer()) << c.name;  // one frame, as the release
  }
}

TEST_F(Rig, WheelLastsOneFrame) {
  prism::MouseEvent w(prism::MouseEvent::MOUSE_WHEEL, true, false, 0, 0, 3);
  stage().dispatchEvent(w);
  frame();
  EXPECT_EQ(mouse->wheel, 3);
  frame();
  EXPECT_EQ(mouse->wheel, 0);
  prism::MouseEvent w1(prism::MouseEvent::MOUSE_WHEEL, true, false, 0, 0, 1), w2(prism::MouseEvent::MOUSE_WHEEL, true, false, 0, 0, -2);
  stage().dispatchEvent(w1);
  stage().dispatchEvent(w2);
  frame();
  EXPECT_EQ(mouse->wheel, -2);  // the later event wins, nothing is summed
  mouse->enabled = false;
  stage().dispatchEvent(w);
  frame();
  EXPECT_EQ(mouse->wheel, 0);
}

TEST_F(Rig, MovementScrollAndScale) {
  move(100, 50);
  frame();
  EXPECT_EQ(mouse->x, 100);
  EXPECT_EQ(mouse->screenY, 50);
  frame();
  EXPECT_FALSE(mouse->get_justMoved());
  PxG::camera->scroll->set(30, -20);  // the world moves under a still pointer
  frame();
  EXPECT_TRUE(mouse->get_justMoved());
  EXPECT_EQ(mouse->get_deltaX(), 30);
  EXPECT_EQ(mouse->get_deltaY(), -20);
  EXPECT_EQ(mouse->get_deltaScreenX(), 0);
  EXPECT_EQ(mouse->get_deltaScreenY(), 0);

  PxG::camera->scroll->set(0, 0);
  windowScale(2);
  move(400, 300);
  frame();
  EXPECT_EQ(mouse->_globalScreenX, 200);
  EXPECT_EQ(mouse->_globalScreenY, 150);
  EXPECT_EQ(mouse->cursorContainer->x, 400);  // the cursor is drawn at window size
  EXPECT_EQ(mouse->cursorContainer->y, 300);
}

TEST_F(Rig, LeavingTheWindowReleasesRightAndMiddleOnly) {
  button(true, 0);
  button(true, 2);
  frame();
  stage().handleMouseLeave();
  frame();
  EXPECT_TRUE(mouse->_rightButton->get_justReleased());
  EXPECT_TRUE(mouse->_leftButton->get_pressed());
}

TEST_F(Rig, FocusAndCursorSwitches) {
  mouse->onGameStart();  // loads the built-in arrow
  ASSERT_TRUE(mouse->cursor);
  EXPECT_TRUE(mouse->cursor->bitmapData->as<GraphicCursor>());
  EXPECT_TRUE(mouse->cursorContainer->visible);
  EXPECT_FALSE(PxMouse::systemCursorVisible);

  button(true);
  frame();
  mouse->onFocusLost();
  EXPECT_FALSE(mouse->cursorContainer->visible);
  EXPECT_TRUE(PxMouse::systemCursorVisible);
  mouse->onFocus();
  EXPECT_TRUE(mouse->cursorContainer->visible);
  EXPECT_FALSE(PxMouse::systemCursorVisible);
  EXPECT_EQ(mouse->_leftButton->current, S::RELEASED);

  mouse->set_visible(false);
  mouse->onFocusLost();
  mouse->onFocus();
  EXPECT_FALSE(mouse->visible);
  EXPECT_FALSE(mouse->cursorContainer->visible);

  mouse->set_visible(true);
  mouse->set_useSystemCursor(true);
  EXPECT_TRUE(PxMouse::systemCursorVisible);
  EXPECT_FALSE(mouse->cursorContainer->visible);
  mouse->set_visible(false);  // hides the system cursor as well
  EXPECT_FALSE(PxMouse::systemCursorVisible);
}

TEST_F(Rig, LoadAndUnloadCursorImages) {
  auto bd = rt::make<prism::BitmapData>(16, 16);
  mouse->load(rt::Value(bd), 2, -8, -8);
  EXPECT_EQ(mouse->cursor->bitmapData, bd);
  EXPECT_EQ(mouse->cursor->scaleX, 2);
  EXPECT_EQ(mouse->cursor->x, -8);
  EXPECT_TRUE(mouse->cursorContainer->contains(mouse->cursor.get()));
  auto first = mouse->cursor;
  mouse->unload();  // container visible: back to the arrow
  EXPECT_FALSE(mouse->cursorContainer->contains(first.get()));
  EXPECT_TRUE(mouse->cursor->bitmapData->as<GraphicCursor>());
  mouse->cursorContainer->visible = false;
  mouse->unload();
  EXPECT_FALSE(mouse->cursor);
  mouse->load(rt::Value("no/such/cursor.png"));  // reported, not thrown
  EXPECT_FALSE(mouse->cursor->bitmapData);
  mouse->load(rt::Value(&GraphicCursor::staticClass()));
  EXPECT_TRUE(mouse->cursor->bitmapData->as<GraphicCursor>());
}

TEST(GraphicCursor, ArrowWithItsTipAtTheOrigin) {
  GraphicCursor c;
  EXPECT_EQ(c.get_width(), 24);
  EXPECT_EQ(c.get_height(), 32);
  EXPECT_EQ(c.getPixel32(0, 0), GraphicCursor::OUTLINE);
  EXPECT_EQ(c.getPixel32(23, 0) >> 24, 0u);  // transparent beside the arrow
  EXPECT_EQ(c.getPixel32(4, 12), GraphicCursor::BODY);
  EXPECT_EQ(c.getPixel32(1, 10), GraphicCursor::HIGHLIGHT);
}

TEST_F(Rig, RecordAndPlayback) {
  move(20, 30);
  button(true);
  frame();
  rt::Ref<MouseRecord> r = mouse->record();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->x, 20);
  EXPECT_EQ(r->y, 30);
  EXPECT_EQ(r->button, S::JUST_PRESSED);
  EXPECT_FALSE(mouse->record());  // nothing changed since

  int ups = 0;
  auto l = stage().on(prism::MouseEvent::MOUSE_UP, [&](prism::Event&) { ++ups; });
  mouse->playback(rt::make<MouseRecord>(5, 6, S::PRESSED, 0));
  EXPECT_EQ(ups, 0);
  mouse->playback(rt::make<MouseRecord>(7, 8, S::RELEASED, 2));
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(mouse->_leftButton->current, S::RELEASED);
  EXPECT_EQ(mouse->wheel, 2);
  EXPECT_EQ(mouse->x, 7);
  EXPECT_EQ(mouse->_lastX, 20);  // playback leaves what record stored
  stage().removeEventListener(prism::MouseEvent::MOUSE_UP, l);
}

TEST_F(Rig, EachReleaseAddsASwipeOfItsButton) {
  move(10, 10);
  game->ticks = 100;
  for (int b : {0, 1, 2}) button(true, b);
  frame();
  move(40, 50);
  game->ticks = 600;
  for (int b : {0, 1, 2}) button(false, b);
  frame();
  ASSERT_EQ(PxG::swipes->size(), 3u);
  int32_t ids[] = {-1, -2, -3};
  for (size_t i = 0; i < 3; ++i) {
    auto* s = PxG::swipes->get(i).asObject()->as<PxSwipe>();
    EXPECT_EQ(s->ID, ids[i]);
    EXPECT_EQ(s->get_distance(), 50);
    EXPECT_EQ(s->get_duration(), 0.5);
  }
  EXPECT_EQ(PxG::swipes->get(0).asObject()->as<PxSwipe>()->startPosition.ptr(), mouse->_leftButton->justPressedPosition.ptr());
}
