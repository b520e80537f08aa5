// Screen changes behind the fade: the outgoing curtain that covers the screen
// and then changes it, the incoming one that uncovers the new screen, the two
// skip flags, and changes asked for while a fade or a substate is open.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "pixie/PxCamera.h"
#include "pixie/PxSprite.h"
#include "pixie/input/PxInput.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "prism/display/Stage.h"
#include "game/screens/ScreenFixture.h"

using namespace screens;
using game::CustomFadeTransition;
using game::MusicBeatState;
using pixie::PxG;
using pixie::PxTransitionableState;

namespace {

// A screen filled white, so the curtain's black shows against it.
class White : public RecordingState {
 public:
  void create() override {
    RecordingState::create();
    auto fill = rt::make<pixie::PxSprite>();
    fill->makeGraphic(1280, 720, int32_t(0xFFFFFFFF));
    add(fill);
  }
};

struct Change : Screens {
  // One engine step of exactly 1/60 s and one draw.
  void step() {
    game->step();
    game->draw();
  }
  CustomFadeTransition* fade() {
    return state() && state()->subState ? dynamic_cast<CustomFadeTransition*>(state()->subState.get()) : nullptr;
  }
  void startWhite(bool fadeIn = false) {
    PxTransitionableState::skipNextTransOut = !fadeIn;
    start([] { return rt::Ref<pixie::PxState>(rt::make<White>()); });
    game->ticks = 0;
    PxG::fixedTimestep = true;
    if (PxG::mouse) PxG::mouse->set_visible(false);  // the engine's pointer would show in the frame
  }
  // Asks for the change to `next` and steps until the curtain has closed
  // (at most 100 frames): the frames it took. `each` looks at every frame.
  int framesToTheChange(const rt::Ref<White>& next, const std::function<void(int)>& each = nullptr) {
    MusicBeatState::switchState(next);
    int frames = 0;
    while (!game->_nextState && frames < 100) {
      step();
      ++frames;
      if (each) each(frames);
    }
    return frames;
  }
  // Fraction of black pixels in a band of rows of what the window shows.
  double blackIn(int fromRow, int toRow) {
    auto img = prism::Lib::stage()->capture();
    if (!img) return -1;
    int black = 0, all = 0;
    for (int y = fromRow; y < toRow && y < img->height; ++y)
      for (int x = 0; x < img->width; ++x, ++all) black += (img->pixels[size_t(y) * size_t(img->width) + size_t(x)] & 0xFFFFFF) == 0;
    return all ? double(black) / all : -1;
  }
};

}  // namespace

TEST_F(Change, OutgoingFadeCoversTheScreenThenSwitches) {
  startWhite();
  step();
  EXPECT_FALSE(fade());  // the first screen skipped its fade-in
  auto next = rt::make<White>();
  const int frames = framesToTheChange(next, [&](int frame) {
    if (frame != 1) return;
    ASSERT_TRUE(fade());
    EXPECT_FALSE(fade()->isTransIn);
    EXPECT_EQ(fade()->transGradient->get_width(), 1280);
    EXPECT_EQ(fade()->transBlack->get_height(), 720 + 400);
  });
  EXPECT_EQ(frames, 36);  // 0.6 s
  EXPECT_FALSE(CustomFadeTransition::finishCallback);  // ran once and cleared
  const double black = blackIn(0, 180);
  if (black >= 0) {
    EXPECT_EQ(black, 1.0);  // every pixel covered when the change runs
  }
  step();
  EXPECT_EQ(state(), next.get());
}

TEST_F(Change, IncomingFadeUncoversFromTheTop) {
  startWhite(true);
  step();  // the first frame of the new screen: fade built and moved once
  ASSERT_TRUE(fade());
  EXPECT_TRUE(fade()->isTransIn);
  const double first = blackIn(0, 180);
  if (first >= 0) {
    EXPECT_EQ(first, 1.0);
  }
  for (int i = 0; i < 25; ++i) step();
  const double top = blackIn(0, 20), bottom = blackIn(172, 180);  // the black below the gradient
  if (top >= 0) {
    EXPECT_LT(top, 0.01);
    EXPECT_EQ(bottom, 1.0);
  }
  int frames = 26;
  while (fade() && frames < 200) {
    step();
    ++frames;
  }
  EXPECT_EQ(frames, 47);  // 46 moves (0.76 s), then the close takes effect
  EXPECT_FALSE(PxTransitionableState::skipNextTransOut);
}

TEST_F(Change, CurtainFollowsTheTopCameraZoom) {
  startWhite();
  step();
  struct Case {
    double zoom;
    int w, h;
    double x, target;
  } cases[] = {{2, 640, 360, 320, 360 + 100}, {0, 1280000, 720000, (1280 - 1280000) / 2.0, 720000 + 0.05}};
  for (const Case& c : cases) {
    PxG::cameras->list.back()->zoom = c.zoom;  // a zoom of 0 would not pass the setter
    auto out = rt::make<CustomFadeTransition>(0.6, false);
    state()->openSubState(out);
    step();
    EXPECT_EQ(out->transGradient->get_width(), c.w) << c.zoom;
    EXPECT_EQ(out->transGradient->get_height(), c.h);
    EXPECT_DOUBLE_EQ(out->transGradient->x, c.x);
    const double z = std::max(c.zoom, 0.001);
    EXPECT_NEAR(out->transGradient->y, -c.h + (720 * z + c.target) / 0.6 / 60, 1e-6);
  }
}

TEST_F(Change, ATopCameraZoomThatIsNoNumberStillEndsTheCurtain) {
  // A script's 0 / 0 passes the zoom setter; the change behind the curtain
  // comes all the same, as at a zoom of 0: the curtain 1000 times as tall
  // travels twice its height in 1.2 s.
  startWhite();
  step();
  PxG::cameras->list.back()->set_zoom(std::nan(""));
  auto next = rt::make<White>();
  EXPECT_EQ(framesToTheChange(next), 72);
  step();
  EXPECT_EQ(state(), next.get());
}

TEST_F(Change, SwitchingToTheSameScreenRestartsIt) {
  startWhite();
  step();
  pixie::PxState* first = state();
  MusicBeatState::switchState();  // no argument: the current screen
  for (int i = 0; i < 40; ++i) step();
  EXPECT_NE(state(), first);
  EXPECT_TRUE(dynamic_cast<White*>(state()));
}

TEST_F(Change, SkipFlagsDropOneHalfEachAndAreConsumed) {
  startWhite();
  step();
  PxTransitionableState::skipNextTransIn = true;
  MusicBeatState::switchState(rt::make<White>());
  EXPECT_FALSE(PxTransitionableState::skipNextTransIn);
  EXPECT_FALSE(fade());  // no outgoing fade
  step();  // switched at once; the new screen fades in
  ASSERT_TRUE(fade());
  EXPECT_TRUE(fade()->isTransIn);

  PxTransitionableState::skipNextTransIn = true;
  PxTransitionableState::skipNextTransOut = true;
  MusicBeatState::switchState(rt::make<White>());
  step();
  EXPECT_FALSE(fade());  // an instant change
  EXPECT_FALSE(PxTransitionableState::skipNextTransOut);
  PxTransitionableState::skipNextTransIn = true;
  MusicBeatState::switchState(rt::make<White>());
  step();
  ASSERT_TRUE(fade());  // the screen after fades in again
  EXPECT_TRUE(fade()->isTransIn);
}

TEST_F(Change, AChangeDuringAFadeOrASubstateReplacesIt) {
  startWhite(true);
  step();
  ASSERT_TRUE(fade() && fade()->isTransIn);
  int calls = 0;
  auto next = rt::make<White>();
  MusicBeatState::switchState(next);
  auto wrapped = CustomFadeTransition::finishCallback;
  CustomFadeTransition::finishCallback = [&calls, wrapped] {
    ++calls;
    wrapped();
  };
  step();
  ASSERT_TRUE(fade());
  EXPECT_FALSE(fade()->isTransIn);  // the outgoing half took the incoming one's place
  for (int i = 0; i < 40; ++i) step();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(state(), next.get());

  // A pause-like substate open: the fade replaces it.
  for (int i = 0; i < 60; ++i) step();
  auto pause = rt::make<RecordingSubstate>();
  state()->openSubState(pause);
  step();
  EXPECT_EQ(state()->subState.get(), pause.get());
  MusicBeatState::switchState(rt::make<White>());
  step();
  EXPECT_TRUE(fade());
  EXPECT_FALSE(pause->exists);  // closed and destroyed by the engine
}

TEST_F(Change, AFadeWithoutACallbackJustCloses) {
  startWhite();
  step();
  pixie::PxState* first = state();
  state()->openSubState(rt::make<CustomFadeTransition>(0.6, false));
  for (int i = 0; i < 40; ++i) step();
  EXPECT_FALSE(fade());
  EXPECT_EQ(state(), first);
}

// The screen under the incoming curtain goes on with its own update, so a key
// pressed in its first frame or while the curtain lifts is its own; under the
// outgoing curtain it stands still and takes none.
TEST_F(Change, KeysPressedWhileTheCurtainLiftsAreTheScreens) {
  startWhite(true);
  int updates = 0, presses = 0;
  auto watch = [&](RecordingState&) {
    ++updates;
    if (PxG::keys->checkStatus(pixie::PxKey::A, pixie::PxInputState::JUST_PRESSED)) ++presses;
  };
  PxG::keys->updateKeyStates(pixie::PxKey::A, true);  // down before the first frame
  dynamic_cast<White*>(state())->onUpdate = watch;
  step();
  ASSERT_TRUE(fade() && fade()->isTransIn);
  PxG::keys->updateKeyStates(pixie::PxKey::A, false);
  step();
  EXPECT_EQ(presses, 1) << "the key of the screen's first frame";
  for (int i = 0; i < 10; ++i) step();
  PxG::keys->updateKeyStates(pixie::PxKey::A, true);
  step();
  PxG::keys->updateKeyStates(pixie::PxKey::A, false);
  step();
  ASSERT_TRUE(fade() && fade()->isTransIn);
  EXPECT_EQ(presses, 2) << "a key pressed while the curtain lifts";
  EXPECT_EQ(updates, 14);

  while (fade()) step();
  auto next = rt::make<White>();
  MusicBeatState::switchState(next);
  step();
  ASSERT_TRUE(fade() && !fade()->isTransIn);
  const int before = updates;
  PxG::keys->updateKeyStates(pixie::PxKey::A, true);
  step();
  PxG::keys->updateKeyStates(pixie::PxKey::A, false);
  step();
  EXPECT_EQ(updates, before) << "the screen being left stands still under the outgoing curtain";
  EXPECT_EQ(presses, 2);
}
