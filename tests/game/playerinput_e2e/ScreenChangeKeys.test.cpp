// Keys tapped around a change of screen, by real keys: a tap counts in the
// screen it lands in, also in that screen's very first frame, and the same
// key's next tap counts too. The pause menu opened and left by taps of Enter
// and of Escape, three times each; the story menu entered from the main
// menu with Down tapped in the frame that makes it, and again after.
#include "pixie/PxGame.h"
#include "source/states/MainMenuState.h"
#include "source/states/StoryMenuState.h"
#include "source/substates/PauseSubState.h"
#include "tests/game/playerinput_e2e/PlayerInputFixture.h"

using game::PlayState;

namespace {

class ScreenChangeKeys : public playerinput::PlayerInput {};

TEST_F(ScreenChangeKeys, EveryTapOpensOrLeavesThePauseMenu) {
  // A song long enough to pause in: one note of the opponent's, a minute in.
  PlayState::set_SONG(chart(R"({"mustHitSection": false, "sectionNotes": [[60000, 0, 0]]})"));
  startOn([] { return rt::make<PlayState>(); });
  ASSERT_NE(PlayState::instance, nullptr);
  PlayState& p = *PlayState::instance;
  ASSERT_TRUE(stepUntil([&] { return !p.startingSong; })) << "the song never started";
  auto menuOpen = [&] { return p.subState && p.subState->as<game::PauseSubState>(); };
  for (const char* key : {"Return", "Escape"})
    for (int round = 1; round <= 3; ++round) {
      SCOPED_TRACE(std::string(key) + ", round " + std::to_string(round));
      ASSERT_TRUE(tap(key));
      ASSERT_TRUE(stepUntil(menuOpen, 30)) << "the tap did not pause";
      for (int i = 0; i < 5; ++i) step();
      // Enter takes the first entry, "Resume"; Escape leaves the menu.
      ASSERT_TRUE(tap(key));
      ASSERT_TRUE(stepUntil([&] { return !p.subState && !p.paused; }, 30)) << "the tap did not resume";
      for (int i = 0; i < 5; ++i) step();
    }
}

TEST_F(ScreenChangeKeys, ATapInTheFirstFrameOfANewScreenCounts) {
  game::StoryMenuState::curWeek = 0;
  startOn([] { return rt::make<game::MainMenuState>(); });
  auto* menu = pixie::PxG::get_state()->as<game::MainMenuState>();
  ASSERT_NE(menu, nullptr);
  for (int i = 0; i < 10; ++i) step();
  // Story mode, the first entry: the menu's confirm, then its fade out.
  ASSERT_TRUE(tap("Return"));
  ASSERT_TRUE(stepUntil([&] { return !game->_nextState.isNull(); }, 600)) << "the main menu never left";
  ASSERT_EQ(game::StoryMenuState::curWeek, 0);

  // Down, tapped after the main menu's last frame: the next frame makes the
  // story menu, whose first update takes it.
  ASSERT_TRUE(tap("Down"));
  step();
  ASSERT_NE(pixie::PxG::get_state()->as<game::StoryMenuState>(), nullptr);
  EXPECT_EQ(game::StoryMenuState::curWeek, 1) << "the tap in the first frame was lost";
  // The next taps, while the screen fades in and after: Up, then Down.
  for (int32_t week : {0, 1}) {
    for (int i = 0; i < 3; ++i) step();
    ASSERT_TRUE(tap(week == 0 ? "Up" : "Down"));
    step();
    EXPECT_EQ(game::StoryMenuState::curWeek, week);
  }
}

}  // namespace
