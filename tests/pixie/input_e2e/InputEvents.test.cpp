// Real key and mouse events, sent through an X server with xdotool, reach
// PxG.keys and PxG.mouse in the right update steps: what happens between two
// steps is "just" pressed or released in exactly the next step, and the
// pointer's positions come through a zoomed and scrolled main camera.
//
// Each test program gets an X server of its own (Xvfb picks a free display),
// so no other window takes the keyboard focus or moves the one pointer.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxState.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/system/scaleModes/BaseScaleMode.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "runtime/Reflect.h"
#include "support/Patience.h"
#include "support/PrivateDisplay.h"
#include "support/TestGame.h"

using namespace pixie;
using S = PxInputState;

namespace {

// What one update step saw.
struct Seen {
  int32_t key;  // the A key's state
  bool keyJustPressed, keyJustReleased;
  int32_t left, right;  // the mouse buttons' states
  int32_t globalX, globalY, screenX, screenY, x, y;
  size_t swipes;
};

std::vector<Seen> seen;

class RecordingState : public PxState {
 public:
  void update(double elapsed) override {
    PxState::update(elapsed);
    PxInput* a = PxG::keys->getKey(PxKey::A);
    PxMouse& m = *PxG::mouse;
    seen.push_back({a->current, PxG::keys->checkStatus(PxKey::A, S::JUST_PRESSED),
                    PxG::keys->checkStatus(PxKey::A, S::JUST_RELEASED), m._leftButton->current,
                    m._rightButton->current, m._globalScreenX, m._globalScreenY, m.screenX, m.screenY, m.x, m.y,
                    PxG::swipes->size()});
  }
};

using Runs = std::vector<std::pair<int32_t, int>>;
using Column = int32_t (*)(const Seen&);
int32_t keyA(const Seen& s) { return s.key; }
int32_t leftButton(const Seen& s) { return s.left; }
int32_t rightButton(const Seen& s) { return s.right; }

// The runs of equal values in a column of what the steps saw: (value, number of steps).
Runs runs(size_t from, Column column) {
  Runs r;
  for (size_t i = from; i < seen.size(); ++i) {
    int32_t v = column(seen[i]);
    if (r.empty() || r.back().first != v) r.push_back({v, 0});
    ++r.back().second;
  }
  return r;
}

// One window and one game for the whole program, made before the first test.
class InputEvents : public ::testing::Test {
 protected:
  static constexpr int32_t kWidth = 640, kHeight = 360;

  static void SetUpTestSuite() {
    if (!pxtest::openPrivateWindow("pixie input test", kWidth, kHeight, true, wid, skipReason)) return;
    // Not paused while the window is without focus; the focus changes leave the inputs alone too.
    game = pxtest::startTestGame(kWidth, kHeight, InitialState::fromMaker([] { return rt::make<RecordingState>(); }),
                                 &now);
    step(5);
  }
  static void TearDownTestSuite() { pxtest::stopTestGame(game); }
  void SetUp() override {
    if (!skipReason.empty()) GTEST_SKIP() << skipReason;
    ASSERT_FALSE(seen.empty()) << "the game does not update";
  }

  // Display frames: pending window events first, then exactly one update
  // step (50 per second, the clock moved by 20 ms each frame).
  static void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      now += 20;
      prism::Lib::application()->runFrames(1);
      SDL_Delay(2);
    }
  }
  // Steps until the condition holds (or the tests' one limit passes).
  static bool stepUntil(const std::function<bool(const Seen&)>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(int(pxtest::kPatience));
    while (std::chrono::steady_clock::now() < until) {
      step();
      if (!seen.empty() && done(seen.back())) return true;
    }
    return false;
  }
  // Sends `down`, waits for it, holds `held` steps, sends `up`, waits for the
  // release and `held` steps more. Gives the last step before `down` (the
  // first to look at), or kLost when an event never arrived.
  static constexpr size_t kLost = size_t(-1);
  static size_t holdAndRelease(const std::string& down, const std::string& up, Column column, int held,
                               size_t* releasedAt = nullptr) {
    size_t from = seen.size() - 1;
    xdo(down);
    if (!stepUntil([column](const Seen& s) { return column(s) != S::RELEASED; })) return kLost;
    step(held);
    xdo(up);
    if (!stepUntil([column](const Seen& s) { return column(s) == S::JUST_RELEASED; })) return kLost;
    if (releasedAt) *releasedAt = seen.size() - 1;
    step(held);
    return from;
  }
  static void xdo(const std::string& args) { ASSERT_TRUE(pxtest::xdo(args)) << "xdotool " << args; }

  static inline rt::Ref<PxGame> game;
  static inline int32_t now = 1000;
  static inline std::string wid, skipReason;
};

// Released, just pressed for one step, pressed for at least `held` steps,
// just released for one step, released again.
void expectOneTap(const Runs& r, int held) {
  std::string text;
  for (auto [state, steps] : r) text += std::to_string(state) + " x" + std::to_string(steps) + ", ";
  SCOPED_TRACE("state x steps: " + text);
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0].first, S::RELEASED);
  EXPECT_EQ(r[1], std::make_pair(S::JUST_PRESSED, 1));
  EXPECT_EQ(r[2].first, S::PRESSED);
  EXPECT_GE(r[2].second, held);
  EXPECT_EQ(r[3], std::make_pair(S::JUST_RELEASED, 1));
  EXPECT_EQ(r[4].first, S::RELEASED);
}

TEST_F(InputEvents, AKeyPressAndReleaseAreEachJustInExactlyOneStep) {
  xdo("mousemove --window " + wid + " 100 100");
  xdo("windowfocus " + wid);
  step(5);
  size_t from = holdAndRelease("keydown a", "keyup a", keyA, 6);
  ASSERT_NE(from, kLost) << "the key events never arrived";
  expectOneTap(runs(from, keyA), 6);
  // The manager's queries agree with the record, step by step.
  for (size_t i = from; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].keyJustPressed, seen[i].key == S::JUST_PRESSED) << "step " << i;
    EXPECT_EQ(seen[i].keyJustReleased, seen[i].key == S::JUST_RELEASED) << "step " << i;
  }
  // Pressed and released between the same two steps: one step of "just
  // pressed", then one of "just released".
  from = seen.size() - 1;
  xdo("key a");
  ASSERT_TRUE(stepUntil([](const Seen& s) { return s.key != S::RELEASED; })) << "the tap never arrived";
  step(3);
  EXPECT_EQ(runs(from, keyA),
            (Runs{{S::RELEASED, 1}, {S::JUST_PRESSED, 1}, {S::JUST_RELEASED, 1}, {S::RELEASED, 2}}));
  // Scripts see the same through the key lists.
  rt::Value pressedList(PxG::keys->pressed), justReleasedList(PxG::keys->justReleased);
  EXPECT_FALSE(rt::reflect::getProperty(pressedList, "A").asBool());
  EXPECT_FALSE(rt::reflect::getProperty(justReleasedList, "A").asBool());
}

TEST_F(InputEvents, ThePointerThroughAZoomedScrolledCameraAndTheButtons) {
  PxCamera& cam = *PxG::camera;
  cam.set_zoom(2);  // about the centre: a global x of 320 + d is 320 + d / 2 on screen
  cam.scroll->set(100, 50);
  xdo("windowfocus " + wid);
  xdo("mousemove --window " + wid + " 360 200");
  ASSERT_TRUE(stepUntil([](const Seen& s) { return s.globalX == 360 && s.globalY == 200; }))
      << "the pointer never arrived";
  const Seen& at = seen.back();
  EXPECT_EQ(at.screenX, 340);
  EXPECT_EQ(at.screenY, 190);
  EXPECT_EQ(at.x, 440);  // the scroll is added in the world
  EXPECT_EQ(at.y, 240);
  PxPoint world = PxG::mouse->getWorldPosition();
  EXPECT_EQ(world->x, 440);
  world->put();

  size_t releasedAt = 0;
  size_t from = holdAndRelease("mousedown 1", "mouseup 1", leftButton, 4, &releasedAt);
  ASSERT_NE(from, kLost) << "the left button's events never arrived";
  expectOneTap(runs(from, leftButton), 4);
  // The release made one swipe, seen during the step of the release only.
  EXPECT_EQ(seen[releasedAt].swipes, 1u);
  EXPECT_EQ(seen[releasedAt + 1].swipes, 0u);

  from = holdAndRelease("mousedown 3", "mouseup 3", rightButton, 2);
  ASSERT_NE(from, kLost) << "the right button's events never arrived";
  expectOneTap(runs(from, rightButton), 2);
  for (size_t i = from; i < seen.size(); ++i) EXPECT_EQ(seen[i].left, S::RELEASED);  // the left button untouched
}

TEST_F(InputEvents, AWindowTwiceTheGameSizeHalvesThePointersGamePosition) {
  xdo("windowsize " + wid + " 1280 720");
  for (int i = 0; i < 300 && PxG::scaleMode->scale->x != 2; ++i) step();
  ASSERT_EQ(PxG::scaleMode->scale->x, 2) << "the window was not resized";
  ASSERT_EQ(PxG::scaleMode->scale->y, 2);
  xdo("mousemove --window " + wid + " 401 300");
  ASSERT_TRUE(stepUntil([](const Seen& s) { return s.globalY == 150; })) << "the pointer never arrived";
  step(2);
  EXPECT_EQ(seen.back().globalX, 200);  // 200.5 truncated
  EXPECT_EQ(seen.back().globalY, 150);
  EXPECT_EQ(PxG::mouse->cursorContainer->x, 401);  // the cursor image is drawn at window size
  xdo("windowsize " + wid + " " + std::to_string(kWidth) + " " + std::to_string(kHeight));
  for (int i = 0; i < 300 && PxG::scaleMode->scale->x != 1; ++i) step();
}

}  // namespace
