// What a long session does to memory: thousands of state switches in one
// game, and several games set up and shut down in one process, must leave the
// heap where it was once the pools have grown.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxSprite.h"
#include "pixie/PxState.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/InputFrontEnd.h"
#include "pixie/text/PxText.h"
#include "prism/Lib.h"
#include "prism/display/BitmapData.h"
#include "prism/display/Stage.h"
#include "runtime/ClassBuilder.h"
#include "support/MemoryInUse.h"

using namespace pixie;
using pxtest::heapInUse;

namespace {

// A state with what a menu has: sprites with graphics, a text, a camera of its own.
class BusyState : public PxState {
  RT_CLASS(BusyState, PxState)
 public:
  void create() override {
    for (int i = 0; i < 8; ++i) {
      auto s = rt::make<PxSprite>(i * 10.0, 5.0);
      s->makeGraphic(16, 16, int32_t(0xFF00FF00u + uint32_t(i)));
      add(s);
    }
    add(rt::make<PxText>(0, 0, 100, std::string("score 0"), 12));
    auto cam = rt::make<PxCamera>(0, 0, 160, 120);
    PxG::cameras->add(cam, false);
  }
};

// A busy state that counts its live instances.
class CountedState : public BusyState {
  RT_CLASS(CountedState, BusyState)
 public:
  static inline int alive = 0;
  CountedState() { ++alive; }
  ~CountedState() override { --alive; }
};

struct Lifetime : ::testing::Test {
  int32_t now = 1000;
  rt::Ref<PxGame> game;

  void startGame() {
    keel::WindowAttributes attrs;
    attrs.width = 320;
    attrs.height = 240;
    attrs.hidden = true;
    prism::Lib::init(attrs);
    game = rt::make<PxGame>(320, 240, InitialState(rt::Value(&BusyState::staticClass())), 60, 60, true);
    game->getTimer = [this] { return now; };
    prism::Lib::current()->addChild(game);
    frames(2);
  }
  void stopGame() {
    prism::Lib::shutdown();
    if (game && game->_state) game->_state->destroy();
    game = nullptr;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      now += 17;
      game->onEnterFrame(nullptr);
    }
  }
  void switches(int n) {
    for (int i = 0; i < n; ++i) {
      PxG::switchState(NextState::fromClass(&BusyState::staticClass()));
      frames(2);
    }
  }
};

}  // namespace

RT_REFLECT(BusyState, "tests.BusyState") { c.constructor<>(); }
RT_REFLECT(CountedState, "tests.CountedState") { c.constructor<>(); }

TEST_F(Lifetime, StateSwitchesDoNotGrowTheHeap) {
  startGame();
  switches(250);  // the pools and caches (the GL driver's too) grow to their working size
  const size_t before = heapInUse();
  switches(300);
  const size_t after = heapInUse();
  stopGame();
  // Under 32 bytes a switch: a leak of even one small object per switch shows,
  // while the heap's own noise (a few kilobytes) does not.
  EXPECT_LT(after, before + 32 * 300) << "grew by " << (after - before) << " bytes over 300 switches";
}

TEST_F(Lifetime, GamesSetUpAgainInOneProcessDoNotGrowTheHeap) {
  for (int i = 0; i < 4; ++i) {
    startGame();
    switches(3);
    stopGame();
  }
  const size_t before = heapInUse();
  for (int i = 0; i < 6; ++i) {
    startGame();
    switches(3);
    stopGame();
  }
  const size_t after = heapInUse();
  // A game left behind holds far more than this (its cameras' bitmaps alone).
  EXPECT_LT(after, before + 64 * 1024) << "grew by " << (after - before) << " bytes over 6 games";
}

// A program's end drops its game as it stands: the state it was switched to
// as an instance (as menus are opened) and clicked on is not destroyed first,
// yet must go with the game, and the mouse it was clicked with must be held by
// nothing but the engine's registries once it is destroyed. The exit-time leak check finds either left.
TEST_F(Lifetime, AClickedStateSwitchedToAsAnInstanceGoesWithTheGame) {
  startGame();
  PxG::switchState(NextState::fromState(rt::make<CountedState>()));
  frames(2);
  ASSERT_TRUE(game->_state->as<CountedState>());
  ASSERT_EQ(CountedState::alive, 1);
  prism::Stage& stage = *prism::Lib::stage();
  stage.handleMouseButton(true, 20, 20, 0);
  frames(1);
  ASSERT_TRUE(PxG::mouse && PxG::mouse->_leftButton->get_pressed());
  stage.handleMouseButton(false, 20, 20, 0);
  frames(1);
  ASSERT_TRUE(PxG::mouse->_leftButton->get_justReleased());

  rt::Ref<PxMouse> mouse = PxG::mouse;
  prism::Lib::shutdown();
  game = nullptr;
  EXPECT_EQ(CountedState::alive, 0) << "the state outlived its game";
  mouse->destroy();
  PxG::inputs->remove(mouse.get());
  PxG::mouse = nullptr;
  EXPECT_EQ(mouse->refCount(), 1) << "something besides its registries still holds the destroyed mouse";
}
