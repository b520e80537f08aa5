// What a run earns: hits counted or not by the run's mode and the note's
// rating switch, misses, the accuracy and its name, the combo's cap and the
// score line's numbers.
#include <gtest/gtest.h>

#include <vector>

#include "source/states/PlayState.h"
#include "source/states/Scoreboard.h"

using game::Rating;
using game::Scoreboard;

TEST(Scoreboard, HitsCountByModeAndRatingSwitch) {
  struct Case {
    bool ratingDisabled, runCounts;
    bool recount;
    int32_t score, songHits, played, ratingHits;
  };
  const std::vector<Case> cases = {{false, true, true, 350, 1, 1, 1},
                                   {true, true, false, 350, 0, 0, 0},
                                   {false, false, false, 0, 0, 0, 1},
                                   {true, false, false, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    Scoreboard b;
    Rating sick("sick");
    sick.ratingMod = 0.5;
    EXPECT_EQ(b.countHit(sick, c.ratingDisabled, c.runCounts), c.recount);
    EXPECT_EQ(b.songScore, c.score);
    EXPECT_EQ(b.songHits, c.songHits);
    EXPECT_EQ(b.totalPlayed, c.played);
    EXPECT_EQ(sick.hits, c.ratingHits);
    // The accuracy's weight counts in every mode.
    EXPECT_EQ(b.totalNotesHit, 0.5);
    EXPECT_EQ(b.totalNotes, 1);
  }
}

TEST(Scoreboard, MissesBreakTheComboAndCountByMode) {
  struct Case {
    bool practice, ending;
    int32_t score, misses;
  };
  for (const Case& c : std::vector<Case>{{false, false, -10, 1}, {true, false, 0, 1}, {false, true, -10, 0}}) {
    Scoreboard b;
    b.combo = 12;
    EXPECT_EQ(b.countMiss(c.practice, c.ending), 12);
    EXPECT_EQ(b.combo, 0);
    EXPECT_EQ(b.songScore, c.score);
    EXPECT_EQ(b.songMisses, c.misses);
    EXPECT_EQ(b.totalPlayed, 1);  // played in every mode
  }
}

TEST(Scoreboard, AccuracyNameBestComboAndCap) {
  const rt::Array& rows = *game::PlayState::ratingStuff;
  Scoreboard b;
  b.ratingName = "stale";
  b.recalculate(rows);
  EXPECT_EQ(b.ratingName, "?");  // nothing played yet
  EXPECT_EQ(b.ratingPercent, 0);
  // A script may push the weights past the notes played: the accuracy stays at most 1.
  b.totalPlayed = 4;
  b.totalNotesHit = 9;
  b.combo = 30;
  b.recalculate(rows);
  EXPECT_EQ(b.ratingPercent, 1);
  EXPECT_EQ(b.ratingName, "Perfect!!");
  EXPECT_EQ(b.maxCombo, 30);
  b.combo = 3;
  b.totalNotesHit = -1;
  b.recalculate(rows);
  EXPECT_EQ(b.ratingPercent, 0);
  EXPECT_EQ(b.maxCombo, 30);  // the best is kept
  b.combo = Scoreboard::kMaxCombo;
  b.addCombo();
  EXPECT_EQ(b.combo, Scoreboard::kMaxCombo);
}

TEST(Scoreboard, FullComboClassAndScoreLine) {
  Scoreboard b;
  EXPECT_EQ(b.line(false).percent, 0);  // no accuracy before a note was played
  b.updateFullCombo();                  // no ratings at all: nothing judged
  EXPECT_EQ(b.ratingFC, "");
  b.ratingsData = Rating::loadDefault();
  b.ratingAt(0)->hits = 3;
  b.ratingAt(1)->hits = 1;
  b.updateFullCombo();
  EXPECT_EQ(b.ratingFC, "GFC");
  b.songScore = 700;
  b.songMisses = 2;
  b.totalPlayed = 3;
  b.ratingPercent = 0.98765;
  b.ratingName = "Sick!";
  const game::RatingText::Line l = b.line(true);
  EXPECT_EQ(l.score, 700);
  EXPECT_EQ(l.misses, 2);
  EXPECT_TRUE(l.instakill);
  EXPECT_DOUBLE_EQ(l.percent, 98.76);
  EXPECT_EQ(l.ratingName, "Sick!");
  EXPECT_EQ(l.ratingFC, "GFC");
}

// The accuracy shown is floored to hundredths of a percent; an accuracy that
// its sums reach only to within a rounding error (one sick and two goods make
// 78 %) shows as itself, not a hundredth under it, and on a threshold of the
// rating names it has the name above it.
TEST(Scoreboard, AccuracyShownIsNotAHundredthShort) {
  struct Case {
    int32_t sicks, goods, bads, played;
    double percent;
    const char* shown;
    const char* name;  // an accuracy on a threshold has the name above it
  };
  const std::vector<Case> cases = {{1, 2, 0, 3, 78, "Rating: Good (78%)", "Good"},
                                   {2, 3, 0, 5, 80.2, "Rating: Great (80.2%)", "Great"},
                                   {29, 0, 0, 100, 29, "Rating: Shit (29%)", "Shit"},
                                   {1, 0, 10, 11, 40, "Rating: Bad (40%)", "Bad"},
                                   {1, 1, 0, 2, 83.5, "Rating: Great (83.5%)", "Great"}};
  for (const Case& c : cases) {
    Scoreboard b;
    b.ratingsData = Rating::loadDefault();
    for (int32_t i = 0; i < c.sicks; ++i) b.countHit(*b.ratingAt(0), false, true);
    for (int32_t i = 0; i < c.goods; ++i) b.countHit(*b.ratingAt(1), false, true);
    for (int32_t i = 0; i < c.bads; ++i) b.countHit(*b.ratingAt(2), false, true);
    b.totalPlayed = c.played;  // the rest were misses
    b.recalculate(*game::PlayState::ratingStuff);
    EXPECT_DOUBLE_EQ(b.line(false).percent, c.percent) << c.shown;
    EXPECT_EQ(b.ratingName, c.name) << c.shown;
    EXPECT_EQ(game::RatingText::scoreLine("Kelvo", b.line(false)), std::string("Score: ") +
              std::to_string(b.songScore) + " | Misses: 0 | " + c.shown) << c.shown;
  }
}
