// The game object's frame loop: the order of one step, fixed and measured
// time, the caps, pausing, and the points at which requests take effect.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxState.h"
#include "pixie/input/IPxInputManager.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/PxIntroSplash.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/InputFrontEnd.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/system/frontEnds/PluginFrontEnd.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/system/frontEnds/VCRFrontEnd.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "runtime/ClassBuilder.h"

using namespace pixie;

namespace {

// One list shared by all the journalling classes below, so entries from states, plugins, cameras,
// inputs and signals stand in the order they really ran.
std::vector<std::string> journal;

// A state that records its calls and lets a test hook into create and update. The overrides don't
// call the base class, so nothing but the journal entry and the hook happens in them.
class JournalState : public PxState {
  RT_CLASS(JournalState, PxState)
 public:
  std::function<void()> onCreate;
  std::function<void()> onUpdate;
  int updates = 0;
  void create() override {
    journal.push_back("create");
    if (onCreate) onCreate();
  }
  void update(double e) override {
    ++updates;
    journal.push_back("state update");
    if (onUpdate) onUpdate();
  }
  void draw() override { journal.push_back("state draw"); }
};

// Adds nothing but a class of its own, so as<OtherState>() can show that a switch took place while
// state() can still read its counters.
class OtherState : public JournalState {
  RT_CLASS(OtherState, JournalState)
};

class JournalPlugin : public PxBasic {
 public:
  void update(double) override { journal.push_back("plugin update"); }
  void draw() override { journal.push_back("plugin draw"); }
};

class JournalCamera : public PxCamera {
 public:
  JournalCamera() : PxCamera(0, 0, 10, 10) {}
  void update(double) override { journal.push_back("camera update"); }
};

// Records the three calls the loop makes on an input manager; reset and destroy leave no entry, so
// they cannot disturb an expected order.
class JournalInput : public rt::Object, public IPxInputManager {
 public:
  void destroy() override {}
  void reset() override {}
  void update() override { journal.push_back("input"); }
  void onFocus() override { journal.push_back("input focus"); }
  void onFocusLost() override { journal.push_back("input focus lost"); }
};

// A game on a stage with a clock the test moves by hand.
struct Loop : ::testing::Test {
  int32_t now = 1000;
  rt::Ref<PxGame> game;
  rt::Ref<JournalPlugin> plugin = rt::make<JournalPlugin>();
  rt::Ref<JournalInput> input = rt::make<JournalInput>();

  // Brings up a hidden 640 x 480 window and puts a game on its stage. Order matters: the clock is
  // replaced before the game joins the stage, and the plugin and input are added after it. The
  // journal is cleared again at the end because the first state is created on the way, and tests
  // should see only their own frames.
  void start(InitialState initial = InitialState(rt::Value(&JournalState::staticClass())), int32_t updateRate = 60,
             int32_t drawRate = 60, bool skipSplash = true, int32_t width = 320, int32_t height = 240) {
    journal.clear();
    keel::WindowAttributes attrs;
    attrs.width = 640;
    attrs.height = 480;
    attrs.hidden = true;
    prism::Lib::init(attrs);
    game = rt::make<PxGame>(width, height, initial, updateRate, drawRate, skipSplash);
    game->getTimer = [this] { return now; };
    prism::Lib::current()->addChild(game);
    PxG::inputs->add(input);
    PxG::plugins->addPlugin(plugin);
    journal.clear();
  }
  // The plugin and the input leave the shared lists before the library shuts down, so the next
  // test does not find them there. The state is destroyed after that, while the game still holds
  // it.
  void TearDown() override {
    if (PxG::plugins) PxG::plugins->remove(plugin);
    PxG::inputs->remove(input.get());
    prism::Lib::shutdown();
    if (game && game->_state) game->_state->destroy();
    game = nullptr;
  }
  // An unchecked cast: valid only while the current state is a JournalState or derived from it, so
  // not during the splash or with a default PxState.
  JournalState* state() { return static_cast<JournalState*>(game->_state.get()); }
  // One display frame, `ms` after the previous one.
  void frame(int32_t ms) {
    now += ms;
    game->onEnterFrame(nullptr);
  }
  // Signals are reached through PxG and the listeners write to the shared journal, so tests that
  // use this remove their listeners when done. The name is kept as a pointer; callers pass
  // literals, which live long enough.
  void listen(const PxSignal& s, const char* name) {
    s.add(PxSignal::listener([name] { journal.push_back(name); }));
  }
};

}  // namespace

RT_REFLECT(JournalState, "tests.JournalState") { c.constructor<>(); }
RT_REFLECT(OtherState, "tests.OtherState") { c.constructor<>(); }

TEST_F(Loop, OneStepInOrder) {
  start();
  rt::Ref<JournalCamera> cam = rt::make<JournalCamera>();
  PxG::cameras->add(cam);
  auto& s = *PxG::signals;
  listen(s.preUpdate, "preUpdate");
  listen(s.postUpdate, "postUpdate");
  listen(s.preDraw, "preDraw");
  listen(s.postDraw, "postDraw");
  frame(17);
  // Input comes before anything that might read it, plugins before the state, and cameras last,
  // after the state has moved things. Drawing begins once the whole update is over.
  EXPECT_EQ(journal, (std::vector<std::string>{"preUpdate", "input", "plugin update", "state update", "camera update",
                                               "postUpdate", "preDraw", "plugin draw", "state draw", "postDraw"}));
  for (auto* sig : {&s.preUpdate, &s.postUpdate, &s.preDraw, &s.postDraw}) sig->removeAll();
}

TEST_F(Loop, FixedStepsAreCappedAndTheRemainderCarried) {
  start();
  EXPECT_NEAR(game->_stepMS, 16.667, 0.001);
  // The cap is two steps less one millisecond: 2000 / 60 - 1 = 32.333.
  EXPECT_NEAR(game->_maxAccumulation, 32.333, 0.001);
  int before = state()->updates;
  frame(250);  // a long hitch still gives one step
  EXPECT_EQ(state()->updates, before + 1);
  // The 250 ms are cut to 32.333 and one step of 16.667 is taken off, leaving 15.667. The next
  // frame adds 1 ms and reaches 16.667, exactly one step; the one after has about 1 ms and gets
  // none.
  EXPECT_NEAR(game->_accumulator, 32.333 - 16.667, 0.001);
  frame(1);  // the carried remainder is enough for one more
  EXPECT_EQ(state()->updates, before + 2);
  frame(1);
  EXPECT_EQ(state()->updates, before + 2);
  // In fixed mode elapsed is the step length, whatever the clock measured.
  EXPECT_DOUBLE_EQ(PxG::elapsed, 1.0 / 60);
  PxG::timeScale = 0.5;
  frame(17);
  EXPECT_DOUBLE_EQ(PxG::elapsed, 0.5 / 60);
}

TEST_F(Loop, AStepOfNoLengthOrOfAlmostNoneStillLetsTheFramesThrough) {
  // A script's rate of 0 or step length of 0 stopped the game for good (no
  // step ever came, or one frame stepped for ever), as did the highest rate.
  start();
  const int before = state()->updates;
  PxG::set_updateFramerate(0);
  frame(17);
  EXPECT_EQ(state()->updates, before + 1);
  // With no step length to go by, the frame's own 17 ms serve as the step.
  EXPECT_NEAR(PxG::elapsed, 0.017, 1e-9);
  game->_stepMS = 0;
  frame(17);
  EXPECT_EQ(state()->updates, before + 2);
  PxG::set_updateFramerate(2147483647);
  frame(17);
  // At the highest rate a step is so short that 17 ms hold millions of them, so the loop stops at
  // kMostStepsAFrame.
  EXPECT_EQ(state()->updates, before + 2 + PxGame::kMostStepsAFrame);
  PxG::set_updateFramerate(60);
  frame(17);
  // Back at 60 the frame gives a single step: the steps cut off before do not come back as a
  // burst.
  EXPECT_EQ(state()->updates, before + 3 + PxGame::kMostStepsAFrame);
  EXPECT_DOUBLE_EQ(PxG::elapsed, 1.0 / 60);
}

TEST_F(Loop, VariableStepIsCappedByMaxElapsedTimesScale) {
  start();
  PxG::fixedTimestep = false;
  frame(250);
  // The measured 0.25 s is cut to 0.1 s.
  EXPECT_DOUBLE_EQ(PxG::elapsed, 0.1);
  PxG::timeScale = 2;
  frame(250);
  // The cap comes before the scale: 0.1 * 2 = 0.2. Scaling first would give 0.5, cut to 0.1.
  EXPECT_DOUBLE_EQ(PxG::elapsed, 0.2);
  frame(20);
  EXPECT_DOUBLE_EQ(PxG::elapsed, 0.04);
}

TEST_F(Loop, LostFocusPausesOnlyWithAutoPause) {
  start();
  auto& s = *PxG::signals;
  listen(s.focusLost, "focusLost");
  listen(s.focusGained, "focusGained");
  game->onFocusLost(nullptr);
  EXPECT_EQ(journal, (std::vector<std::string>{"focusLost", "input focus lost"}));
  if (prism::Stage* st = PxG::get_stage()) {
    // A paused game asks the stage for a lower frame rate.
    EXPECT_EQ(st->get_frameRate(), 10);
  }
  int before = state()->updates;
  journal.clear();
  frame(100);
  frame(100);
  EXPECT_TRUE(journal.empty());  // nothing updates, nothing draws
  // The value is the last frame's 100 ms, not the sum of both, so the time spent away does not
  // arrive as one long frame after focus returns.
  EXPECT_EQ(game->_elapsedMS, 100);  // but time is still measured
  game->onFocus(nullptr);
  frame(100);
  EXPECT_EQ(state()->updates, before + 1);

  PxG::autoPause = false;
  journal.clear();
  game->onFocusLost(nullptr);
  EXPECT_EQ(journal, (std::vector<std::string>{"focusLost"}));  // inputs not told, rate kept
  frame(17);
  // Without auto-pause the loop runs on, although focus was lost and never regained.
  EXPECT_EQ(state()->updates, before + 2);
  s.focusLost.removeAll();
  s.focusGained.removeAll();
}

TEST_F(Loop, VcrPauseHoldsUnlessASwitchIsPending) {
  start();
  PxG::vcr->pause();
  int before = state()->updates;
  frame(17);
  EXPECT_EQ(state()->updates, before);
  // A requested step lets one update through while the pause stays on.
  PxG::vcr->stepRequested = true;
  frame(17);
  EXPECT_EQ(state()->updates, before + 1);
  // A pending switch also gets past the pause, with no step requested.
  PxG::switchState(NextState::fromClass(&OtherState::staticClass()));
  frame(17);
  EXPECT_TRUE(game->_state->as<OtherState>());
  PxG::vcr->resume();
}

TEST_F(Loop, SwitchesWaitForTheNextUpdateAndTheLaterRequestWins) {
  start();
  EXPECT_TRUE(game->_state->as<JournalState>());
  rt::Ref<PxState> first = game->_state;
  // Both requests are made inside one update: first a maker for a JournalState, then the class
  // OtherState. The second replaces the first. The hook belongs to the old state, so the new one
  // makes no further requests.
  state()->onUpdate = [] {
    PxG::switchState(NextState::fromMaker([] { return rt::Ref<PxState>(rt::make<JournalState>()); }));
    PxG::switchState(NextState::fromClass(&OtherState::staticClass()));
  };
  frame(17);
  EXPECT_EQ(game->_state, first);  // not in the middle of the step
  journal.clear();
  frame(17);
  EXPECT_TRUE(game->_state->as<OtherState>());
  EXPECT_FALSE(first->exists);
  // One entry shows that the replaced request never had a state of its own created.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "create"), 1);
  // The switch is followed in the same step by the new state's first update.
  EXPECT_EQ(state()->updates, 1);
}

// The state keeps the instance it was switched to as its constructor (until
// its destroy, or the game's end, lets go), and a reset makes a fresh one of
// its class.
TEST_F(Loop, ResetStateMakesAFreshInstanceOfAnInstanceState) {
  start();
  // The local reference keeps the old instance alive, so the later comparison of addresses cannot
  // be misled by a new state placed in the same memory.
  auto instance = rt::make<OtherState>();
  PxG::switchState(NextState::fromState(instance));
  frame(17);
  ASSERT_EQ(game->_state, instance);
  EXPECT_EQ(instance->_constructor.value.asObject(), instance.get());
  PxG::resetState();
  frame(17);
  EXPECT_NE(game->_state, instance);
  EXPECT_TRUE(game->_state->as<OtherState>());
  EXPECT_TRUE(instance->_constructor.isNull() || !instance->_constructor.isInstance()) << "let go at its destroy";
}

TEST_F(Loop, LateOutroCompletionIsIgnored) {
  start();
  std::function<void()> pending;
  // Keeps the completion callback instead of calling it, so the outro stays open until the test
  // decides to end it.
  class SlowState : public JournalState {
   public:
    std::function<void()>* keep = nullptr;
    void startOutro(std::function<void()> done) override { *keep = std::move(done); }
  };
  auto slow = rt::make<SlowState>();
  slow->keep = &pending;
  PxG::switchState(NextState::fromState(slow));
  frame(17);
  PxG::switchState(NextState::fromClass(&OtherState::staticClass()));  // waits for the outro
  frame(17);
  EXPECT_EQ(game->_state, slow);
  // Written straight into the field, because a request through switchState would wait on the same
  // unfinished outro.
  game->_nextState = NextState::fromClass(&JournalState::staticClass());  // something else switched
  frame(17);
  PxG::log->clear();
  // Finishes the outro after the game has left the slow state. The callback must log the message
  // and leave _nextState null, or OtherState would still replace the state now running.
  pending();
  EXPECT_TRUE(PxG::log->contains("`onOutroComplete` was called after the state was switched. This will be ignored"));
  EXPECT_TRUE(game->_nextState.isNull());
}

TEST_F(Loop, GameResetAtTheNextStepWithGameStartSignals) {
  start();
  // Both settings are moved off their defaults so that the reset can be seen to restore them, at
  // the next step and not at the call.
  PxG::fixedTimestep = false;
  PxG::timeScale = 3;
  auto& s = *PxG::signals;
  listen(s.preGameReset, "preGameReset");
  listen(s.postGameReset, "postGameReset");
  listen(s.preGameStart, "preGameStart");
  listen(s.postGameStart, "postGameStart");
  PxG::resetGame();
  EXPECT_EQ(PxG::timeScale, 3);  // nothing yet
  journal.clear();
  frame(17);
  // Only the first five entries are compared; the ordinary step that follows in the same frame
  // adds more.
  EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + 5),
            (std::vector<std::string>{"preGameReset", "postGameReset", "preGameStart", "create", "postGameStart"}));
  EXPECT_TRUE(PxG::fixedTimestep);
  EXPECT_EQ(PxG::timeScale, 1);
  EXPECT_FALSE(game->_gameJustStarted);
  // The world is 20 wider than the game: 320 + 20.
  EXPECT_EQ(PxG::worldBounds->width, 340);
  // A later plain switch does not fire the game-start signals.
  journal.clear();
  PxG::switchState(NextState::fromClass(&OtherState::staticClass()));
  frame(17);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "preGameStart"), 0);
  for (auto* sig : {&s.preGameReset, &s.postGameReset, &s.preGameStart, &s.postGameStart}) sig->removeAll();
}

TEST_F(Loop, WithoutSkippingTheSplashComesFirstOnce) {
  start(InitialState(rt::Value(&JournalState::staticClass())), 60, 60, false);
  EXPECT_TRUE(game->_state->as<PxIntroSplash>());
  // The flag is already set while the splash is showing, so the reset below goes straight to the
  // initial state.
  EXPECT_TRUE(game->_skipSplash);
  PxG::resetGame();
  frame(17);
  EXPECT_TRUE(game->_state->as<JournalState>());
}

TEST_F(Loop, ZeroSizeTakesTheStageSizeAndRatesWarn) {
  // Cleared before start, because the warnings about 30 updates against 60 draws are raised while
  // the game is being set up.
  PxG::log->clear();
  start(InitialState(), 30, 60, true, 0, 0);
  EXPECT_EQ(PxG::width, 640);
  EXPECT_EQ(PxG::height, 480);
  // An empty initial state gives a plain PxState, so state() must not be used in this test.
  EXPECT_TRUE(game->_state->as<PxState>());
  EXPECT_TRUE(PxG::log->contains("PxG.drawFramerate: the update framerate shouldn't be smaller than the draw framerate,"));
  EXPECT_TRUE(PxG::log->contains("PxG.updateFramerate: The update framerate shouldn't be smaller than the draw"));
}

TEST_F(Loop, StateIsCurrentFromCreateAndRunsOnStageFrames) {
  start();
  ASSERT_NE(PxG::get_state(), nullptr);
  int before = state()->updates;
  // The game reads the test's clock, not the stage's 17, so the clock has to be moved by hand to
  // make a step due.
  now += 17;
  prism::Lib::stage()->frame(17);  // the stage's enter-frame drives the loop
  EXPECT_EQ(state()->updates, before + 1);
}

TEST(Facade, UrlsGetASchemeUnlessTheyHaveOne) {
  EXPECT_EQ(PxG::urlToOpen("example.org/a"), "https://example.org/a");
  EXPECT_EQ(PxG::urlToOpen("http://example.org"), "http://example.org");
  // A scheme needs no slashes: two or more word characters, a colon and something after it are
  // enough.
  EXPECT_EQ(PxG::urlToOpen("mailto:me@example.org"), "mailto:me@example.org");
  EXPECT_EQ(PxG::urlToOpen("a:b"), "https://a:b");  // one character is no scheme
  // The scheme has to start the whole text. After a line break "ab:" does not count, so the prefix
  // goes before the break.
  EXPECT_EQ(PxG::urlToOpen("\nab:c"), "https://\nab:c");
  EXPECT_EQ(PxG::urlToOpen(""), "https://");
  const std::string longWord(1000000, 'w');  // no recursion per character
  EXPECT_EQ(PxG::urlToOpen(longWord), "https://" + longWord);
  EXPECT_EQ(PxG::urlToOpen(longWord + ":x"), longWord + ":x");
  EXPECT_EQ(PxG::urlToOpen("x:"), "https://x:");  // one character, then at least one word character
}
