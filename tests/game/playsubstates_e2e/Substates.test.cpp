// The substates driven with real key events (xdotool on a private X server)
// on the wall clock: the pause menu through every entry, a lost song's
// game-over screen to its retry and its exit, the reset-score prompt and
// the gameplay changers opened as free play opens them with their changes
// seen in the next song, and a focus loss in the middle of a song. Frames of
// the pause menu and the game-over screen are saved under /tmp
// (substates-*.png).
#include <chrono>
#include <cmath>
#include <functional>

#include "keel/Image.h"
#include "pixie/PxG.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/system/frontEnds/InputFrontEnd.h"
#include "prism/display/Stage.h"
#include "prism/events/Event.h"
#include "runtime/Record.h"
#include "source/backend/CustomFadeTransition.h"
#include "source/backend/Highscore.h"
#include "source/objects/Character.h"
#include "source/options/OptionsState.h"
#include "source/substates/GameOverSubstate.h"
#include "source/substates/GameplayChangersSubstate.h"
#include "source/substates/PauseSubState.h"
#include "source/substates/ResetScoreSubState.h"
#include "support/Patience.h"
#include "support/PrivateDisplay.h"
#include "support/WindowFrames.h"
#include "tests/game/playsubstates/PlaySubstatesFixture.h"

using game::GameOverSubstate;
using game::Highscore;
using game::PauseSubState;
using game::PlayState;
using rt::Value;
using Clock = std::chrono::steady_clock;

namespace {

class SubstatesE2E : public subplay::PlaySubstates {
 protected:
  void SetUp() override {
    PlaySubstates::SetUp();
    if (IsSkipped()) return;
    stage = pxtest::openPrivateWindow("substates test", 640, 360, false, wid, whyNot);
    if (!stage) GTEST_SKIP() << whyNot;
  }
  // Starts the game on the given first state, focused, on the wall clock.
  void startOn(std::function<rt::Ref<pixie::PxState>()> make) {
    rt::Ref<pixie::PxKeyboard> earlier = pixie::PxG::keys;
    game = pxtest::startTestGame(1280, 720, pixie::InitialState::fromMaker(std::move(make)), &now, 60);
    if (earlier && earlier != pixie::PxG::keys) pixie::PxG::inputs->replace(earlier.get(), pixie::PxG::keys);
    pixie::PxG::fixedTimestep = false;
    if (pixie::PxG::mouse) pixie::PxG::mouse->set_visible(false);
    pxtest::xdo("mousemove --window " + wid + " 100 100");
    pxtest::xdo("windowfocus --sync " + wid);
    step();
  }
  void startSong() {
    game::PlayState::set_SONG(game::Song::loadFromJson("dusklight", "dusklight"));
    startOn([] { return rt::make<game::PlayState>(); });
    ASSERT_NE(PlayState::instance, nullptr);
    ASSERT_TRUE(waitFor([] { return PlayState::instance && !PlayState::instance->startingSong; }, pxtest::kPatience));
  }
  void step() {
    now = int32_t(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count()) + 1000;
    prism::Lib::application()->runFrames(1);
  }
  // Frames until the condition holds or the seconds are over.
  bool waitFor(const std::function<bool()>& done, double seconds) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
    while (!done() && Clock::now() < deadline) step();
    return done();
  }
  void steps(double seconds) { waitFor([] { return false; }, seconds); }
  // A real key press: down, a few frames, up, a few frames.
  void press(const std::string& key) {
    pxtest::xdo("keydown " + key);
    steps(0.08);
    pxtest::xdo("keyup " + key);
    steps(0.08);
  }
  PauseSubState* pauseMenu() { return openAs<PauseSubState>(); }
  std::string selected() {
    PauseSubState* m = pauseMenu();
    return m ? m->menuItems->items[size_t(m->curSelected)].toString() : "<no menu>";
  }
  // Enter pauses; the menu is open on its first entry.
  PauseSubState* pause() {
    press("Return");
    waitFor([this] { return pauseMenu() != nullptr; }, pxtest::kPatience);
    return pauseMenu();
  }
  // Walks down to an entry of the open pause menu and takes it.
  void take(const std::string& entry) {
    for (int i = 0; i < 12 && selected() != entry; ++i) press("Down");
    ASSERT_EQ(selected(), entry);
    press("Return");
  }
  // A new play state (other than `before`) that is running its song.
  bool newSongRuns(const rt::Ref<PlayState>& before, double seconds = pxtest::kPatience) {
    return waitFor([&] { return PlayState::instance && PlayState::instance != before.get() && !PlayState::instance->paused && !PlayState::instance->startingSong; }, seconds);
  }
  void capture(const char* name) { seen.capture(*stage, name); }
  static int lit(const rt::Ref<keel::Image>& img, int x0, int y0, int x1, int y1) {
    return pxtest::WindowFrames::lit(img, x0, y0, x1, y1);
  }

  prism::Stage* stage = nullptr;
  std::string wid, whyNot;
  Clock::time_point t0 = Clock::now();
  pxtest::WindowFrames seen{pxtest::WindowFrames::screensDir() + "substates-"};
  std::vector<rt::Ref<keel::Image>>& shots = seen.shots;
};

}  // namespace

TEST_F(SubstatesE2E, ThePauseMenuThroughEveryEntry) {
  startSong();
  steps(1);
  // Resume: the song goes on from where it was held, music and voices together.
  PauseSubState* menu = pause();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(play().paused);
  EXPECT_FALSE(music()->get_playing());
  const double held = music()->get_time();
  steps(0.8);  // the texts slide in and the backdrop darkens
  capture("pause");
  EXPECT_DOUBLE_EQ(music()->get_time(), held);
  take("Resume");
  ASSERT_TRUE(waitFor([this] { return open() == nullptr; }, pxtest::kPatience));
  EXPECT_TRUE(music()->get_playing());
  EXPECT_NEAR(music()->get_time(), held, 1000);  // on from where it was held, however slow the frames
  if (play().vocals) {
    EXPECT_NEAR(play().vocals->get_time(), music()->get_time(), 60);
  }

  // Restart Song: a new play state of the same song.
  rt::Ref<PlayState> before(PlayState::instance);
  ASSERT_TRUE(pause());
  take("Restart Song");
  ASSERT_TRUE(newSongRuns(before));

  // Change Difficulty: the list of difficulties, then the song at "Easy".
  before = PlayState::instance;
  ASSERT_TRUE(pause());
  take("Change Difficulty");
  ASSERT_TRUE(waitFor([this] { return selected() == "Easy"; }, pxtest::kPatience));
  take("Easy");
  ASSERT_TRUE(newSongRuns(before));
  EXPECT_EQ(PlayState::storyDifficulty, 0);
  EXPECT_EQ(play().storyDifficultyText, "Easy");

  // Options: the options screen, and back from it into the song.
  before = PlayState::instance;
  ASSERT_TRUE(pause());
  take("Options");
  ASSERT_TRUE(waitFor([] { return pixie::PxG::get_state()->as<game::OptionsState>() != nullptr; }, pxtest::kPatience));
  EXPECT_TRUE(game::OptionsState::onPlayState);
  // Back (pressed again while the screen's fade-in still holds the keys, but
  // not once its way out has begun: a key then would reach the song and pause it).
  const auto optionsLeaving = [] {
    auto* options = pixie::PxG::get_state()->as<game::OptionsState>();
    auto* fade = options && options->subState ? options->subState->as<game::CustomFadeTransition>() : nullptr;
    return !options || (fade && !fade->isTransIn);
  };
  for (const auto until = Clock::now() + std::chrono::seconds(int(pxtest::kPatience));
       !optionsLeaving() && Clock::now() < until;) {
    press("Escape");
    steps(0.3);
  }
  EXPECT_TRUE(waitFor([] { return !pixie::PxG::get_state()->as<game::OptionsState>(); }, pxtest::kPatience))
      << "the options screen did not go";
  ASSERT_TRUE(newSongRuns(before));

  // Practice and bot modes (charting mode's entries), then Exit to menu.
  PlayState::chartingMode = true;
  before = PlayState::instance;
  ASSERT_TRUE(pause());
  take("Restart Song");
  ASSERT_TRUE(newSongRuns(before));
  ASSERT_TRUE(pause());
  take("Toggle Practice Mode");
  EXPECT_TRUE(play().practiceMode);
  take("Toggle Botplay");
  EXPECT_TRUE(play().cpuControlled);
  ASSERT_TRUE(shots.size() == 1);
  capture("pause-charting");
  take("Exit to menu");
  ASSERT_TRUE(waitFor([] { return !pixie::PxG::get_state()->as<PlayState>(); }, pxtest::kPatience));
  EXPECT_FALSE(PlayState::chartingMode);

  // The frame: the dark backdrop, the entries on the left, the song's name and difficulty on the right.
  EXPECT_GT(lit(shots[0], 60, 300, 700, 420), 400) << "the selected entry";
  EXPECT_GT(lit(shots[0], 900, 10, 1270, 110), 150) << "song name and difficulty";
}

TEST_F(SubstatesE2E, ALostSongToItsRetryAndToItsExit) {
  game::ClientPrefs::data->gameplaySettings->set("healthloss", Value(4.0));
  startSong();
  ASSERT_TRUE(waitFor([this] { return openAs<GameOverSubstate>() != nullptr; }, pxtest::kPatience)) << "health " << play().board.health;
  GameOverSubstate* over = openAs<GameOverSubstate>();
  EXPECT_EQ(PlayState::deathCounter, 1);
  ASSERT_TRUE(waitFor([&] { return over->startedDeath; }, pxtest::kPatience));
  steps(0.5);
  capture("gameover");
  EXPECT_EQ(over->daruverod->getAnimationName(), "deathLoop");

  rt::Ref<PlayState> before(PlayState::instance);
  press("Return");
  EXPECT_TRUE(over->isEnding);
  ASSERT_TRUE(newSongRuns(before)) << "the retry restarts the song";
  EXPECT_EQ(PlayState::deathCounter, 1);

  ASSERT_TRUE(waitFor([this] { return openAs<GameOverSubstate>() != nullptr; }, pxtest::kPatience));
  EXPECT_EQ(PlayState::deathCounter, 2);
  press("Escape");
  ASSERT_TRUE(waitFor([] { return !pixie::PxG::get_state()->as<PlayState>(); }, pxtest::kPatience));
  EXPECT_EQ(PlayState::deathCounter, 0);

  // The dead character stands where the living one stood, drawn over the dark stage.
  EXPECT_GT(lit(shots[0], 0, 0, 1280, 720), 1000) << "the dead character";
}

TEST_F(SubstatesE2E, ChangersAndResetScoreAsFreePlayOpensThemThenTheNextSong) {
  Highscore::songScores->set(Highscore::formatSong("dusklight", 1), Value(4200));
  startOn([] { return rt::make<game::MusicBeatState>(); });
  pixie::PxState* host = pixie::PxG::get_state().get();

  // Reset: left goes to "Yes", Enter erases the score and closes the prompt.
  auto prompt = rt::make<game::ResetScoreSubState>("dusklight", 1, "morrow", -1);
  host->openSubState(prompt);
  steps(0.3);
  EXPECT_FALSE(prompt->onYes);
  press("Left");
  EXPECT_TRUE(prompt->onYes);
  press("Return");
  ASSERT_TRUE(waitFor([&] { return host->subState == nullptr; }, pxtest::kPatience));
  EXPECT_EQ(Highscore::getScore("dusklight", 1), 0);

  // Changers: playback rate up two steps, health gain up two, practice on, then back.
  auto changers = rt::make<game::GameplayChangersSubstate>();
  host->openSubState(changers);
  steps(0.3);
  auto row = [&](const std::string& name) {
    for (int i = 0; i < 10 && changers->curOption && changers->curOption->name != name; ++i) press("Down");
    ASSERT_EQ(changers->curOption->name, name);
  };
  row("Playback Rate");
  press("Right");
  press("Right");
  row("Health Gain Multiplier");
  press("Right");
  press("Right");
  row("Practice Mode");
  press("Return");
  press("Escape");
  ASSERT_TRUE(waitFor([&] { return host->subState == nullptr; }, pxtest::kPatience));
  const double rate = game::ClientPrefs::getGameplaySetting("songspeed", Value(1.0)).toFloat();
  EXPECT_GT(rate, 1);

  // The next song, as free play starts it.
  PlayState::set_SONG(game::Song::loadFromJson("dusklight", "dusklight"));
  game::MusicBeatState::switchState(rt::make<PlayState>());
  ASSERT_TRUE(waitFor([] { return PlayState::instance && !PlayState::instance->startingSong; }, pxtest::kPatience));
  EXPECT_DOUBLE_EQ(play().playbackRate, rate);
  EXPECT_GT(play().board.healthGain, 1);
  EXPECT_TRUE(play().practiceMode);
  // Practice mode: the song goes on past zero health.
  play().board.health = 0;
  steps(0.5);
  EXPECT_FALSE(play().isDead);
  EXPECT_EQ(openAs<GameOverSubstate>(), nullptr);
}

TEST_F(SubstatesE2E, AFocusLossMidSongKeepsNotesAndAudioInStep) {
  startSong();
  // The test game runs on without focus; the game itself pauses by its preference.
  pixie::PxG::autoPause = game::ClientPrefs::data->autoPause;
  ASSERT_TRUE(pixie::PxG::autoPause);
  steps(2);
  const double before = game::Conductor::songPosition;
  const size_t waiting = play().unspawnNotes->items.size();
  // The window goes away and comes back: the game and its sounds stop meanwhile.
  pxtest::xdo("windowunmap --sync " + wid);
  ASSERT_TRUE(waitFor([] { return !music()->get_playing(); }, pxtest::kPatience)) << "no focus loss reached the game";
  steps(1.5);
  EXPECT_NEAR(game::Conductor::songPosition, before, 400);
  EXPECT_EQ(play().unspawnNotes->items.size(), waiting) << "no notes went by while away";
  pxtest::xdo("windowmap --sync " + wid);
  pxtest::xdo("windowfocus --sync " + wid);
  ASSERT_TRUE(waitFor([] { return music()->get_playing(); }, pxtest::kPatience)) << "no focus regain reached the game";
  steps(1);
  EXPECT_NEAR(game::Conductor::songPosition, music()->get_time(), 60);
  if (play().vocals) {
    EXPECT_NEAR(play().vocals->get_time(), music()->get_time(), 60);
  }
  EXPECT_FALSE(play().paused);
}
