// The song's course as numbers: the count-in's ticks and images, the clock's
// rate and the kill offset, drift, the time label and a song without an
// instrumental.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "source/states/SongFlow.h"

using game::Countdown;
using game::SongFlow;

TEST(SongFlow, CountInTicksShowTheirImageAndSoundThenStart) {
  struct Case {
    int32_t n;
    Countdown count;
    // An index into countdownImages, one less than the tick: tick 1 shows image 0. It is -1 where
    // a tick has no image.
    int32_t image;
    std::string sound;
  } cases[] = {{0, Countdown::THREE, -1, "intro3"}, {1, Countdown::TWO, 0, "intro2"}, {2, Countdown::ONE, 1, "intro1"},
               {3, Countdown::GO, 2, "introGo"},    {4, Countdown::START, -1, ""},     {9, Countdown::START, -1, ""},
               {-1, Countdown::START, -1, ""}};
  // Any number outside 0 to 3, negative ones included, gives START with neither image nor sound.
  for (const Case& c : cases) {
    const SongFlow::Tick t = SongFlow::tick(c.n);
    EXPECT_EQ(t.count, c.count) << c.n;
    EXPECT_EQ(t.image, c.image) << c.n;
    EXPECT_EQ(t.sound, c.sound) << c.n;
  }
  using Images = std::vector<std::string>;
  EXPECT_EQ(SongFlow::countdownImages("normal"), (Images{"ready", "set", "go"}));
  EXPECT_EQ(SongFlow::countdownImages("pixel"), (Images{"pixelUI/ready-pixel", "pixelUI/set-pixel", "pixelUI/date-pixel"}));
  EXPECT_EQ(SongFlow::countdownImages("neon"), (Images{"neonUI/ready", "neonUI/set", "neonUI/go"}));
  // The clock starts five beats early: 5 * 600 = 3000 ms before zero.
  EXPECT_DOUBLE_EQ(SongFlow::countInStart(600), -3000);
}

TEST(SongFlow, RateKillOffsetAndDrift) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // A rate that is zero, negative, infinite or not a number is replaced by 1, so later divisions
  // and products stay finite.
  for (double bad : {0.0, -1.0, nan, inf}) EXPECT_EQ(SongFlow::usableRate(bad), 1) << bad;
  EXPECT_EQ(SongFlow::usableRate(1.5), 1.5);

  // The base of 350 is divided by the second argument and multiplied by the third: 350 / 2 = 175
  // and 350 * 2 = 700. With 4 it would be 87.5, so the step of 150 takes over.
  EXPECT_DOUBLE_EQ(SongFlow::killOffset(150, 1, 1), 350);
  EXPECT_DOUBLE_EQ(SongFlow::killOffset(150, 2, 1), 175);
  EXPECT_DOUBLE_EQ(SongFlow::killOffset(150, 4, 1), 150);  // never under a step
  EXPECT_DOUBLE_EQ(SongFlow::killOffset(150, 1, 2), 700);

  // The limit is 20 ms times the rate, and a gap of exactly 20 is still accepted. At rate 2 the
  // limit is 40, so 39 passes.
  EXPECT_FALSE(SongFlow::drifts(1020, 1000, 1));
  EXPECT_TRUE(SongFlow::drifts(1021, 1000, 1));
  EXPECT_TRUE(SongFlow::drifts(979, 1000, 1));
  EXPECT_FALSE(SongFlow::drifts(1039, 1000, 2));  // a faster song is given more room
}

// The offset is taken off first: (30000 - 500) / 60000. Seconds are rounded down, so 1999 ms show
// as 1. Before the start the position counts as 0, giving 60 s left and not 63. Past the end the
// time left stops at 0 but the fraction goes above 1. A length of 0 gives a fraction of 0 without
// a division.
TEST(SongFlow, TimeLabelShowsPlayedOrLeftAndChangesOncePerSecond) {
  struct Case {
    double pos, offset, length;
    bool elapsed;
    double percent;
    int64_t seconds;
  } cases[] = {{30000, 0, 60000, false, 0.5, 30},  {30000, 0, 60000, true, 0.5, 30},
               {1999, 0, 60000, true, 1999.0 / 60000, 1}, {-3000, 0, 60000, false, 0, 60},
               {61000, 0, 60000, false, 61000.0 / 60000, 0}, {30000, 500, 60000, true, 29500.0 / 60000, 29},
               {5000, 0, 0, true, 0, 5}};
  for (const Case& c : cases) {
    const SongFlow::Time t = SongFlow::timeShown(c.pos, c.offset, c.length, c.elapsed);
    EXPECT_DOUBLE_EQ(t.percent, c.percent) << c.pos;
    EXPECT_EQ(t.seconds, c.seconds) << c.pos;
  }
  SongFlow flow;
  // The first call reports a change even for second 0, so the label gets its first text.
  EXPECT_TRUE(flow.secondChanged(0));
  EXPECT_FALSE(flow.secondChanged(0));
  EXPECT_TRUE(flow.secondChanged(1));
}

TEST(SongFlow, ASilentSongEndsASecondAfterItsLastNote) {
  SongFlow flow;
  flow.planSilence(true);
  EXPECT_DOUBLE_EQ(flow.silentLength, 1000);  // no notes: a second in
  flow.noteEndsAt(5000);
  // An earlier end must not shorten the song, since notes may arrive in any order. The latest end,
  // 6500, plus 1000 gives 7500.
  flow.noteEndsAt(3000);
  flow.noteEndsAt(4000 + 2500);  // a sustain ending last
  EXPECT_DOUBLE_EQ(flow.silentLength, 7500);
  EXPECT_FALSE(flow.silentEnds(7499, 7500, false, false));
  EXPECT_TRUE(flow.silentEnds(7500, 7500, false, false));
  EXPECT_FALSE(flow.silentEnds(8000, 7500, true, false));   // ending already
  EXPECT_FALSE(flow.silentEnds(8000, 7500, false, true));   // its end is waiting for the offset
  // This flag has to block the end by itself, because the position is still past the length and
  // would start it again.
  flow.finished = true;
  EXPECT_FALSE(flow.silentEnds(8000, 7500, false, false));  // its end began (the clock was stopped)
  flow.finished = false;
  flow.planSilence(false);
  EXPECT_FALSE(flow.silentEnds(8000, 7500, false, false));  // the music ends a song with one

  EXPECT_EQ(SongFlow::endDelay(0, false), 0);
  EXPECT_EQ(SongFlow::endDelay(-20, false), 0);
  // Milliseconds go in and seconds come out: 250 becomes 0.25. Negative offsets give no delay, and
  // neither does a true second argument.
  EXPECT_DOUBLE_EQ(SongFlow::endDelay(250, false), 0.25);
  EXPECT_EQ(SongFlow::endDelay(250, true), 0);
}
