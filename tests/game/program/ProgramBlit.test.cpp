// The real program drawing without GL (`--blit`): from the warning through
// the menus to a song played to its end, its frames on the screen all along.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/program/ProgramDriver.h"

using namespace pxprogram;

TEST(ProgramBlit, WithoutGLTheMenusAndASongShowAndTheSongEnds) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the whole program run is checked in the optimised build";
#endif
  const Launch launch = prepare("blit");
  if (!launch.whyNot.empty()) GTEST_SKIP() << launch.whyNot;
  // Declared before the program, so destroyed after it, also when an ASSERT returns early.
  const Leftovers leftovers(launch.tmp);
  Program program(launch.binary, launch.game, launch.tmp, launch.display, {"--blit"});
  ASSERT_TRUE(program.findWindow()) << program.log();
  // Mostly dark with a little white: a frame 90% dark and 1% white passes, an all-black one fails
  // on its white share of 0.
  const Frame warning = waitForStill(program, [](const Frame& f) { return f.darkShare() > 0.85 && f.whiteShare() > 0.005; }, 0.002);
  ASSERT_GT(warning.whiteShare(), 0.005) << "no warning on screen\n" << program.log();
  EXPECT_TRUE(program.logHas("Drawing without GL")) << program.log();
  program.key("Return");
  // The warning was over 85% dark, so a frame less than half dark cannot be the warning still
  // showing.
  Frame title = waitFor(program, [](const Frame& f) { return f.darkShare() < 0.5; });
  ASSERT_LT(title.darkShare(), 0.5) << "the title never came";
  program.grab((launch.shots / "blit-title.png").string());
  ASSERT_TRUE(titleToFirstFreeplaySong(program)) << "no play state\n" << program.log();
  Frame song;
  ASSERT_TRUE(drumSongToItsEnd(program, (launch.shots / "blit-song.png").string(), &song));
  // Compares the frame filled in through the pointer above; a failure here still lets the run go
  // on to the exit code.
  EXPECT_GT(song.changedFrom(title), 0.3) << "no play state on screen";
  freeplayToTheEnd(program);
  EXPECT_EQ(program.waitExit(), 0) << program.log();
}
