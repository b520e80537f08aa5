// The reset-score prompt as the free-play and story menus open it: its
// question in song and week mode, the size rule for long names, the choice
// and what accept and back do to the stored scores.
#include <gtest/gtest.h>

#include "SubstateFixture.h"
#include "runtime/Record.h"
#include "source/backend/Difficulty.h"
#include "source/backend/Highscore.h"
#include "source/backend/WeekData.h"
#include "source/objects/Alphabet.h"
#include "source/objects/HealthIcon.h"
#include "source/substates/ResetScoreSubState.h"

using game::Alphabet;
using game::Highscore;
using game::ResetScoreSubState;
using pixie::PxKey;

namespace {

struct ResetScore : subtest::Substates {
  void SetUp() override {
    subtest::Substates::SetUp();
    game::Difficulty::resetList();  // Easy, Normal, Hard
    Highscore::songScores = rt::make<rt::Record>();
    Highscore::songRating = rt::make<rt::Record>();
    Highscore::weekScores = rt::make<rt::Record>();
  }
  Alphabet* line(ResetScoreSubState& box, size_t i) { return box.alphabetArray->items[i].objectAs<Alphabet>(); }
};

}  // namespace

TEST_F(ResetScore, LongNamesShrinkFromNineteenCharacters) {
  start();
  // " (Normal)?" makes 10 of the characters.
  struct Case {
    const char* song;
    double scale;
  };
  for (const Case& c : {Case{"lanterns", 1}, Case{"lanterns!", 0.8}}) {
    auto box = rt::make<ResetScoreSubState>(c.song, 1, "bf");
    EXPECT_EQ(line(*box, 1)->text, std::string(c.song) + " (Normal)?");
    EXPECT_DOUBLE_EQ(line(*box, 1)->scaleX, c.scale) << c.song;
    auto full = rt::make<game::HealthIcon>("bf", false);
    ASSERT_TRUE(box->icon);
    EXPECT_NEAR(box->icon->get_width(), int(full->get_width() * c.scale), 1) << c.song;
    // Song mode: the line sits 60 (times the size) right of centre, the icon to its left.
    EXPECT_NEAR(line(*box, 1)->x, (1280 - line(*box, 1)->get_width()) / 2 + 60 * c.scale, 0.5);
    EXPECT_LT(box->icon->x, line(*box, 1)->x);
    box->destroy();
  }
}

TEST_F(ResetScore, OpensOnNoAndTogglesWithEitherKey) {
  start();
  ResetScoreSubState* box = openOver(rt::make<ResetScoreSubState>("dusklight", 2, "bf"));
  EXPECT_FALSE(box->onYes);
  EXPECT_DOUBLE_EQ(box->noText->alpha, 1);  // 1.25 held at 1
  EXPECT_DOUBLE_EQ(box->noText->scale->x, 1);
  EXPECT_DOUBLE_EQ(box->yesText->alpha, 0.6);
  EXPECT_DOUBLE_EQ(box->yesText->scale->y, 0.75);
  EXPECT_EQ(box->icon->animation->get_curAnim()->curFrame, 0);
  const int before = sounding("scrollMenu");
  tap(PxKey::LEFT);
  EXPECT_EQ(sounding("scrollMenu"), before + 1);
  EXPECT_TRUE(box->onYes);
  EXPECT_DOUBLE_EQ(box->yesText->alpha, 1);
  EXPECT_DOUBLE_EQ(box->noText->scale->x, 0.75);
  EXPECT_EQ(box->icon->animation->get_curAnim()->curFrame, 1);  // the losing face on "Yes"
  tap(PxKey::LEFT);
  EXPECT_FALSE(box->onYes);
  tap(PxKey::RIGHT);
  EXPECT_TRUE(box->onYes);
  // The box fades in; its backdrop stops at 0.6.
  frames(60);
  EXPECT_DOUBLE_EQ(box->bg->alpha, 0.6);
  EXPECT_DOUBLE_EQ(line(*box, 0)->alpha, 1);
  EXPECT_DOUBLE_EQ(box->icon->alpha, 1);
}

TEST_F(ResetScore, AcceptErasesOnlyOnYes) {
  start();
  struct Case {
    int32_t toggles;
    int32_t key;
    int32_t left;
  };
  for (const Case& c : {Case{0, PxKey::ENTER, 5000}, Case{1, PxKey::ESCAPE, 5000}, Case{1, PxKey::ENTER, 0}}) {
    Highscore::saveScore("dusklight", 5000, 2);
    Highscore::saveScore("dusklight", 7000, 1);
    openOver(rt::make<ResetScoreSubState>("dusklight", 2, "bf"));
    for (int i = 0; i < c.toggles; ++i) tap(PxKey::RIGHT);
    const int before = sounding("cancelMenu");
    tap(c.key);
    EXPECT_EQ(sounding("cancelMenu"), before + 1);
    EXPECT_EQ(open(), nullptr);
    EXPECT_EQ(Highscore::getScore("dusklight", 2), c.left);
    EXPECT_EQ(Highscore::getScore("dusklight", 1), 7000);  // another difficulty stays
  }
}

TEST_F(ResetScore, WeekModeAsksForTheWeekAndErasesItsScore) {
  start();
  auto week = rt::make<game::WeekData>();
  week->weekName = "Lantern Row";
  game::WeekData::weeksList = rt::make<rt::Array>();
  game::WeekData::weeksList->push(rt::Value("week1"));
  game::WeekData::weeksLoaded = rt::make<rt::Record>();
  game::WeekData::weeksLoaded->set("week1", rt::Value(week));
  Highscore::saveWeekScore("week1", 9000, 0);
  ResetScoreSubState* box = openOver(rt::make<ResetScoreSubState>("", 0, "", 0));
  EXPECT_EQ(line(*box, 1)->text, "Lantern Row (Easy)?");
  EXPECT_FALSE(box->icon);
  EXPECT_NEAR(line(*box, 1)->x, (1280 - line(*box, 1)->get_width()) / 2, 0.5);  // not shifted
  tap(PxKey::LEFT);
  tap(PxKey::ENTER);
  EXPECT_EQ(Highscore::getWeekScore("week1", 0), 0);
}
