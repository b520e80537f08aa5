// The pause menu over a running song: what pausing holds and resuming
// restarts, the entries and what each one does, the charting-mode entries,
// and a script that refuses the pause.
#include <cmath>
#include <functional>

#include "PlaySubstatesFixture.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "source/objects/Alphabet.h"
#include "source/options/OptionsState.h"
#include "source/substates/PauseSubState.h"

using game::PauseSubState;
using game::PlayState;
using pixie::PxKey;
using rt::Value;

namespace {

// The tests share this fixture, and each case body in EachEntryDoesWhatItSays gets it by
// reference. The using declarations make inherited protected members public, because those lambdas
// call until through a plain Pause& and could not reach it otherwise.
struct Pause : subplay::PlaySubstates {
  using PlaySubstates::traced;
  using PlaySubstates::until;
  // The play state paused, held so that a new one cannot take its address.
  rt::Ref<PlayState> first;
  // tap runs one frame for the press and one for the release, so the menu has had both to open.
  // The result is null when no substate is open or the open one is of another type, as after a
  // refused pause.
  PauseSubState* pauseNow() {
    tap(PxKey::ENTER);
    return openAs<PauseSubState>();
  }
  // Copies the labels as they stand now. The menu swaps its list when the difficulties are shown,
  // so call this again after each choice.
  static std::vector<std::string> items(PauseSubState& menu) {
    std::vector<std::string> out;
    for (const Value& v : menu.menuItems->items) out.push_back(v.toString());
    return out;
  }
  // Walks to an entry and takes it.
  void choose(PauseSubState& menu, const std::string& entry) {
    // The list size bounds the walk, so a missing entry ends in the failed assertion below and not
    // in an endless loop. In the five-entry menu, going from "Resume" to "Options" takes three
    // presses.
    for (size_t i = 0; i < menu.menuItems->items.size() && items(menu)[size_t(menu.curSelected)] != entry; ++i)
      tap(PxKey::DOWN);
    // A failed ASSERT returns from this helper only: ENTER is not pressed, but the calling test
    // carries on.
    ASSERT_EQ(items(menu)[size_t(menu.curSelected)], entry);
    tap(PxKey::ENTER);
  }
};

}  // namespace

TEST_F(Pause, PausingHoldsSongAndTimersAndResumingRestartsThemInStep) {
  startSong();
  frames(30);
  // Thirty seconds outlast the frames run here, so an inactive timer means the pause held it and
  // not that it finished.
  auto timer = rt::make<pixie::PxTimer>();
  timer->start(30, nullptr);
  PauseSubState* menu = pauseNow();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(play().paused);
  EXPECT_FALSE(play().persistentUpdate);
  EXPECT_FALSE(music()->get_playing());
  // A song may come without a vocals track, so its checks are conditional.
  if (play().vocals) {
    EXPECT_FALSE(play().vocals->get_playing());
  }
  EXPECT_FALSE(timer->active);
  EXPECT_EQ(items(*menu),
            (std::vector<std::string>{"Resume", "Restart Song", "Change Difficulty", "Options", "Exit to menu"}));
  ASSERT_TRUE(menu->pauseMusic);
  EXPECT_TRUE(menu->pauseMusic->get_playing());
  // The time is read after the pause and compared exactly after 40 more frames, so even a slight
  // advance of the music fails.
  const double held = music()->get_time();
  frames(40);
  EXPECT_DOUBLE_EQ(music()->get_time(), held);
  EXPECT_GT(menu->pauseMusic->get_volume(), 0);  // fading in

  tap(PxKey::ENTER);  // "Resume" is selected
  EXPECT_EQ(open(), nullptr);
  EXPECT_FALSE(play().paused);
  EXPECT_TRUE(music()->get_playing());
  EXPECT_TRUE(timer->active);
  EXPECT_TRUE(called("onResume"));
  frames(20);
  if (play().vocals) {
    EXPECT_NEAR(play().vocals->get_time(), music()->get_time(), 40);
  }
  timer->cancel();
}

TEST_F(Pause, EachEntryDoesWhatItSays) {
  struct Case {
    const char* entry;
    std::function<void(Pause&, PauseSubState&)> then;
  };
  const Case cases[] = {
      {"Restart Song",
       [](Pause& t, PauseSubState&) {
         // Comparing addresses proves a restart only because first still owns the old play state,
         // whose memory therefore cannot be reused for the new one.
         ASSERT_TRUE(t.until([&] { return PlayState::instance && PlayState::instance != t.first.get(); }, 200));
         EXPECT_FALSE(PlayState::instance->paused);
       }},
      {"Exit to menu",
       [](Pause& t, PauseSubState&) {
         ASSERT_TRUE(t.until([] { return !pixie::PxG::get_state()->as<PlayState>(); }, 200));
         // The loop set this counter to 3 before pausing, so zero shows that leaving cleared it.
         EXPECT_EQ(PlayState::deathCounter, 0);
         EXPECT_FALSE(PlayState::changedDifficulty);
       }},
      {"Options",
       [](Pause& t, PauseSubState&) {
         // The options screen, told that leaving it goes back into the song.
         ASSERT_TRUE(t.until([] { return pixie::PxG::get_state()->as<game::OptionsState>() != nullptr; }, 200));
         EXPECT_TRUE(game::OptionsState::onPlayState);
         // The flag is static and would otherwise carry over into the next case.
         game::OptionsState::onPlayState = false;
       }},
      {"Change Difficulty",
       [](Pause& t, PauseSubState& menu) {
         // Taking the entry swaps the list inside the same menu and puts the selection back at the
         // top. "Hard" is then at index 2, the value storyDifficulty must have after the restart.
         EXPECT_EQ(items(menu), (std::vector<std::string>{"Easy", "Normal", "Hard", "BACK"}));
         EXPECT_EQ(menu.curSelected, 0);
         t.choose(menu, "BACK");
         EXPECT_EQ(items(menu).front(), "Resume");
         t.choose(menu, "Change Difficulty");
         t.choose(menu, "Hard");
         ASSERT_TRUE(t.until([&] { return PlayState::instance && PlayState::instance != t.first.get(); }, 200));
         EXPECT_EQ(PlayState::storyDifficulty, 2);
         EXPECT_TRUE(PlayState::changedDifficulty);
         EXPECT_EQ(PlayState::instance->storyDifficultyText, "Hard");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    startSong();
    PlayState::deathCounter = 3;
    PauseSubState* menu = pauseNow();
    ASSERT_NE(menu, nullptr);
    // Keeps the menu alive after it closes or its play state is replaced, since the case body
    // still receives a reference to it.
    rt::Ref<PauseSubState> keep(menu);
    first = PlayState::instance;
    choose(*menu, c.entry);
    c.then(*this, *menu);
    // Drops the old play state before the game is stopped, so that each case begins with a new
    // one.
    first = nullptr;
    stopGame();
    playtest::freshPlayState();
  }
}

TEST_F(Pause, ChartingModeAddsItsEntriesAndTheSwitchesTakeEffect) {
  // Set before the song starts and the menu is built; the list then has ten entries where the
  // ordinary one has five.
  PlayState::chartingMode = true;
  startSong();
  PauseSubState* menu = pauseNow();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(items(*menu), (std::vector<std::string>{"Resume", "Restart Song", "Leave Charting Mode", "Skip Time",
                                                    "End Song", "Toggle Practice Mode", "Toggle Botplay",
                                                    "Change Difficulty", "Options", "Exit to menu"}));
  choose(*menu, "Toggle Practice Mode");
  EXPECT_TRUE(play().practiceMode);
  EXPECT_TRUE(menu->practiceText->visible);
  choose(*menu, "Toggle Botplay");
  EXPECT_TRUE(play().cpuControlled);
  EXPECT_TRUE(play().botplayTxt->visible);
  EXPECT_TRUE(PlayState::changedDifficulty);
  // Skip Time: right moves the target a second on; taking it goes there without a restart.
  const double from = menu->curTime;
  for (size_t i = 0; items(*menu)[size_t(menu->curSelected)] != "Skip Time"; ++i) tap(PxKey::UP);
  ASSERT_TRUE(menu->skipTimeText);
  tap(PxKey::RIGHT);
  tap(PxKey::RIGHT);
  // Two presses of RIGHT add 1000 ms each, hence 2000 past the starting target.
  EXPECT_NEAR(menu->curTime, from + 2000, 1);
  PlayState* same = PlayState::instance;
  tap(PxKey::ENTER);
  EXPECT_EQ(open(), nullptr);
  EXPECT_EQ(PlayState::instance, same);
  // The tolerance is wider here because the song may run on during the frames of the tap that
  // takes the entry.
  EXPECT_NEAR(game::Conductor::songPosition, from + 2000, 100);
}

TEST_F(Pause, AScriptThatAnswersStopKeepsTheSongGoing) {
  startSong();
  // The script log holds a reference to stopOn, so setting it after the song has started still
  // changes the answer to the next onPause.
  stopOn = "onPause";
  tap(PxKey::ENTER);
  EXPECT_EQ(open(), nullptr);
  EXPECT_FALSE(play().paused);
  EXPECT_TRUE(music()->get_playing());
}

TEST_F(Pause, ASubstateOpenedWhilePlayingHoldsNothing) {
  startSong();
  auto timer = rt::make<pixie::PxTimer>();
  timer->start(30, nullptr);
  // A plain substate opened directly, without the pause key, leaves the music and timers running.
  // Closing it must not report onResume either, as nothing was paused.
  play().openSubState(rt::make<pixie::PxSubState>());
  frame();
  EXPECT_TRUE(music()->get_playing());
  EXPECT_TRUE(timer->active);
  play().closeSubState();
  frame();
  EXPECT_FALSE(called("onResume"));
  timer->cancel();
}
