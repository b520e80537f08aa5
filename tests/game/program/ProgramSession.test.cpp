// A player's and a modder's session with the real program, by real keys:
// options (a note key rebound on the key binding screen, downscroll turned on
// in the gameplay settings), the mods menu (the demo mod switched on and
// moved above a second mod), the demo mod's song played with its Lua and
// TideScript scripts recolouring the notes and adding a lantern, the first
// story week started and left through the pause menu, and the program closed
// from the title. A second start finds the binding, the setting, the score
// and the mod list as they were left. Checks lean on the files the program
// writes and on frames; waits are bounded by generous wall-clock limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/game/program/ProgramDriver.h"

using namespace pxprogram;

namespace {

// Where the program's screens show what the session changes (full-size
// frames): the first note key's first bind box on the key binding screen,
// and the first setting's check box on the gameplay settings page.
struct Box {
  int x0, y0, x1, y1;
};
constexpr Box kNoteLeftBind{550, 140, 800, 220};
constexpr Box kFirstCheckBox{170, 290, 260, 390};

double changedIn(const Frame& a, const Frame& b, const Box& r) { return a.changedIn(b, r.x0, r.y0, r.x1, r.y1); }

// The colours the demo mod's scripts give the notes: gold with a dark brown
// edge on the player's side (Lua), a cold light blue on the opponent's side
// and on the lantern (TideScript). The night stage holds neither the brown
// nor that blue.
constexpr uint32_t kLuaNoteEdge = 0x6B3A12;
constexpr uint32_t kTideNoteBlue = 0x6FD3FF;
// The receptors' plain grey.
constexpr uint32_t kReceptorGrey = 0x8C8C8C;

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// The share of the frame (sampled every 4 px) whose colour `pick` takes.
template <class Pick>
double shareOf(const Frame& f, Pick pick, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
  if (x1 < 0) x1 = f.w;
  if (y1 < 0) y1 = f.h;
  size_t hits = 0, all = 0;
  for (int y = y0; y < y1; y += 4)
    for (int x = x0; x < x1; x += 4, ++all) {
      const unsigned char* c = f.at(x, y);
      hits += pick(int(c[0]), int(c[1]), int(c[2]));
    }
  return all ? double(hits) / double(all) : 0;
}

bool magenta(int r, int g, int b) { return r > 120 && b > 120 && g * 10 < std::min(r, b) * 7; }
bool dark(int r, int g, int b) { return std::max({r, g, b}) < 80; }

// The dark box along the bottom of an options page that tells what the
// chosen line does.
double bottomBox(const Frame& f) { return shareOf(f, dark, 80, 615, 1200, 665); }

// The options list: its magenta backdrop over most of the frame, the dark
// outlines of its rows in the middle and no box along the bottom. The main
// menu on its way out (its rows gone, the chosen one flickering) holds still
// as long, but its flickering backdrop covers a third of the frame at most.
bool optionsList(const Frame& f) {
  return shareOf(f, magenta) > 0.6 && bottomBox(f) < 0.3 && f.darkShareIn(200, 80, 1080, 660) > 0.005;
}

// A page of the options: the same backdrop, and the box along the bottom.
bool settingsPage(const Frame& f) { return shareOf(f, magenta) > 0.5 && bottomBox(f) > 0.6; }

// The key binding screen: its blue checker backdrop over nearly all of the
// frame (a fade's dark band over it fails this). The checker scrolls, so a
// fifth of the pixels move between two grabs of the screen at rest.
bool controlsScreen(const Frame& f) {
  return shareOf(f, [](int r, int g, int b) { return b > r + 40 && b > g + 20; }) > 0.8;
}
constexpr double kCheckerScroll = 0.3;

// A key that moves the options list's selection; the frame that shows it
// moved: its markers and the rows' brightness change in the list's upper
// part, clear of the frame's bottom where a fade-in ends.
Frame moveSelection(Program& p, const std::string& key, const Frame& from) {
  p.key(key);
  return waitForStill(p, [&](const Frame& f) { return optionsList(f) && f.changedIn(from, 0, 40, 1280, 400) > 0.005; });
}

// From the main menu's last item, options, to its key binding screen. The
// Down is pressed on the first frame whose top is the options' backdrop,
// most often while the curtain still lifts off the list's lower part (the
// main menu's flickering backdrop is magenta too, but never along the top):
// a screen takes keys under its curtain, so Return then opens the second
// line, the controls.
Frame toControls(Program& p, const std::string& keep = "") {
  p.key("Return");
  waitFor(p, [](const Frame& f) { return shareOf(f, magenta, 0, 0, f.w, 100) > 0.8; });
  p.key("Down");
  waitForStill(p, optionsList);
  p.key("Return");
  const Frame controls = waitForStill(p, controlsScreen, kCheckerScroll);
  if (!keep.empty()) p.keep(controls, keep);
  return controls;
}

// From the key binding screen back to the options and on to the gameplay settings.
Frame toGameplaySettings(Program& p, const std::string& keep = "") {
  p.key("Escape");
  moveSelection(p, "Up", moveSelection(p, "Up", waitForStill(p, optionsList)));  // the last page
  p.key("Return");
  const Frame settings = waitForStill(p, settingsPage);
  if (!keep.empty()) p.keep(settings, keep);
  return settings;
}

// Back from a page of the options to the main menu, then to the title and
// out; the exit code.
int leaveFromSettings(Program& p) {
  p.key("Escape");
  const Frame options = waitForStill(p, optionsList);
  const Frame menu = pressForNewScreen(p, "Escape", options);  // the options are saved as they close
  pressForNewScreen(p, "Escape", menu);                         // the title
  p.key("Escape");                                              // ends the program
  return p.waitExit();
}

}  // namespace

TEST(ProgramSession, OptionsModsTheDemoSongAndAStoryWeekAreKeptForTheNextStart) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the whole program run is checked in the optimised build";
#endif
  const Launch launch = prepare("session");
  if (!launch.whyNot.empty()) GTEST_SKIP() << launch.whyNot;
  const Leftovers leftovers(launch.tmp);
  if (!fs::exists(launch.game / "mods/lanternlab/data/spark-test/script.tide")) GTEST_SKIP() << "no generated demo mod";
  const fs::path& shots = launch.shots;
  const fs::path store = launch.tmp / "data/Vesk/GLMX";
  const fs::path modsList = launch.game / "modsList.txt";
  // A second mod of the session's own, on top, with the demo mod off below
  // it: switching the demo mod on and moving it up both mean something.
  fs::create_directories(launch.game / "mods/quiethours");
  std::ofstream(launch.game / "mods/quiethours/pack.json") << R"({"name": "Quiet Hours", "description": "A second mod."})";
  std::ofstream(modsList) << "quiethours|1\nlanternlab|0";

  Frame controlsBefore, controlsAfter, settingsBefore, settingsAfter;
  long score = -1;
  {
    Program program(launch.binary, launch.game, launch.tmp, launch.display);
    ASSERT_TRUE(program.findWindow()) << program.log();
    const Frame menu = toMainMenu(program, true);

    // Options: the key binding screen; the first bind of "Note Left" becomes J.
    program.key("Up");  // the last item, options
    controlsBefore = toControls(program);
    program.key("Return");  // the bind prompt: a light veil over the screen
    waitForStill(program, [&](const Frame& f) { return f.changedFrom(controlsBefore) > 0.5; }, kCheckerScroll);
    program.key("j");
    controlsAfter = waitForStill(
        program, [&](const Frame& f) { return controlsScreen(f) && changedIn(f, controlsBefore, kNoteLeftBind) > 0.03; },
        kCheckerScroll);
    program.keep(controlsAfter, (shots / "controls.png").string());
    EXPECT_GT(changedIn(controlsAfter, controlsBefore, kNoteLeftBind), 0.03) << "the bind box did not change";
    // The gameplay settings: downscroll, the first line, checked.
    settingsBefore = toGameplaySettings(program, (shots / "settings-before.png").string());
    program.key("Return");
    settingsAfter = waitForStill(program, [&](const Frame& f) { return changedIn(f, settingsBefore, kFirstCheckBox) > 0.1; });
    program.keep(settingsAfter, (shots / "settings.png").string());
    EXPECT_GT(changedIn(settingsAfter, settingsBefore, kFirstCheckBox), 0.1) << "the check box did not change";
    program.key("Escape");
    const Frame optionsAgain = waitForStill(program, optionsList);
    program.key("Escape");  // to the main menu: the settings are saved
    const std::string prefs = waitForFile(store / "bravio.sol", [](const std::string& t) { return has(t, "y10:downScrollt"); });
    EXPECT_TRUE(has(prefs, "y10:downScrollt")) << "downscroll not saved";
    // J is key code 74; the second bind stays the left arrow (37).
    const std::string binds = readFile(store / "controls_v3.sol");
    EXPECT_TRUE(has(binds, "y9:note_leftai74i37h")) << binds;
    waitForStill(program, [&](const Frame& f) { return f.changedFrom(optionsAgain) > 0.3 && f.darkShare() < 0.95; });

    // The mods menu: the demo mod moved to the top, then switched on.
    for (int i = 0; i < 4; ++i) program.key("Up");  // options, donate, credits, awards, mods
    pressForNewScreen(program, "Return", program.grab());
    program.key("Down");  // the demo mod
    program.key("Right");  // its first button: to the top
    program.key("Return");
    EXPECT_TRUE(program.waitForLog("Moved mod lanternlab to position 0")) << program.log();
    for (int i = 0; i < 4; ++i) program.key("Right");  // the on/off button
    program.key("Return");
    EXPECT_TRUE(program.waitForLog("Switched mod lanternlab on")) << program.log();
    const Frame mods = program.grab((shots / "mods.png").string());
    // Escape goes back to the list, and from there leaves, saving the list:
    // one that came in the same frame as the one before it is not heard, so
    // another follows while the list is not saved.
    const auto saved = [](const std::string& t) { return t == "lanternlab|1\nquiethours|1"; };
    std::string list;
    program.key("Escape");
    for (int i = 0; i < 3 && !saved(list); ++i) {
      program.key("Escape");
      list = waitForFile(modsList, saved, kPatience / 8);
    }
    EXPECT_EQ(list, "lanternlab|1\nquiethours|1");
    const Frame menuBack = waitForStill(program, [&](const Frame& f) { return f.changedFrom(mods) > 0.3 && f.darkShare() < 0.95; });

    // Free play: the demo song, last in the list, one step up from the first.
    program.key("Up");
    const Frame freeplayFirst = pressForNewScreen(program, "Return", menuBack);
    program.key("Up");
    const Frame freeplay = waitForStill(program, [&](const Frame& f) { return f.changedFrom(freeplayFirst) > 0.05; });
    const size_t built = program.logCount(kPlayStateBuilt);
    program.key("Return");
    ASSERT_TRUE(program.waitForLog("CURRENT WEEK: labweek")) << "not the demo song\n" << program.log();
    ASSERT_TRUE(program.waitForLog(kPlayStateBuilt, built + 1)) << "no play state\n" << program.log();
    EXPECT_TRUE(program.waitForLog("lua file loaded succesfully:mods/lanternlab/data/spark-test/script.lua"))
        << program.log();
    {
      Drummer drummer(program.window());
      ASSERT_TRUE(drummer.start()) << "no xdotool pipe";
      // Five seconds of the song's sound written, the notes coming.
      const double heardFrom = program.audio().seconds();
      waitUntil([&] { return program.audio().seconds() >= heardFrom + 5; });
      // The scripts' colours over a few seconds of play, full size: notes
      // come and go, the lantern floats.
      size_t edge = 0, blue = 0, gray = 0, grayTop = 0;
      for (const Frame& f : program.capture(8, 3, true)) {
        edge = std::max(edge, f.countNear(kLuaNoteEdge, 25, 640, 0, 1280, 720));
        blue = std::max(blue, f.countNear(kTideNoteBlue, 25, 0, 0, 640, 720));
        gray = std::max(gray, f.countNear(kReceptorGrey, 12, 0, 560, 1280, 710));
        grayTop = std::max(grayTop, f.countNear(kReceptorGrey, 12, 0, 10, 1280, 160));
      }
      program.grab((shots / "modsong.png").string());
      EXPECT_GT(edge, 400u) << "no note recoloured by the Lua script on the player's side: " << edge;
      EXPECT_GT(blue, 300u) << "no lantern or note coloured by the TideScript script on the opponent's side: " << blue;
      // Downscroll: the receptors wait at the bottom.
      EXPECT_GT(gray, 4 * grayTop + 1000) << "the receptors are not at the bottom: " << gray << " grey pixels there, " << grayTop << " on top";
      EXPECT_TRUE(program.waitForLog(kSongOverToFreeplay)) << "the demo song never ended\n" << program.log();
    }
    EXPECT_FALSE(has(program.log(), "ERROR ON LOADING")) << program.log();
    score = savedScore(store / "bravio.sol", "spark-test");
    EXPECT_GT(score, 0) << "no score for the demo song";

    // Story mode: the first week started, its first song running, left by the pause menu.
    // Free play at rest again (where the song was chosen), then the main menu.
    const Frame freeplayAgain = waitForStill(program, [&](const Frame& f) { return f.changedFrom(freeplay) < 0.1; });
    pressForNewScreen(program, "Escape", freeplayAgain);  // free play to the main menu (on free play)
    program.key("Up");  // story mode
    program.key("Return");
    Frame story = waitFor(program, storyMenu);
    ASSERT_TRUE(storyMenu(story)) << "no story menu, " << storyMenuParts(story) << "\n" << program.log();
    story = waitForStill(program, storyMenu);
    program.keep(story, (shots / "story-week.png").string());
    const size_t before = program.logCount(kPlayStateBuilt);
    program.key("Return");
    ASSERT_TRUE(program.waitForLog(kPlayStateBuilt, before + 1)) << "the week did not start\n" << program.log();
    // Its song on screen (past the way in), then moving on.
    const Frame weekSong = waitFor(program, [&](const Frame& f) { return !storyMenu(f) && f.changedFrom(story) > 0.3 && f.darkShare() < 0.9; });
    program.keep(weekSong, (shots / "story-song.png").string());
    EXPECT_FALSE(storyMenu(weekSong));
    const Frame later = waitFor(program, [&](const Frame& f) { return f.changedFrom(weekSong) > 0.005; });
    EXPECT_GT(later.changedFrom(weekSong), 0.005) << "the week's song stands still";
    program.key("Escape");  // the pause menu
    // Its dark veil over the stopped song, at rest.
    const Frame paused = waitForStill(program, [&](const Frame& f) { return f.changedFrom(later) > 0.2 || f.darkShare() > later.darkShare() + 0.2; });
    program.keep(paused, (shots / "story-pause.png").string());
    program.key("Up");  // its last item, back to the menu
    program.key("Return");
    story = waitForStill(program, storyMenu);
    EXPECT_TRUE(storyMenu(story)) << "not back in the story menu";
    // Each screen at rest before the next Escape: one still fading in lets it pass unheard.
    const Frame menuAgain = pressForNewScreen(program, "Escape", story);             // the main menu
    pressForNewScreen(program, "Escape", menuAgain, (shots / "title-again.png").string());  // the title
    program.key("Escape");  // ends the program
    EXPECT_EQ(program.waitExit(), 0) << program.log();
  }
  {
    // The second start: no warning, the binding on the key binding screen,
    // downscroll checked, and the mods as they were left.
    Program again(launch.binary, launch.game, launch.tmp, launch.display);
    ASSERT_TRUE(again.findWindow()) << again.log();
    toMainMenu(again, false);
    again.key("Up");
    // Kept beside the save store when the test fails.
    const Frame controls = toControls(again, (launch.tmp / "controls-again.png").string());
    EXPECT_LT(changedIn(controls, controlsAfter, kNoteLeftBind), 0.03) << "the rebound key is not shown";
    EXPECT_GT(changedIn(controls, controlsBefore, kNoteLeftBind), 0.03) << "the default key is shown";
    const Frame settings = toGameplaySettings(again, (launch.tmp / "settings-again.png").string());
    EXPECT_LT(changedIn(settings, settingsAfter, kFirstCheckBox), 0.1) << "downscroll is not checked";
    EXPECT_EQ(leaveFromSettings(again), 0) << again.log();
  }
  EXPECT_EQ(readFile(modsList), "lanternlab|1\nquiethours|1");
  EXPECT_EQ(savedScore(store / "bravio.sol", "spark-test"), score) << "the second start lost the score";
  EXPECT_TRUE(has(readFile(store / "controls_v3.sol"), "y9:note_leftai74i37h"));
  EXPECT_TRUE(has(readFile(store / "bravio.sol"), "y10:downScrollt"));
}
