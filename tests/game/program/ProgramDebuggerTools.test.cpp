// The debugger's Tools window in the real program started with --debug, on
// the main menu, driven by the real pointer and keys: the pointer tool
// outlines the item a click finds and draws the rectangle being dragged,
// Control and a drag move the selection, Delete takes an item away, the
// transform tool draws its markers round its target and a state switch
// drops it. Frames land in <build>/screens/debugger/.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/program/DebugOverlay.h"
#include "tests/game/program/ProgramDriver.h"

using namespace pxprogram;

namespace {

// The menu's FREEPLAY and MODS items as the menu opens.
constexpr int kFreeplayX = 640, kFreeplayY = 290, kModsX = 640, kModsY = 430;

size_t lines(const Frame& f, uint32_t colour, int x0, int y0, int x1, int y1) {
  return f.countNear(colour, 50, x0, y0, x1, y1);
}

}  // namespace

TEST(ProgramDebuggerTools, PointerMoverEraserAndTransformOnTheMainMenu) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the program driven by the real pointer is checked in the optimised build";
#endif
  const Launch launch = prepare("debugtools");
  if (!launch.whyNot.empty()) GTEST_SKIP() << launch.whyNot;
  const Leftovers leftovers(launch.tmp);
  const fs::path shots = launch.shots / "debugger";
  Program program(launch.binary, launch.game, launch.tmp, launch.display, {"--debug"});
  ASSERT_TRUE(program.findWindow()) << program.log();
  toMainMenu(program, true, true);
  program.key("F2");
  waitFor(program, [](const Frame& f) { return shows(f, kConsole); });

  // The pointer tool: a click outlines the item in red.
  ASSERT_TRUE(pressToolButton(program, kPointerButtonX, kPointerButtonY, [&] { pxtest::xdo("click 1"); }))
      << "no tool chosen";
  program.click(kFreeplayX, kFreeplayY);
  const Frame picked = waitFor(program, [](const Frame& f) { return lines(f, 0xFF0000, 300, 170, 980, 400) > 300u; });
  program.keep(picked, (shots / "tools-picked.png").string());
  EXPECT_GT(lines(picked, 0xFF0000, 300, 170, 980, 400), 300u) << "no red outline round the item";

  // A drag draws the dark red rectangle and selects what it crosses.
  program.moveTo(300, 360);
  program.buttonDown();
  for (int i = 1; i <= 6; ++i) program.moveTo(300 + 100 * i, 360 + 18 * i);
  const Frame dragging = waitFor(program, [](const Frame& f) { return lines(f, 0xBB0000, 290, 350, 910, 480) > 300u; });
  program.keep(dragging, (shots / "tools-dragging.png").string());
  EXPECT_GT(lines(dragging, 0xBB0000, 290, 350, 910, 480), 300u) << "no dark red rectangle";
  program.buttonUp();
  // The rectangle goes with the release.
  const Frame before = waitFor(program, [](const Frame& f) { return lines(f, 0xBB0000, 290, 350, 910, 480) < 50u; });
  EXPECT_LT(lines(before, 0xBB0000, 290, 350, 910, 480), 50u) << "the rectangle stayed after the release";

  // Control and a drag move the selection with the pointer.
  pxtest::xdo("keydown ctrl");
  program.drag(kFreeplayX, kFreeplayY, kFreeplayX + 120, kFreeplayY + 30);
  pxtest::xdo("keyup ctrl");
  const Frame moved = waitFor(program, [&](const Frame& f) { return f.changedIn(before, 400, 220, 1000, 480) > 0.1; });
  program.keep(moved, (shots / "tools-moved.png").string());
  EXPECT_GT(moved.changedIn(before, 400, 220, 1000, 480), 0.1) << "the selection did not move";

  // A click on one item and Delete: it is gone from the frame.
  program.click(kModsX + 120, kModsY + 30);
  // The item outlined where it was moved to (the sides of its box below
  // the other's), before Delete takes it.
  const Frame withMods = waitFor(program, [](const Frame& f) { return lines(f, 0xFF0000, 500, 420, 1020, 510) > 100u; });
  EXPECT_GT(lines(withMods, 0xFF0000, 500, 420, 1020, 510), 100u) << "the moved item is not outlined";
  program.key("Delete");
  const Frame deleted = waitFor(program, [&](const Frame& f) { return f.changedIn(withMods, 640, 380, 880, 500) > 0.2; });
  program.keep(deleted, (shots / "tools-deleted.png").string());
  EXPECT_GT(deleted.changedIn(withMods, 640, 380, 880, 500), 0.2) << "the item is still there";

  // The transform tool: magenta markers round the selected item.
  program.click(kFreeplayX + 120, kFreeplayY + 30);
  const Frame target = waitFor(program, [](const Frame& f) { return lines(f, 0xFF0000, 400, 180, 1100, 440) > 300u; });
  EXPECT_GT(lines(target, 0xFF0000, 400, 180, 1100, 440), 300u) << "the moved item is not outlined";
  program.click(kTransformButtonX, kTransformButtonY);
  program.moveTo(600, 470);
  const Frame markers = waitFor(program, [](const Frame& f) {
    return lines(f, 0xFF00FF, 400, 180, 1280, 440) > 300u && lines(f, 0xFF0000, 400, 180, 1280, 440) < 50u;
  });
  program.keep(markers, (shots / "tools-transform.png").string());
  EXPECT_GT(lines(markers, 0xFF00FF, 400, 180, 1280, 440), 300u) << "no magenta outline";
  EXPECT_LT(lines(markers, 0xFF0000, 400, 180, 1280, 440), 50u) << "the red outline stays";

  // A state switch (story mode) drops the target: no markers there.
  program.key("Return");
  // The story menu's frame, at rest above the overlay's windows.
  const Frame story = waitForStill(program, [&](const Frame& f) { return f.changedIn(markers, 0, 30, 1280, 500) > 0.3; });
  program.keep(story, (shots / "tools-story.png").string());
  EXPECT_LT(lines(story, 0xFF00FF, 0, 30, 1280, 500), 50u) << "the markers outlived the state";
  program.key("F2");
  // The overlay gone: its console no longer shows.
  waitFor(program, [](const Frame& f) { return !shows(f, kConsole); });
  EXPECT_TRUE(program.running()) << program.log();
}
