// The chart editor's Charting tab in the real program, by real keys and
// clicks: from a free-play song, key 7 opens the editor on its chart; the
// tracks are muted and the metronome ticked at a tempo of 60, so that the
// sound written out holds only its ticks: one every second while the song
// plays, none while it is paused. After a restart the box is still ticked.
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/program/ProgramDriver.h"

using namespace pxprogram;

namespace {

// Where the Charting page's widgets are on the window: the tab box's page
// starts at (660, 45); the tab headers share its 300 pixels, six of them.
constexpr int kPageX = 660, kPageY = 45;
void clickOnPage(Program& p, int x, int y) { p.click(kPageX + x, kPageY + y); }
void chartingTab(Program& p) { p.click(660 + 4 * 50 + 25, 35); }
// The metronome box (its top left corner at (10, 15) on the page, 11 pixels big).
constexpr int kBoxX = kPageX + 10, kBoxY = kPageY + 15;
size_t darkInBox(const Frame& f) { return f.countNear(0x000000, 60, kBoxX + 2, kBoxY + 2, kBoxX + 9, kBoxY + 9); }

// From the start of the program to the chart editor on the first free-play song.
::testing::AssertionResult toEditor(Program& p) {
  if (!p.findWindow(40)) return ::testing::AssertionFailure() << "no window\n" << p.log();
  toTitle(p, true);
  if (!titleToFirstFreeplaySong(p)) return ::testing::AssertionFailure() << "no song\n" << p.log();
  pause(2);
  const size_t maps = p.logCount(kPlayStateBuilt);
  p.key("7");
  if (!p.waitForLog(kPlayStateBuilt, 30, maps + 1)) return ::testing::AssertionFailure() << "no editor\n" << p.log();
  pause(2);
  return ::testing::AssertionSuccess();
}

// The times (seconds) at which a burst of sound starts between `from` and
// `to`: a 10 ms window louder than the threshold after at least 0.3 s of quiet.
std::vector<double> bursts(const Program::Samples& s, double from, double to) {
  std::vector<double> out;
  double last = -1;
  for (double t = from; t + 0.01 <= to; t += 0.01)
    if (s.rms(t, t + 0.01) > 0.02) {
      if (last < 0 || t - last > 0.3) out.push_back(t);
      last = t;
    }
  return out;
}

TEST(ProgramChartTabs, MetronomeAtTempo60TicksEverySecondOfPlayingNeverWhilePausedAndStaysTicked) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the program run is checked in the optimised build";
#endif
  const Launch launch = prepare("charttabs");
  if (!launch.whyNot.empty()) GTEST_SKIP() << launch.whyNot;
  const Leftovers leftovers(launch.tmp);
  Frame unticked, ticked;
  {
    Program program(launch.binary, launch.game, launch.tmp, launch.display);
    ASSERT_TRUE(toEditor(program));
    chartingTab(program);
    pause(0.5);
    unticked = program.grab();
    clickOnPage(program, 15, 20);  // Metronome Enabled
    // Its tempo: the stepper's field emptied, 60 typed, Enter.
    clickOnPage(program, 15 + 15, 55 + 6);
    for (int i = 0; i < 6; ++i) program.key("BackSpace");
    program.key("6");
    program.key("0");
    program.key("Return");
    clickOnPage(program, 250, 210);  // an empty spot of the page: the field lets the keys go
    // Every track muted: only the ticks are heard.
    clickOnPage(program, 15, 285);
    clickOnPage(program, 15, 315);
    clickOnPage(program, 135, 315);
    pause(0.5);
    ticked = program.grab((launch.shots / "editors/program-chart-metronome.png").string());
    ASSERT_GT(darkInBox(ticked), darkInBox(unticked) + 6) << "the box shows no tick";

    // Quiet before, five seconds of playing, three paused.
    pause(1.5);
    const double playFrom = program.audio().seconds();
    program.key("space");
    pause(5);
    const double pauseFrom = program.audio().seconds();
    program.key("space");
    pause(3);
    const Program::Samples sound = program.audio();
    ASSERT_GT(sound.seconds(), pauseFrom + 2.5) << program.log();
    const std::vector<double> playing = bursts(sound, playFrom, pauseFrom);
    ASSERT_GE(playing.size(), 4u) << "ticks while playing";
    EXPECT_LE(playing.size(), 6u);
    for (size_t i = 1; i < playing.size(); ++i) EXPECT_NEAR(playing[i] - playing[i - 1], 1.0, 0.2) << i;
    EXPECT_TRUE(bursts(sound, pauseFrom + 0.3, sound.seconds()).empty()) << "a tick while paused";
    EXPECT_TRUE(bursts(sound, playFrom - 1.2, playFrom - 0.1).empty()) << "a tick before playing";

    program.key("BackSpace");  // to the hub: the editor keeps its settings
    pause(2);
  }
  {
    Program program(launch.binary, launch.game, launch.tmp, launch.display, {}, {}, {}, "program-2.log");
    ASSERT_TRUE(toEditor(program));
    chartingTab(program);
    pause(0.5);
    const Frame again = program.grab();
    EXPECT_GT(darkInBox(again), darkInBox(unticked) + 6) << "the box is no longer ticked";
  }
}

}  // namespace
