// The real program with no audio device to open: it says so once, on
// screen and in its journal, and runs on the sounds' own clocks as if it
// heard them: the title intro beat by beat with no key pressed, and a song
// from its countdown to its end with notes judged and the score saved.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/game/program/ProgramDriver.h"

using namespace pxprogram;

TEST(ProgramNoAudio, WithoutADeviceTheIntroAndASongRunOnTheirOwnClocks) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the whole program run is checked in the optimised build";
#endif
  const Launch launch = prepare("noaudio");
  if (!launch.whyNot.empty()) GTEST_SKIP() << launch.whyNot;
  const Leftovers leftovers(launch.tmp);
  // OpenAL Soft with no output driver to try opens no device.
  Program program(launch.binary, launch.game, launch.tmp, launch.display, {}, {}, {{"ALSOFT_DRIVERS", "none"}});
  ASSERT_TRUE(program.findWindow()) << program.log();
  // The notice: a line of white letters along the bottom edge, over the
  // warning, once its text has slid in.
  const Frame warning = waitForStill(program, [](const Frame& f) { return f.darkShare() > 0.85 && f.whiteShare() > 0.005; }, 0.002);
  program.keep(warning, (launch.shots / "warning-noaudio.png").string());
  int lit = 0;
  for (int y = 686; y < 716; ++y)
    for (int x = 10; x < 600; ++x) lit += warning.at(x, y)[0] > 200 && warning.at(x, y)[2] > 200;
  EXPECT_GT(lit, 300) << "no notice on screen";
  program.key("Return");

  // Nothing heard, yet the intro's lines change beat by beat and the title comes by itself.
  Frame cover = waitFor(program, [](const Frame& f) { return f.darkShare() > 0.8 && f.whiteShare() > 0.002; });
  ASSERT_GT(cover.darkShare(), 0.8) << "no intro cover";
  int changes = 0;
  Frame last;
  for (const Frame& f : program.capture(8, 4)) {
    if (f.darkShare() < 0.5) break;
    if (last.ok() && f.changedFrom(last) > 0.0005) ++changes;
    last = f;
  }
  EXPECT_GE(changes, 5) << "the intro stood still without sound";
  Frame title = waitFor(program, [](const Frame& f) { return f.darkShare() < 0.5; });
  EXPECT_LT(title.darkShare(), 0.5) << "the title never came without a key";
  EXPECT_EQ(program.logCount("No audio device"), 1u) << program.log();

  // A song: countdown, notes, the end, back in free play; the notes the
  // drummer met were judged, so a score is saved.
  ASSERT_TRUE(titleToFirstFreeplaySong(program)) << "no play state\n" << program.log();
  ASSERT_TRUE(drumSongToItsEnd(program, (launch.shots / "song-noaudio.png").string()));
  EXPECT_EQ(program.logCount("No audio device"), 1u) << "said more than once";
  freeplayToTheEnd(program);
  EXPECT_EQ(program.waitExit(), 0) << program.log();
  std::smatch m;
  const std::string store = readFile(launch.tmp / "data/Vesk/GLMX/bravio.sol");
  ASSERT_TRUE(std::regex_search(store, m, std::regex("songScores.*dusklight(?:-[a-z]+)?i([0-9]+)"))) << "no score saved";
  EXPECT_GT(std::stol(m[1]), 0);
}
