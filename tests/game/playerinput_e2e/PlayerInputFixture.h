// The game on a private X server's window, driven by real key events
// (xdotool) as a player gives them, on a clock the test moves by one frame
// at a time: each key event is in the window's queue before the frame that
// reads it, so what the game does with it does not hang on the machine's
// load. Waits are counted in frames, each with one generous limit.
#pragma once

#include <SDL2/SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "pixie/PxG.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/system/frontEnds/InputFrontEnd.h"
#include "prism/display/Stage.h"
#include "support/KeyPipe.h"
#include "support/PrivateDisplay.h"
#include "support/TestGame.h"
#include "tests/game/playsong/PlayFixture.h"

namespace playerinput {

class PlayerInput : public playtest::PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    if (IsSkipped()) return;
    stage = pxtest::openPrivateWindow("player input test", 640, 360, false, wid, whyNot);
    if (!stage) GTEST_SKIP() << whyNot;
    // Made once the private display runs: its key tool talks to that display,
    // and the server, started later, would hold the pipe open.
    keys = std::make_unique<pxtest::KeyPipe>();
    if (!*keys) GTEST_SKIP() << "needs xdotool";
  }
  // The game on the given first state, its window focused.
  void startOn(const std::function<rt::Ref<pixie::PxState>()>& make) {
    rt::Ref<pixie::PxKeyboard> earlier = pixie::PxG::keys;
    game = pxtest::startTestGame(1280, 720, pixie::InitialState::fromMaker(make), &now, 60);
    // The input front end keeps one keyboard of a kind: an earlier test's
    // would be updated in place of this game's.
    if (earlier && earlier != pixie::PxG::keys) pixie::PxG::inputs->replace(earlier.get(), pixie::PxG::keys);
    pixie::PxG::fixedTimestep = false;  // one update per frame
    if (pixie::PxG::mouse) pixie::PxG::mouse->set_visible(false);
    pxtest::xdo("mousemove --window " + wid + " 100 100");
    pxtest::xdo("windowfocus --sync " + wid);
    step();
  }
  // One frame, 16 ms after the last: the window's events, then the update.
  void step() {
    now += 16;
    prism::Lib::application()->runFrames(1);
  }
  // Frames until the condition holds; false when `limit` frames did not bring it.
  bool stepUntil(const std::function<bool()>& done, int limit = 3000) {
    for (int i = 0; i < limit && !done(); ++i) step();
    return done();
  }
  // A key pressed or let go (xdotool key names), in the window's queue before
  // the next frame.
  ::testing::AssertionResult key(const std::string& name, bool down) {
    keys->send(std::string(down ? "keydown " : "keyup ") + name);
    if (pxtest::awaitEvent(down ? SDL_KEYDOWN : SDL_KEYUP)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the key " << name << " never reached the window";
  }
  // A tap: down and up at once, both in the queue before the next frame, as
  // a quick finger (or xdotool's key) gives them.
  ::testing::AssertionResult tap(const std::string& name) {
    keys->send("key " + name);
    if (pxtest::awaitEvent(SDL_KEYUP)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the tap of " << name << " never reached the window";
  }

  prism::Stage* stage = nullptr;
  std::string wid, whyNot;
  std::unique_ptr<pxtest::KeyPipe> keys;
};

}  // namespace playerinput
