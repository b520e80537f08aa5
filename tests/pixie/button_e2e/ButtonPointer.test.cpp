// A button under the real pointer: xdotool moves and clicks the mouse of a
// private X server over the game's window, and the button's status and
// events are seen in the right update steps. Hover and press act in the
// update that sees them; the click completes in the platform's mouse-up
// event, before the next update, and only once. Waits are bounded by wall
// clock time, not by a number of frames.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxState.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/input/mouse/PxMouseButton.h"
#include "pixie/ui/PxButton.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "support/KeyPipe.h"
#include "support/Patience.h"
#include "support/PrivateDisplay.h"
#include "support/TestGame.h"

using namespace pixie;

namespace {

struct Fired {
  std::string event;
  size_t step;     // the number of update steps run before it
  bool inUpdate;   // fired inside an update step, or inside the platform's event dispatch
};

std::vector<Fired> fired;
std::vector<int32_t> statuses;  // the button's status after each update step
std::vector<bool> justPressed;  // the button's own input record after each step (before it advances)
bool inUpdate = false;

class ButtonState : public PxState {
 public:
  void create() override {
    button = rt::make<PxButton>(100, 80, std::string("Click"));
    for (auto [e, name] : {std::pair{button->onUp, "up"}, {button->onDown, "down"}, {button->onOver, "over"},
                           {button->onOut, "out"}}) {
      std::string n = name;
      e->callback = rt::fn([n](rt::Args) -> rt::Value {
        fired.push_back({n, statuses.size(), inUpdate});
        return {};
      });
    }
    add(button);
  }
  void update(double elapsed) override {
    inUpdate = true;
    // The members' update runs the button; its input record advances at its end, so it is read from the mouse.
    PxState::update(elapsed);
    inUpdate = false;
    statuses.push_back(button->status);
    justPressed.push_back(PxMouseButton::getByID(PxMouseButton::LEFT)->get_justPressed());
  }
  rt::Ref<PxButton> button;
};

class ButtonPointer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!pxtest::openPrivateWindow("pixie button test", 320, 240, false, wid, skipReason)) return;
    game = pxtest::startTestGame(320, 240, InitialState::fromMaker([] { return rt::make<ButtonState>(); }), &now);
    step();
    step();
  }
  static void TearDownTestSuite() { pxtest::stopTestGame(game); }
  void SetUp() override {
    if (!skipReason.empty()) GTEST_SKIP() << skipReason;
  }
  static ButtonState& state() { return *PxG::get_state()->as<ButtonState>(); }
  // One display frame: pending window events, then one update step (the clock moves 20 ms).
  static void step() {
    now += 20;
    prism::Lib::application()->runFrames(1);
  }
  // Steps until the condition holds (or the tests' one limit passes).
  static bool stepUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(int(pxtest::kPatience));
    while (std::chrono::steady_clock::now() < deadline) {
      step();
      if (done()) return true;
    }
    return false;
  }
  static bool statusIs(int32_t s) { return !statuses.empty() && statuses.back() == s; }
  static std::vector<Fired> take() { return std::exchange(fired, {}); }
  static void xdo(const std::string& args) { ASSERT_TRUE(pxtest::xdo(args)) << "xdotool " << args; }

  static inline rt::Ref<PxGame> game;
  static inline int32_t now = 1000;
  static inline std::string wid, skipReason;
};

TEST_F(ButtonPointer, HoverPressAndClickInTheirSteps) {
  xdo("mousemove --window " + wid + " 20 20");
  ASSERT_TRUE(stepUntil([] { return PxG::mouse->x == 20 && PxG::mouse->y == 20; })) << "the pointer never arrived";
  EXPECT_TRUE(statusIs(PxButton::NORMAL));
  take();

  // Hover: highlighted, and "over" fired in that very update.
  xdo("mousemove --window " + wid + " 140 90");
  ASSERT_TRUE(stepUntil([] { return statusIs(PxButton::HIGHLIGHT); })) << "the hover never showed";
  const size_t hoverStep = statuses.size() - 1;
  std::vector<Fired> f = take();
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].event, "over");
  EXPECT_EQ(f[0].step, hoverStep);
  EXPECT_TRUE(f[0].inUpdate);
  EXPECT_EQ(state().button->animation->get_curAnim()->name, "highlight");  // shown in the same update

  // Press: pressed and "down" in the update in which the mouse button is just pressed.
  xdo("mousedown 1");
  ASSERT_TRUE(stepUntil([] { return statusIs(PxButton::PRESSED); })) << "the press never showed";
  const size_t pressStep = statuses.size() - 1;
  EXPECT_TRUE(justPressed[pressStep]);
  f = take();
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].event, "down");
  EXPECT_EQ(f[0].step, pressStep);
  EXPECT_TRUE(state().button->get_pressed());

  // Release: "up" comes inside the platform's mouse-up event, before any update sees the release.
  xdo("mouseup 1");
  ASSERT_TRUE(stepUntil([] { return !fired.empty(); })) << "the release never arrived";
  f = take();
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].event, "up");
  EXPECT_FALSE(f[0].inUpdate);
  EXPECT_EQ(statuses.back(), PxButton::HIGHLIGHT);  // the update after it
  for (int i = 0; i < 5; ++i) step();
  EXPECT_TRUE(take().empty()) << "no second click from the updates that see the release";
  EXPECT_TRUE(statusIs(PxButton::HIGHLIGHT));
}

// A tap: press and release both reach the window before one update (a
// touchpad tap, or xdotool's click). The button is pressed in that update
// and clicked in the next, once.
TEST_F(ButtonPointer, AClickWithinOneFrameIsAClick) {
  xdo("mousemove --window " + wid + " 140 90");
  ASSERT_TRUE(stepUntil([] { return statusIs(PxButton::HIGHLIGHT); }));
  take();
  xdo("click 1");
  ASSERT_TRUE(pxtest::awaitEvent(SDL_MOUSEBUTTONUP)) << "the release never reached the window";
  ASSERT_TRUE(stepUntil([] { return fired.size() >= 2; })) << "the tap made no click";
  for (int i = 0; i < 5; ++i) step();
  std::vector<std::string> names;
  for (const Fired& x : take()) names.push_back(x.event);
  EXPECT_EQ(names, (std::vector<std::string>{"down", "up"}));
  EXPECT_TRUE(statusIs(PxButton::HIGHLIGHT));
}

TEST_F(ButtonPointer, PressingAndDraggingOffIsNoClick) {
  xdo("mousemove --window " + wid + " 140 90");
  ASSERT_TRUE(stepUntil([] { return PxG::mouse->x == 140 && PxG::mouse->y == 90; }));
  step();
  take();
  xdo("mousedown 1");
  ASSERT_TRUE(stepUntil([] { return statusIs(PxButton::PRESSED); }));
  xdo("mousemove --window " + wid + " 20 20");
  ASSERT_TRUE(stepUntil([] { return statusIs(PxButton::NORMAL); })) << "leaving the button never showed";
  xdo("mouseup 1");
  ASSERT_TRUE(stepUntil([] { return PxMouseButton::getByID(PxMouseButton::LEFT)->get_justReleased(); }));
  step();
  std::vector<std::string> names;
  for (const Fired& x : take()) names.push_back(x.event);
  EXPECT_EQ(names, (std::vector<std::string>{"down", "out"}));
}

}  // namespace
