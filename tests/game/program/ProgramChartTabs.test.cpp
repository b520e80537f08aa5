// The chart editor's tabs in the real program, by real keys and clicks: from
// a free-play song, key 7 opens the editor on its chart. An event of the
// kind "Play Sound" gets two typed values and a second event by "+"; a note's
// time typed into the strum-time field moves it, "abc" leaves it. Then the
// tracks are muted and the metronome ticked at a tempo of 60, so that the
// sound written out holds only its ticks: one every second while the song
// plays, none while it stands paused (a seek across its beat ticks once,
// which this run never makes). The autosave holds the edits, and after a
// restart the box is still ticked.
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/program/ChartEditorPage.h"
#include "tests/game/program/ProgramDriver.h"

using namespace pxprogram;

namespace {

void tab(Program& p, int index) { chartTab(p, index); }
void chartingTab(Program& p) { tab(p, 4); }
// Text typed into the field at a point of the page, replacing what it held, then Return.
void typeInto(Program& p, int x, int y, const std::string& text) {
  clickOnPage(p, x, y);
  std::string keys;
  for (int i = 0; i < 24; ++i) keys += " BackSpace";
  pxtest::xdo("key --delay 10" + keys);
  pxtest::xdo("type --delay 40 '" + text + "'");
  p.key("Return");
}
// The autosave file the run left, found below its data folder.
fs::path autosaveIn(const fs::path& tmp) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(tmp / "data", ec), end; it != end; it.increment(ec))
    if (it->path().filename() == "chart-autosave.json") return it->path();
  return {};
}
// The metronome box (its top left corner at (10, 15) on the page, 11 pixels big).
constexpr int kBoxX = kPageX + 10, kBoxY = kPageY + 15;
size_t darkInBox(const Frame& f) { return f.countNear(0x000000, 60, kBoxX + 2, kBoxY + 2, kBoxX + 9, kBoxY + 9); }

// From the start of the program to the chart editor on the first free-play
// song; the flashing-lights warning comes at the first start only.
::testing::AssertionResult toEditor(Program& p, bool warning) {
  if (!p.findWindow()) return ::testing::AssertionFailure() << "no window\n" << p.log();
  toTitle(p, warning);
  if (!titleToFirstFreeplaySong(p)) return ::testing::AssertionFailure() << "no song\n" << p.log();
  waitFor(p, [](const Frame& f) { return f.darkShare() < 0.9; });  // the song on screen, taking keys
  const size_t maps = p.logCount(kPlayStateBuilt);
  p.key("7");
  if (!p.waitForLog(kPlayStateBuilt, maps + 1)) return ::testing::AssertionFailure() << "no editor\n" << p.log();
  waitForStill(p, [](const Frame& f) { return f.darkShare() < 0.95; });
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

TEST(ProgramChartTabs, PlaySoundValuesStrumTimeAndAMetronomeAt60ThatTicksWhilePlayingNotWhileStandingAndStaysTicked) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the program run is checked in the optimised build";
#endif
  const Launch launch = prepare("charttabs");
  if (!launch.whyNot.empty()) GTEST_SKIP() << launch.whyNot;
  const Leftovers leftovers(launch.tmp);
  Frame unticked, ticked;
  {
    Program program(launch.binary, launch.game, launch.tmp, launch.display);
    ASSERT_TRUE(toEditor(program, true));

    // Events: the kind list (its header, the wheel down to its end, then
    // "Play Sound", the last row), then Ctrl+click in the event column (an
    // event of that kind there, or the one there, selected).
    chartTabShown(program, 3);
    ASSERT_TRUE(chooseLastEventKind(program)) << "the list of event kinds did not open";
    pxtest::xdo("keydown ctrl");
    program.click(kGridX + 20, kGridY + 250);
    pxtest::xdo("keyup ctrl");
    typeInto(program, 40, 116, "boom");
    typeInto(program, 40, 156, "0.5");
    const Frame events = program.grab((launch.shots / "editors/program-chart-events.png").string());
    // "+": to the right of the list and "-", both as high as the list's header.
    clickOnPage(program, 20 + 120 + 10 + 18 + 10 + 9, 59);
    auto textChanged = [&](const Frame& f) { return f.changedIn(events, kPageX + 100, kPageY + 70, kPageX + 300, kPageY + 90) > 0.002; };
    EXPECT_TRUE(textChanged(waitFor(program, textChanged))) << "the selected event's text did not change";

    // Note: Ctrl+click on lane 0, third row (a note there, or the one there, selected), then its time typed.
    chartTabShown(program, 2);
    pxtest::xdo("keydown ctrl");
    program.click(kGridX + 60, kGridY + 95);
    pxtest::xdo("keyup ctrl");
    typeInto(program, 30, 71, "12.5");
    typeInto(program, 30, 71, "abc");

    unticked = chartTabShown(program, 4);  // Charting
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
    // A loaded machine may draw the tick a few frames late.
    ticked = waitFor(program, [&](const Frame& f) { return darkInBox(f) > darkInBox(unticked) + 6; });
    program.keep(ticked, (launch.shots / "editors/program-chart-metronome.png").string());
    ASSERT_GT(darkInBox(ticked), darkInBox(unticked) + 6) << "the box shows no tick";

    // Quiet before, five seconds of playing, three paused: seconds of the
    // sound written, which the mixer may write late on a busy machine.
    auto soundFor = [&](double seconds) {
      const double from = program.audio().seconds();
      waitUntil([&] { return program.audio().seconds() >= from + seconds; });
      return program.audio().seconds();
    };
    const double playFrom = soundFor(1.5);
    program.key("space");
    soundFor(5);
    const double pauseFrom = program.audio().seconds();
    program.key("space");
    soundFor(3);
    const Program::Samples sound = program.audio();
    ASSERT_GT(sound.seconds(), pauseFrom + 2.5) << program.log();
    const std::vector<double> playing = bursts(sound, playFrom, pauseFrom);
    ASSERT_GE(playing.size(), 4u) << "ticks while playing";
    EXPECT_LE(playing.size(), 6u);
    for (size_t i = 1; i < playing.size(); ++i) EXPECT_NEAR(playing[i] - playing[i - 1], 1.0, 0.2) << i;
    EXPECT_TRUE(bursts(sound, pauseFrom + 0.3, sound.seconds()).empty()) << "a tick while paused";
    EXPECT_TRUE(bursts(sound, playFrom - 1.2, playFrom - 0.1).empty()) << "a tick before playing";

    program.key("BackSpace");  // to the hub, autosaving: the editor keeps its settings
    // Kept as the editor closes, after the autosave: the next start reads them.
    const fs::path store = launch.tmp / "data/Vesk/GLMX/bravio.sol";
    waitForFile(store, [](const std::string& t) { return t.find("chart_metronomet") != std::string::npos; });
    const fs::path saved = autosaveIn(launch.tmp);
    ASSERT_FALSE(saved.empty()) << "no autosave\n" << program.log();
    const std::string chart = readFile(saved);
    EXPECT_NE(chart.find(R"(["Play Sound","boom","0.5"],["","",""]])"), std::string::npos) << chart.substr(0, 2000);
    EXPECT_NE(chart.find("[12.5,0,"), std::string::npos) << chart.substr(0, 2000);
  }
  {
    Program program(launch.binary, launch.game, launch.tmp, launch.display, {}, {}, {}, "program-2.log");
    ASSERT_TRUE(toEditor(program, false));  // the warning was answered at the first start
    chartingTab(program);
    const Frame again = waitFor(program, [&](const Frame& f) { return darkInBox(f) > darkInBox(unticked) + 6; });
    EXPECT_GT(darkInBox(again), darkInBox(unticked) + 6) << "the box is no longer ticked";
  }
}

}  // namespace
