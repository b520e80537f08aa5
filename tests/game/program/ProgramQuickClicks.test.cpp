// Quick clicks in the real program: each press and its release are sent
// together (xdotool's click, as a touchpad tap gives them), so one frame
// sees both. Started with --debug: on the main menu the debugger's pointer
// tool selects the item a tap finds, and the frame counter stands below the
// debugger's bar; in the chart editor a tap on the grid places a note and a
// tap on the Section page's Clear button takes it away again.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/program/ChartEditorPage.h"
#include "tests/game/program/DebugOverlay.h"
#include "tests/game/program/ProgramDriver.h"

using namespace pxprogram;

namespace {

// The menu's FREEPLAY item as the menu opens.
constexpr int kFreeplayX = 640, kFreeplayY = 290;
// The Section page's Clear button (80 x 20 at (210, 190) of the page).
constexpr int kClearX = kPageX + 250, kClearY = kPageY + 200;
// The grid's lane 0, third row.
constexpr int kNoteX = kGridX + 60, kNoteY = kGridY + 95;

// Press and release at once, the pointer moved there first.
void tap(Program& p, int x, int y) {
  p.moveTo(x, y);
  pxtest::xdo("click 1");
}

// Pixels of the frame counter's text (white, or red while the frame rate is
// low) in the window's top left corner, between two rows.
size_t counterText(const Frame& f, int y0, int y1) {
  return f.countNear(0xFFFFFF, 40, 8, y0, 200, y1) + f.countNear(0xFF0000, 40, 8, y0, 200, y1);
}

}  // namespace

TEST(ProgramQuickClicks, TapsSelectInTheDebuggerPlaceANoteOnTheGridAndPressAButton) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the program driven by the real pointer is checked in the optimised build";
#endif
  const Launch launch = prepare("quickclicks");
  if (!launch.whyNot.empty()) GTEST_SKIP() << launch.whyNot;
  const Leftovers leftovers(launch.tmp);
  Program program(launch.binary, launch.game, launch.tmp, launch.display, {"--debug"});
  ASSERT_TRUE(program.findWindow()) << program.log();
  const Frame menu = toMainMenu(program, true, true);
  ASSERT_GT(counterText(menu, 2, 20), 20u) << "no frame counter in the corner";

  // The overlay: its bar along the top, the frame counter moved below it.
  program.key("F2");
  const Frame overlay = waitFor(program, [](const Frame& f) { return counterText(f, 22, 40) > 20; });
  EXPECT_GT(counterText(overlay, 22, 40), 20u) << "the frame counter is not below the bar";

  // The pointer tool chosen with a tap, a tap on the FREEPLAY item: its red outline.
  const auto tapTool = [&] { pxtest::xdo("click 1"); };
  ASSERT_TRUE(pressToolButton(program, kPointerButtonX, kPointerButtonY, tapTool)) << "the tap chose no tool";
  tap(program, kFreeplayX, kFreeplayY);
  auto outlined = [](const Frame& f) { return f.countNear(0xFF0000, 50, 300, 170, 980, 400) > 300; };
  const Frame picked = waitFor(program, outlined);
  program.keep(picked, (launch.shots / "debugger" / "quick-click-picked.png").string());
  EXPECT_TRUE(outlined(picked)) << "the tap selected nothing";
  // The tool tapped off again gives the mouse back to the game; the overlay
  // goes, and the counter back to its corner.
  EXPECT_TRUE(pressToolButton(program, kPointerButtonX, kPointerButtonY, tapTool)) << "the tap kept the tool";
  program.key("F2");
  const Frame back = waitFor(program, [](const Frame& f) { return counterText(f, 2, 20) > 20; });
  EXPECT_GT(counterText(back, 2, 20), 20u) << "the frame counter did not go back";

  // The chart editor through the hub (the main menu's 7, the hub's first row).
  const size_t maps = program.logCount(kPlayStateBuilt);
  const Frame hub = pressForNewScreen(program, "7", back);
  program.key("Return");
  ASSERT_TRUE(program.waitForLog(kPlayStateBuilt, maps + 1)) << "no chart editor\n" << program.log();
  const Frame editor = waitForStill(program, [&](const Frame& f) { return f.changedFrom(hub) > 0.3 && f.darkShare() < 0.95; });

  // A tap on the grid places a note (seen with the pointer away, whose
  // hover marker would stand there too).
  auto noteShown = [&](const Frame& f) { return f.changedIn(editor, kNoteX - 20, kNoteY - 15, kNoteX + 20, kNoteY + 25) > 0.3; };
  tap(program, kNoteX, kNoteY);
  program.moveTo(100, 700);
  const Frame placed = waitFor(program, noteShown);
  program.keep(placed, (launch.shots / "program-quick-click-note.png").string());
  EXPECT_TRUE(noteShown(placed)) << "the tap on the grid placed no note";

  // The Section page, then a tap on its Clear button: the note goes.
  const Frame notePage = program.grab();
  tap(program, kPageX + 1 * 50 + 25, 35);
  waitFor(program, [&](const Frame& f) { return f.changedIn(notePage, kPageX, kPageY, kPageX + 300, kPageY + 300) > 0.05; });
  tap(program, kClearX, kClearY);
  const Frame cleared = waitFor(program, [&](const Frame& f) { return !noteShown(f); });
  EXPECT_FALSE(noteShown(cleared)) << "the tap on Clear did nothing";
  EXPECT_TRUE(program.running()) << program.log();
}
