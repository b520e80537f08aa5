// The real program binary on a private X display, driven with real key
// events: the flashing-lights warning, the title intro beat by beat,
// press-start, the main menu, story mode (a difficulty change), free play (a
// difficulty change, the preview heard, a song played to its end), the way back, and
// the attract video when the title music ends a loop; the score in the save
// store, and a second start that finds the warning answered. Frames are grabbed
// from the display; small copies (half size, 256 colours) land in
// <build>/screens/ for the docs.
// Each step waits for the state it needs (ProgramDriver.h).
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/game/program/ProgramDriver.h"

using namespace pxprogram;

TEST(ProgramRun, FromTheWarningThroughTheMenusToASongAndTheAttractVideo) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitized binary keeps too poor a pace on a shared machine for a song
  // played by real keys to be survived in time; the optimised pass runs the
  // program as players do.
  GTEST_SKIP() << "the whole program run is checked in the optimised build";
#endif
  const Launch launch = prepare("run");
  if (!launch.whyNot.empty()) GTEST_SKIP() << launch.whyNot;
  const Leftovers leftovers(launch.tmp);
  const fs::path &tmp = launch.tmp, &shots = launch.shots;
  {
    Program program(launch.binary, launch.game, tmp, launch.display);
    ASSERT_TRUE(program.findWindow()) << program.log();

    // A fresh save store: the warning first, white text on black.
    const Frame warning = waitForStill(program, [](const Frame& f) { return f.darkShare() > 0.85 && f.whiteShare() > 0.005; }, 0.002);  // the text has slid in
    program.keep(warning, (shots / "warning.png").string());
    EXPECT_GT(warning.darkShare(), 0.85);
    EXPECT_GT(warning.whiteShare(), 0.01);
    program.key("Return");  // flashing lights off

    // The intro: black with lines of letters, a new picture beat by beat.
    Frame cover = waitFor(program, [](const Frame& f) { return f.darkShare() > 0.8 && f.whiteShare() > 0.002; });
    ASSERT_GT(cover.darkShare(), 0.8) << "no intro cover";
    // One capture of eight seconds at four frames a second: evenly spaced
    // frames however busy the machine is, where one grab after another
    // would space them by the grabber's own start-up.
    int changes = 0;
    Frame last;
    for (const Frame& f : program.capture(8, 4)) {
      if (f.darkShare() < 0.5) break;  // the cover is gone
      if (last.ok() && f.changedFrom(last) > 0.0005) ++changes;
      last = f;
    }
    EXPECT_GE(changes, 5) << "the intro lines did not change beat by beat";
    // Beat 17 lifts the cover: the title with its background, logo and dancer.
    Frame title = waitForStill(program, [](const Frame& f) { return f.darkShare() < 0.5; });  // after the white flash
    program.keep(title, (shots / "title.png").string());
    EXPECT_LT(title.darkShare(), 0.5);
    EXPECT_LT(title.whiteShare(), 0.5);

    Frame menu = pressForNewScreen(program, "Return", title, (shots / "mainmenu.png").string());  // press-start
    EXPECT_GT(menu.changedFrom(title), 0.3);

    program.key("Return");  // story mode, the first item
    const Frame story = waitForStill(program, storyMenu);
    ASSERT_TRUE(storyMenu(story)) << "no story menu, " << storyMenuParts(story) << "\n" << program.log();
    program.key("Right");  // another difficulty
    Frame storyHarder = waitFor(program, [&](const Frame& f) { return f.changedFrom(story) > 0.0005; });
    program.keep(storyHarder, (shots / "story.png").string());
    EXPECT_GT(storyHarder.changedFrom(story), 0.0005) << "the difficulty did not change";
    program.key("Escape");
    const Frame backInMenu = waitForStill(program, [](const Frame& f) { return !storyMenu(f) && f.darkShare() < 0.7; });

    program.key("Down");  // free play
    Frame freeplay = pressForNewScreen(program, "Return", backInMenu);
    Frame normal = freeplay;
    program.key("Right");  // another difficulty
    freeplay = waitFor(program, [&](const Frame& f) { return f.changedFrom(normal) > 0.0005; });
    program.keep(freeplay, (shots / "freeplay.png").string());
    EXPECT_GT(freeplay.changedFrom(normal), 0.0005) << "the difficulty did not change";
    // The preview is what plays: sound while it runs, silence while it is
    // paused (it took the menu music's place), sound again once resumed. The
    // mixer writes what plays when it writes, but may fall behind on a busy
    // machine and catch up in one go: each check reads what was written over
    // a stretch of the sound it wrote, from where the sound shows that the
    // key was taken (the preview quiet for a while, or loud again).
    auto loudness = [&](double from, double seconds) {
      waitUntil([&] { return program.audio().seconds() >= from + seconds; });
      const Program::Samples sound = program.audio();
      EXPECT_GT(sound.seconds(), from + 0.2) << "no sound written";
      return sound.rms(from, sound.seconds());
    };
    // The start of the first stretch of `length` seconds written after second
    // `from` whose loudness `meets` wants.
    auto soundFrom = [&](double from, double length, auto meets) {
      double at = from;
      waitUntil([&] {
        const Program::Samples sound = program.audio();
        for (; at + length <= sound.seconds(); at += 0.05)
          if (meets(sound.rms(at, at + length))) return true;
        return false;
      });
      return at;
    };
    program.key("space");
    const Frame previewing = waitFor(program, [&](const Frame& f) { return f.changedFrom(freeplay) > 0.001; });
    EXPECT_GT(previewing.changedFrom(freeplay), 0.001) << "the music player did not show";
    EXPECT_GT(loudness(program.audio().seconds(), 1), 0.01) << "the preview is silent";
    double keyAt = program.audio().seconds();
    program.key("space");
    const double quiet = soundFrom(keyAt, 0.3, [](double rms) { return rms < 0.002; });
    EXPECT_LT(loudness(quiet, 1.5), 0.002) << "something else plays beside the preview";
    keyAt = program.audio().seconds();
    program.key("space");
    const double loud = soundFrom(keyAt, 0.1, [](double rms) { return rms > 0.01; });
    EXPECT_GT(loudness(loud, 1), 0.01) << "the preview did not resume";
    const Frame player = program.grab();
    program.key("Escape");  // stops the preview
    // The player gone: the frame nearer the one before the preview than the player's is.
    waitFor(program, [&](const Frame& f) { return f.changedFrom(freeplay) < player.changedFrom(freeplay) / 2; });
    // The song: the loading screen, the play state with its countdown and
    // music, played to its end; then free play again.
    const size_t built = program.logCount(kPlayStateBuilt);
    program.key("Return");
    ASSERT_TRUE(program.waitForLog("CURRENT WEEK")) << "no song chosen\n" << program.log();
    EXPECT_TRUE(program.logHas("Setting asset folder to shared")) << program.log();
    ASSERT_TRUE(program.waitForLog(kPlayStateBuilt, built + 1)) << "no play state\n" << program.log();
    {
      // The arrows tapped over and over, held most of each cycle: each note
      // meets a fresh press inside its hit window and each hold stays down,
      // from the play state's start until the journal tells the song ended
      // (the arrows also move through free play, which takes a while to come).
      Drummer drummer(program.window());
      ASSERT_TRUE(drummer.start()) << "no xdotool pipe";
      // Eight seconds of the song's sound written, the frame then; twelve
      // more, and all that the mixer wrote meanwhile.
      const double heardFrom = program.audio().seconds();
      waitUntil([&] { return program.audio().seconds() >= heardFrom + 8; });
      Frame playing = program.grab((shots / "song.png").string());
      EXPECT_GT(playing.changedFrom(freeplay), 0.3) << "no play state on screen";
      waitUntil([&] { return program.audio().seconds() >= heardFrom + 20; });
      const Program::Samples sound = program.audio();
      EXPECT_GT(sound.rms(heardFrom, sound.seconds()), 0.01) << "the song is silent";
      program.waitForLog(kSongOverToFreeplay);
    }
    const std::string played = program.log();
    EXPECT_EQ(played.find("Not in this build yet"), std::string::npos) << "the song opened the stand-in screen";
    ASSERT_NE(played.find(kSongOverToFreeplay), std::string::npos) << "the song never ended\n" << played;
    // The same song and difficulty as when it was chosen, once the fade is over.
    Frame freeplayAgain = waitFor(program, [&](const Frame& f) { return f.changedFrom(freeplay) < 0.1; });
    EXPECT_LT(freeplayAgain.changedFrom(freeplay), 0.1) << "not back in free play where the song was chosen";
    if (freeplayAgain.changedFrom(freeplay) >= 0.1) program.grab((shots / "freeplay-after.png").string());
    const Frame menuAgain = pressForNewScreen(program, "Escape", freeplayAgain);  // free play to the main menu
    pressForNewScreen(program, "Escape", menuAgain);                                // main menu to the title
    EXPECT_TRUE(program.running());

    // Left alone on the title, the music ends its loop and the attract reel plays, then the title again.
    ASSERT_TRUE(program.waitForLog("Loading native video")) << "no attract video";
    const Frame reel = waitFor(program, [&](const Frame& f) { return f.changedFrom(title) > 0.3; });  // the reel on screen
    program.keep(reel, (shots / "attract.png").string());
    Frame titleAgain = waitFor(program, [&](const Frame& f) { return f.changedFrom(title) < 0.3 && f.darkShare() < 0.6; });
    EXPECT_GT(titleAgain.changedFrom(reel), 0.1) << "the title did not come back";
    EXPECT_LT(titleAgain.darkShare(), 0.6);

    program.key("Escape");  // ends the program
    EXPECT_EQ(program.waitExit(), 0) << program.log();
  }
  // The song's score is in the save store, under the song and difficulty played.
  const fs::path store = tmp / "data/Vesk/GLMX/bravio.sol";
  auto savedScore = [&] {
    std::smatch m;
    const std::string text = readFile(store);
    return std::regex_search(text, m, std::regex("songScores.*dusklight-hardi([0-9]+)")) ? std::stol(m[1]) : -1L;
  };
  const long score = savedScore();
  EXPECT_GT(score, 0) << "no score saved in " << store;
  {
    // A second start on the same save store: the warning was answered, so
    // with no key pressed the intro runs and lifts its cover on the title
    // (the warning would wait on its dark screen for a key).
    Program again(launch.binary, launch.game, tmp, launch.display);
    ASSERT_TRUE(again.findWindow()) << again.log();
    // The intro's dark cover first: a window not drawn yet may be light too.
    waitFor(again, [](const Frame& f) { return f.ok() && f.darkShare() > 0.8; });
    const Frame title = waitForStill(again, [](const Frame& f) { return f.ok() && f.darkShare() < 0.5; });
    EXPECT_LT(title.darkShare(), 0.5) << "the second start did not reach the title by itself";
    again.key("Escape");  // ends the program
    EXPECT_EQ(again.waitExit(), 0) << again.log();
  }
  EXPECT_EQ(savedScore(), score) << "the second start lost the score";
}
