// Where the HUD stands and what it shows, by the time-bar, scroll, hide-HUD
// and style preferences; the icons ride the health bar's colour boundary.
#include "source/objects/Bar.h"
#include "source/objects/HealthIcon.h"
#include "tests/game/playsong/PlayFixture.h"

using game::PlayState;
using namespace playtest;

namespace {

// The only note lies at 3000 ms, far beyond the few frames these tests run, so score and misses
// stay at zero while the HUD is checked.
const char* kOne = R"({"mustHitSection": true, "sectionNotes": [[3000, 0, 0]]})";

struct HudCase {
  const char* what;
  const char* timeBar;
  const char* style;
  bool hideHud, bot;
};

}  // namespace

TEST_F(PlayTest, TheHudFollowsItsPreferences) {
  const std::vector<HudCase> cases = {{"defaults", "Time Left", "Zestra", false, false},
                                      {"song name, other style, bot play", "Song Name", "Kelvo", false, true},
                                      {"no time, hidden HUD, third style", "Disabled", "Q-Ridge", true, false}};
  for (const HudCase& c : cases) {
    SCOPED_TRACE(c.what);
    game::ClientPrefs::data->timeBarType = c.timeBar;
    game::ClientPrefs::data->ui = c.style;
    game::ClientPrefs::data->hideHud = c.hideHud;
    // The preferences are fresh per test, not per case, so each case sets all four of them, and
    // does so before start() makes the play state that is to follow them.
    game::ClientPrefs::data->gameplaySettings->set("botplay", rt::Value(c.bot));
    start(chart(kOne));
    PlayState& p = play();
    const std::string timeBar = c.timeBar, style = c.style;

    // 640 is half the 1280-pixel game width, which puts the label's left edge at 434 in every
    // case, even when it is hidden.
    EXPECT_DOUBLE_EQ(p.timeTxt->x, 640 + 42 - 248);
    // The song name is set smaller (24 against 32) and stands 3 pixels lower than the time.
    EXPECT_DOUBLE_EQ(p.timeTxt->y, timeBar == "Song Name" ? 22 : 19);
    EXPECT_EQ(p.timeTxt->get_size(), timeBar == "Song Name" ? 24 : 32);
    EXPECT_EQ(p.timeTxt->visible, timeBar != "Disabled");
    EXPECT_EQ(p.timeBar->visible, timeBar != "Disabled");
    EXPECT_EQ(p.updateTime, timeBar != "Disabled");
    if (timeBar == "Song Name") {
      EXPECT_EQ(p.timeTxt->text, "Test Tune");
    }

    EXPECT_NEAR(p.healthBar->y, 720 * 0.89, 1e-9);
    EXPECT_NEAR(p.healthBar->x, (1280 - p.healthBar->get_width()) / 2, 1e-9);
    EXPECT_DOUBLE_EQ(p.iconP1->y, p.healthBar->y - 75);
    EXPECT_DOUBLE_EQ(p.iconP2->y, p.healthBar->y - 75);
    for (pixie::PxBasic* b : {static_cast<pixie::PxBasic*>(p.healthBar.get()), static_cast<pixie::PxBasic*>(p.iconP1.get()),
                              static_cast<pixie::PxBasic*>(p.iconP2.get()), static_cast<pixie::PxBasic*>(p.scoreTxt.get())})
      EXPECT_EQ(b->visible, !c.hideHud);
    if (style == "Zestra") {
      EXPECT_DOUBLE_EQ(p.scoreTxt->y, p.healthBar->y + 50);
      EXPECT_EQ(p.scoreTxt->get_alignment(), "center");
    } else if (style == "Kelvo") {
      EXPECT_DOUBLE_EQ(p.scoreTxt->y, p.healthBar->y + 40);
      EXPECT_EQ(p.scoreTxt->text, "Score: 0 | Misses: 0 | Rating: ? (0%)\n");
    } else {
      // This layout hangs from the bar's right end: the text starts 190 pixels left of that edge.
      EXPECT_DOUBLE_EQ(p.scoreTxt->x, p.healthBar->x + p.healthBar->get_width() - 190);
      EXPECT_EQ(p.scoreTxt->get_alignment(), "right");
      EXPECT_EQ(p.scoreTxt->text, "Score: 0\n");
    }
    EXPECT_EQ(p.botplayTxt->visible, c.bot);
    EXPECT_DOUBLE_EQ(p.botplayTxt->y, p.timeBar->y + 55);

    frame();
    // The expected place uses the icon's current scale, so it holds at any point of a bounce. At
    // scale 1 the player's icon starts 26 pixels left of the boundary; at 1.2 it is (180 - 150) /
    // 2 - 26, or 11 left.
    EXPECT_NEAR(p.iconP1->x, p.healthBar->barCenter + (150 * p.iconP1->scale->x - 150) / 2 - 26, 1e-9);
    // The opponent's icon moves the other way as it grows: 75 + 52 = 127 pixels left of the
    // boundary at scale 1, 142 at 1.2.
    EXPECT_NEAR(p.iconP2->x, p.healthBar->barCenter - (150 * p.iconP2->scale->x) / 2 - 52, 1e-9);
    // The next case starts a game of its own, so this one's timers and tweens are cleared first;
    // `p` must not be used past here.
    stopGame();
  }
}

TEST_F(PlayTest, HealthMovesTheBarAndTheIconsFaces) {
  start(chart(kOne));
  PlayState& p = play();
  auto face = [](game::HealthIcon* i) { return i->animation->_curAnim->curFrame; };
  struct Case { double health; int player, opponent; };
  // No frame runs between setting the health and checking it, so bar and faces must follow from
  // the setter alone. Health spans 0 to 2: 1.7 fills 85 percent and changes the opponent's face,
  // while -3 is kept as health but shows as 0 percent.
  for (const Case& c : std::vector<Case>{{0.2, 1, 0}, {1.7, 0, 1}, {1.0, 0, 0}, {-3, 1, 0}}) {
    SCOPED_TRACE(c.health);
    p.set_health(c.health);
    EXPECT_DOUBLE_EQ(p.board.health, c.health) << "the setter keeps what it is given";
    EXPECT_NEAR(p.healthBar->percent, std::clamp(c.health, 0.0, 2.0) / 2 * 100, 1e-9);
    EXPECT_EQ(face(p.iconP1.get()), c.player);
    EXPECT_EQ(face(p.iconP2.get()), c.opponent);
  }
  p.set_health(5);
  frame();
  EXPECT_DOUBLE_EQ(p.board.health, 2) << "the frame caps health at the bar's maximum";
}
