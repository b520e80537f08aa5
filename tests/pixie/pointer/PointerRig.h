// A game on a stage (no window needed) with a main camera of 1280 x 720, a
// scale mode at 1 and the mouse and touch manager installed by hand, so the
// tests drive the platform's stage events and the per-frame updates.
#pragma once

#include <gtest/gtest.h>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxState.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/input/touch/PxTouchManager.h"
#include "pixie/system/scaleModes/BaseScaleMode.h"
#include "prism/Lib.h"
#include "prism/display/Sprite.h"
#include "prism/display/Stage.h"
#include "prism/events/TouchEvent.h"

namespace pointer_test {

using namespace pixie;

struct Rig : ::testing::Test {
  rt::Ref<PxGame> game;
  rt::Ref<PxMouse> mouse;
  rt::Ref<PxTouchManager> touches;

  void SetUp() override {
    keel::WindowAttributes attrs;
    attrs.width = 1280;
    attrs.height = 720;
    attrs.hidden = true;
    prism::Lib::init(attrs);
    game = rt::make<PxGame>(1280, 720, InitialState(rt::Value(&PxState::staticClass())), 60, 60, true);
    game->getTimer = [] { return 0; };
    game->_customSoundTray = nullptr;  // no volume tray: these tests need only the input
    prism::Lib::current()->addChild(game);
    PxG::camera = rt::make<PxCamera>(0, 0, 1280, 720);
    PxG::scaleMode = rt::make<BaseScaleMode>();
    windowScale(1);
    mouse = rt::make<PxMouse>(game->_inputContainer);
    PxG::mouse = mouse;
    touches = rt::make<PxTouchManager>();
    PxG::touches = touches;
    PxG::swipes = rt::make<rt::Array>();
  }
  void TearDown() override {
    mouse->destroy();
    touches->destroy();
    PxG::mouse = nullptr;
    PxG::touches = nullptr;
    mouse = nullptr;
    touches = nullptr;
    PxG::camera = nullptr;
    prism::Lib::shutdown();
    if (game->_state) game->_state->destroy();
    game = nullptr;
  }
  prism::Stage& stage() { return *prism::Lib::stage(); }
  // Window pixels per game pixel, as the scale mode measures it.
  static void windowScale(double s) {
    PxG::scaleMode->scale->set(s, s);
    PxG::scaleMode->scaleX = PxG::scaleMode->scaleY = s;
  }
  // One frame of input: the mouse, then the touches, as the input front end runs them.
  void frame() {
    mouse->update();
    touches->update();
  }
  void move(double x, double y) { stage().handleMouseMove(x, y); }
  void button(bool down, int32_t which = 0) { stage().handleMouseButton(down, stage().get_mouseXStage(), stage().get_mouseYStage(), which); }
  void touch(const char* type, int32_t id, double x, double y) {
    prism::TouchEvent e(type, true, false, id);
    e.stageX = x;
    e.stageY = y;
    e.pressure = 0.5;
    stage().dispatchEvent(e);
  }
};

}  // namespace pointer_test
