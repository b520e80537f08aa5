// The editors in the real program, driven with real keys and clicks: the hub
// from the main menu, a stand-in row, the mod folder chooser, the week editor
// with a save through the real zenity (its name field typed into), loads
// refused, the free-play page's colours, the unsaved-edits prompt, and the
// menu character editor's offsets and file. Every other dialog is answered
// by a stub zenity first on the program's PATH, which hands over to the real
// one when it has no answer ready. Frames land in <build>/screens/editors/.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/program/ProgramDriver.h"
#include "tests/support/CopiedAssetFolder.h"

using namespace pxprogram;

namespace {

// Rows of the area that hold at least a few pixels near the colour, counted
// as separate runs (the lines of a text).
int textLines(const Frame& f, uint32_t colour, int x0, int y0, int x1, int y1) {
  int lines = 0;
  bool inLine = false;
  for (int y = y0; y < y1; ++y) {
    const bool hit = f.countNear(colour, 40, x0, y, x1, y + 1) >= 3;
    if (hit && !inLine) ++lines;
    inLine = hit;
  }
  return lines;
}

bool weekPage(const Frame& f) { return f.countNear(0xF9CF51, 12, 0, 60, 1280, 440) > 100000; }

struct Dialogs {
  fs::path dir;
  // The next dialog chooses this file.
  void answer(const fs::path& file) const { std::ofstream(dir / "answer") << file.string() << "\n"; }
  bool answered() const { return !fs::exists(dir / "answer"); }
  // Writes the stub zenity, which hands a dialog without an answer to the
  // real one; the PATH that finds it first.
  std::string stub(const std::string& real) const {
    {
      std::ofstream out(dir / "zenity");
      out << "#!/bin/sh\n"
          << "d='" << dir.string() << "'\n"
          << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$d/args\"\n"
          << "if [ -f \"$d/answer\" ]; then cat \"$d/answer\"; rm -f \"$d/answer\"; exit 0; fi\n"
          << "exec '" << real.substr(0, real.find('\n')) << "' \"$@\"\n";
    }
    fs::permissions(dir / "zenity", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    return dir.string() + ":" + (path ? path : "/usr/bin:/bin");
  }
};

bool waitForFile(const fs::path& p, double seconds) {
  const auto until = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
  while (Clock::now() < until) {
    if (fs::exists(p) && fs::file_size(p) > 0) return true;
    pause(0.2);
  }
  return false;
}

// The real zenity's window once it shows (the largest of its windows).
std::string zenityWindow(double seconds) {
  const auto until = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
  while (Clock::now() < until) {
    const std::string ids = run("xdotool search --class zenity 2>/dev/null");
    std::istringstream in(ids);
    for (std::string id; std::getline(in, id);) {
      const std::string geo = run("xdotool getwindowgeometry " + id + " 2>/dev/null");
      const size_t at = geo.find("Geometry: ");
      if (at != std::string::npos && std::stoi(geo.substr(at + 10)) > 300) return id;
    }
    pause(0.2);
  }
  return {};
}

// The real save dialog, once it shows, given the path typed into GTK's name
// field; true when the file is then written.
::testing::AssertionResult saveThroughRealDialog(const fs::path& file) {
  const std::string dialog = zenityWindow(20);
  if (dialog.empty()) return ::testing::AssertionFailure() << "no save dialog";
  // On a loaded machine the dialog's name field takes a while to be ready for keys.
  pause(2);
  pxtest::xdo("windowfocus " + dialog);
  pxtest::xdo("key ctrl+a");
  pxtest::xdo("type --delay 15 '" + file.string() + "'");
  pause(0.5);
  pxtest::xdo("key Return");
  if (!waitForFile(file, 30)) return ::testing::AssertionFailure() << "the real dialog wrote nothing";
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(ProgramEditors, HubWeekFreeplayAndMenuCharacterEditorsByKeysClicksAndTheRealSaveDialog) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the editors' run with real dialogs is checked in the optimised build";
#endif
  const std::string real = run("command -v zenity");
  if (real.empty()) GTEST_SKIP() << "needs zenity";
  const Launch launch = prepare("editors");
  if (!launch.whyNot.empty()) GTEST_SKIP() << launch.whyNot;
  const Leftovers leftovers(launch.tmp);
  const fs::path& tmp = launch.tmp;
  const fs::path shots = launch.shots / "editors";
  const fs::path files = tmp / "files";
  const Dialogs dialogs{tmp / "bin"};
  fs::create_directories(files);
  fs::create_directories(dialogs.dir);
  const std::string programPath = dialogs.stub(real);
  const std::string golden = PX_SOURCE_DIR "/tests/game/editors/golden/";

  Program program(launch.binary, launch.game, tmp, launch.display, {}, {}, {{"PATH", programPath}});
  ASSERT_TRUE(program.findWindow(40)) << program.log();
  Frame menu = toMainMenu(program, true, true);

  // Key 7 on the main menu: the hub.
  Frame hub = pressForNewScreen(program, "7", menu);
  pause(0.5);
  hub = program.grab((shots / "hub.png").string());
  EXPECT_GT(hub.whiteShare(), 0.01);
  EXPECT_FALSE(weekPage(hub));

  // Two up from the first row is "Dialogue Portrait Editor", whose editor is
  // not built: its stand-in, and back to the hub.
  program.key("Up");
  program.key("Up");
  program.key("Return");
  EXPECT_TRUE(program.waitForLog("Not in this build yet: Dialogue Portrait Editor", 10)) << program.log();
  pause(1.5);
  Frame standIn = program.grab();
  program.key("Escape");
  waitFor(program, 10, [&](const Frame& f) { return f.changedFrom(standIn) > 0.3; });
  pause(2);

  // The demo mod is the current folder: right past the last folder shows
  // none, right again the demo mod's folder.
  Frame withMod = program.grab();
  program.key("Right");
  pause(0.5);
  Frame noMod = program.grab();
  EXPECT_GT(noMod.changedIn(withMod, 0, 688, 1280, 718), 0.03) << "the bar did not change";
  program.key("Right");
  pause(0.5);
  EXPECT_LT(program.grab().changedIn(withMod, 0, 688, 1280, 718), 0.006) << "not the demo mod again";

  // The week editor.
  program.key("Down");
  program.key("Down");
  program.key("Return");
  Frame week = waitFor(program, 10, weekPage);
  ASSERT_TRUE(weekPage(week)) << "no week editor";
  pause(1.5);

  // Save through the real dialog: the path typed into GTK's name field.
  program.click(760, 660);  // Save Week
  ASSERT_TRUE(saveThroughRealDialog(files / "week1.json")) << program.log();
  pause(1);
  EXPECT_EQ(readFile(files / "week1.json"), readFile(golden + "week1.json"));
  // The game's window takes the keys and clicks again.
  pxtest::xdo("windowfocus " + program.window());
  pause(0.5);

  // Escape while a field has the focus stays.
  program.click(1060, 400);  // the songs field
  program.key("Escape");
  pause(1.5);
  EXPECT_TRUE(weekPage(program.grab())) << "Escape in a field left the editor";

  // Three names typed into the songs field: three track lines.
  program.key("End");
  for (int i = 0; i < 45; ++i) pxtest::xdo("key BackSpace");
  pxtest::xdo("type --delay 15 'Alpha, Beta ,Gamma'");
  program.key("Return");
  pause(0.8);
  Frame typed = program.grab((shots / "week.png").string());
  EXPECT_EQ(textLines(typed, 0xE55777, 0, 549, 700, 720), 3);

  // A file without weekName and one that is not JSON change nothing and say why.
  std::ofstream(files / "nameless.json") << R"({"weekCharacters": ["a", "b", "c"], "storyName": "Nope"})";
  std::ofstream(files / "broken.json") << "not json";
  for (const char* name : {"nameless.json", "broken.json"}) {
    dialogs.answer(files / name);
    program.click(520, 660);  // Load Week
    Frame after = waitFor(program, 10, [&](const Frame& f) {
      return dialogs.answered() && f.countNear(0xFF6060, 50, 0, 690, 1280, 720) > 20;
    });
    EXPECT_TRUE(dialogs.answered()) << name;
    EXPECT_LT(after.changedIn(typed, 0, 445, 1000, 640), 0.01) << name << ": the week changed";
    EXPECT_GT(after.countNear(0xFF6060, 50, 0, 690, 1280, 720), 20u) << name << ": no reason shown";
  }

  // The free-play page: song 1 a little less red, its colour copied and pasted on song 2.
  program.click(640, 660);  // Freeplay
  Frame freeplay = waitFor(program, 10, [](const Frame& f) { return !weekPage(f); });
  EXPECT_FALSE(weekPage(freeplay));
  pause(1.5);
  program.click(1001, 527);  // red minus
  program.click(980, 555);  // Copy Color
  program.key("Down");
  program.click(1110, 555);  // Paste Color
  pause(0.8);
  program.grab((shots / "week-freeplay.png").string());

  // Back on the week page, song 1 removed; the saved week keeps the others' icons and colours.
  program.click(640, 695);  // Story Mode
  ASSERT_TRUE(weekPage(waitFor(program, 10, weekPage)));
  pause(1.5);
  program.click(1060, 400);
  program.key("Home");
  for (int i = 0; i < 7; ++i) pxtest::xdo("key Delete");
  program.key("Return");
  pause(0.5);
  // Escape with unsaved edits asks; cancel stays.
  Frame edited = program.grab();
  program.key("Escape");
  Frame asked = waitFor(program, 8, [&](const Frame& f) { return f.changedIn(edited, 490, 285, 790, 435) > 0.3; });
  EXPECT_GT(asked.changedIn(edited, 490, 285, 790, 435), 0.3) << "no prompt";
  pause(0.5);
  program.click(693, 415);  // CANCEL
  waitFor(program, 8, [&](const Frame& f) { return f.changedIn(edited, 490, 285, 790, 435) < 0.05; });
  pause(1);
  EXPECT_TRUE(weekPage(program.grab()));
  dialogs.answer(files / "week2.json");
  program.click(760, 660);  // Save Week
  ASSERT_TRUE(waitForFile(files / "week2.json", 10));
  pause(0.3);
  const std::string saved = readFile(files / "week2.json");
  EXPECT_NE(saved.find("[\n\t\t\t\"Beta\",\n\t\t\t\"dad\",\n\t\t\t[\n\t\t\t\t126,\n\t\t\t\t113,\n\t\t\t\t253\n"), std::string::npos)
      << saved;
  EXPECT_NE(saved.find("[\n\t\t\t\"Gamma\",\n\t\t\t\"dad\",\n\t\t\t[\n\t\t\t\t146,\n\t\t\t\t113,\n\t\t\t\t253\n"), std::string::npos);
  EXPECT_EQ(saved.find("Alpha"), std::string::npos);

  // An edit, then Escape: OK on the prompt leaves to the hub, which keeps the mod folder.
  program.click(1045, 680);  // Hide Week from Story Mode?
  Frame ticked = program.grab();
  program.key("Escape");
  waitFor(program, 8, [&](const Frame& f) { return f.changedIn(ticked, 490, 285, 790, 435) > 0.3; });
  pause(0.5);
  program.click(586, 415);  // OK
  waitFor(program, 10, [](const Frame& f) { return !weekPage(f); });
  pause(2.5);
  Frame backInHub = program.grab();
  EXPECT_FALSE(weekPage(backInHub));
  EXPECT_LT(backInHub.changedIn(withMod, 0, 688, 1280, 718), 0.006) << "the hub lost the mod folder";

  // The menu character editor: its start record saved byte for byte, then
  // Shift+Left, Right, Down give the offset [9,-1].
  for (int i = 0; i < 3; ++i) program.key("Down");
  program.key("Return");
  Frame character = waitFor(program, 10, [](const Frame& f) { return f.countNear(0xF9CF51, 12, 0, 60, 1280, 440) > 100000; });
  pause(1.5);
  dialogs.answer(files / "dad.json");
  program.click(700, 490);  // Save Character
  ASSERT_TRUE(waitForFile(files / "dad.json", 10));
  pause(0.3);
  EXPECT_EQ(readFile(files / "dad.json"), readFile(golden + "dad.json"));
  pxtest::xdo("keydown Shift_L");
  program.key("Left");
  pxtest::xdo("keyup Shift_L");
  program.key("Right");
  program.key("Down");
  pause(0.5);
  program.grab((shots / "menu-character.png").string());
  dialogs.answer(files / "moved.json");
  program.click(700, 490);
  ASSERT_TRUE(waitForFile(files / "moved.json", 10));
  pause(0.3);
  EXPECT_NE(readFile(files / "moved.json").find("\"position\": [\n\t\t9,\n\t\t-1\n\t]"), std::string::npos)
      << readFile(files / "moved.json");
  (void)character;
}

// The dialogue editor from the hub: the line typed letter by letter, a line
// added, a line break typed into the text, the conversation saved (the stub
// answers) and a file without lines refused on screen.
TEST(ProgramEditors, DialogueEditorTypesAddsALineBreaksTheTextSavesAndRefusesAnEmptyFile) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the editors' run with real dialogs is checked in the optimised build";
#endif
  const std::string real = run("command -v zenity");
  if (real.empty()) GTEST_SKIP() << "needs zenity";
  const Launch launch = prepare("dialogue-editor");
  if (!launch.whyNot.empty()) GTEST_SKIP() << launch.whyNot;
  const Leftovers leftovers(launch.tmp);
  const fs::path files = launch.tmp / "files";
  const Dialogs dialogs{launch.tmp / "bin"};
  fs::create_directories(files);
  fs::create_directories(dialogs.dir);
  const std::string programPath = dialogs.stub(real);
  Program program(launch.binary, launch.game, launch.tmp, launch.display, {}, {}, {{"PATH", programPath}});
  ASSERT_TRUE(program.findWindow(40)) << program.log();
  Frame menu = toMainMenu(program, true, true);
  Frame hub = pressForNewScreen(program, "7", menu);
  for (int i = 0; i < 4; ++i) program.key("Down");
  Frame editor = pressForNewScreen(program, "Return", hub);
  pause(1);

  // Space types the line again: the bubble's text grows over several frames.
  const int tx0 = 200, ty0 = 500, tx1 = 1100, ty1 = 640;  // inside the outline
  program.key("space");
  std::vector<Frame> typing = program.capture(1.2, 10, true);
  int grew = 0;
  for (size_t i = 1; i < typing.size(); ++i) grew += typing[i].changedIn(typing[i - 1], tx0, ty0, tx1, ty1) > 0.0005;
  EXPECT_GE(grew, 3) << "the text did not type letter by letter";

  // P: a second line, shown ("Line: (2 / 2)").
  Frame one = program.grab();
  program.key("p");
  pause(0.8);
  Frame two = program.grab();
  EXPECT_GT(two.changedIn(one, 10, 32, 640, 60), 0.003) << "the line counter did not change";

  // Enter in the "Text:" field: a line break in the bubble.
  program.click(1130, 172);
  program.key("End");
  pxtest::xdo("type --delay 30 ' hi there'");
  program.key("Return");
  pxtest::xdo("type --delay 30 'second row'");
  pause(1.5);
  Frame broken = program.grab((launch.shots / "editors" / "dialogue.png").string());
  EXPECT_EQ(textLines(broken, 0x1A1326, tx0, ty0, tx1, ty1), 2);
  program.click(640, 300);  // the field lets go of the keys

  // Saved through the stub: two lines, the second with the typed text.
  dialogs.answer(files / "talk.json");
  program.click(1199, 198);  // Save Dialogue
  ASSERT_TRUE(waitForFile(files / "talk.json", 15)) << program.log();
  pause(0.5);
  EXPECT_EQ(readFile(files / "talk.json"), readFile(PX_SOURCE_DIR "/tests/game/editors/golden/dialogue-typed.json"));

  // A file whose list is empty: refused with a reason, the conversation kept.
  std::ofstream(files / "empty.json") << R"({"dialogue": []})";
  Frame before = program.grab();
  dialogs.answer(files / "empty.json");
  program.click(1079, 198);  // Load Dialogue
  Frame after = waitFor(program, 10, [&](const Frame& f) {
    return dialogs.answered() && f.countNear(0xFF6060, 50, 0, 690, 1280, 720) > 20;
  });
  EXPECT_GT(after.countNear(0xFF6060, 50, 0, 690, 1280, 720), 20u) << "no reason shown";
  EXPECT_LT(after.changedIn(before, 0, 0, 1280, 640), 0.01) << "the conversation changed";
}

// The note splash editor from the hub, in a game folder whose splash folder
// is a copy: Enter twice writes the file beside the image (the old one kept
// as .bak); a texture name that leads out writes nothing anywhere.
TEST(ProgramEditors, NoteSplashEditorWritesBesideTheImageAndNothingForANameLeadingOut) {
  const Launch launch = prepare("note-splash-editor");
  if (!launch.whyNot.empty()) GTEST_SKIP() << launch.whyNot;
  const Leftovers leftovers(launch.tmp);
  pxtest::copyAssetFolder(fs::path(PX_GAME_DIR) / "assets", launch.game / "assets", {"shared", "images", "noteSplashes"});
  const fs::path splashes = launch.game / "assets/shared/images/noteSplashes";
  const std::string original = readFile(splashes / "noteSplashes.txt");
  Program program(launch.binary, launch.game, launch.tmp, launch.display);
  ASSERT_TRUE(program.findWindow(40)) << program.log();
  Frame menu = toMainMenu(program, true, true);
  Frame hub = pressForNewScreen(program, "7", menu);
  program.key("Up");  // the last row
  pressForNewScreen(program, "Return", hub);
  ASSERT_TRUE(program.waitForLog("maxAnims: 2", 10)) << program.log();
  pause(1);

  program.key("Return");
  program.key("Return");
  ASSERT_TRUE(waitForFile(splashes / "noteSplashes.txt.bak", 10)) << program.log();
  pause(0.5);
  program.grab((launch.shots / "editors" / "note-splash.png").string());
  EXPECT_EQ(readFile(splashes / "noteSplashes.txt"),
            readFile(PX_SOURCE_DIR "/tests/game/editors/golden/noteSplashes-saved.txt"));
  EXPECT_EQ(readFile(splashes / "noteSplashes.txt.bak"), original);

  program.click(240, 550);  // the image field
  program.key("End");
  for (int i = 0; i < 15; ++i) program.key("BackSpace");
  pxtest::xdo("type --delay 30 '../x'");
  program.key("Return");
  pause(0.8);
  program.key("Return");
  program.key("Return");
  pause(1);
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(launch.tmp))
    EXPECT_NE(e.path().filename(), "x.txt") << e.path();
  EXPECT_FALSE(fs::exists(fs::path(PX_GAME_DIR) / "assets/shared/images/noteSplashes/noteSplashes.txt.bak"));
}

// The chart editor from the hub's first row: its Song tab's "Save" opens the
// real dialog, the path typed into GTK's name field; the chart is written
// there and the status line says so.
TEST(ProgramEditors, ChartEditorSavesTheChartThroughTheRealDialogTypingThePath) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the editors' run with real dialogs is checked in the optimised build";
#endif
  if (run("command -v zenity").empty()) GTEST_SKIP() << "needs zenity";
  const Launch launch = prepare("chart-editor");
  if (!launch.whyNot.empty()) GTEST_SKIP() << launch.whyNot;
  const Leftovers leftovers(launch.tmp);
  const fs::path files = launch.tmp / "files";
  fs::create_directories(files);
  Program program(launch.binary, launch.game, launch.tmp, launch.display);
  ASSERT_TRUE(program.findWindow(40)) << program.log();
  Frame menu = toMainMenu(program, true, true);
  Frame hub = pressForNewScreen(program, "7", menu);
  pressForNewScreen(program, "Return", hub);  // the first row
  pause(1);
  const Frame before = program.grab();

  program.click(809, 61);  // "Save" in the Song tab
  ASSERT_TRUE(saveThroughRealDialog(files / "test.json")) << program.log();
  EXPECT_EQ(readFile(files / "test.json"), readFile(PX_SOURCE_DIR "/tests/game/charting/golden/test-chart.json"));
  pxtest::xdo("windowfocus " + program.window());
  // The status line at the foot of the screen says where it went.
  auto told = [&](const Frame& f) { return f.changedIn(before, 0, 688, 1280, 718) > 0.01; };
  EXPECT_TRUE(told(waitFor(program, 10, told))) << "no status line";
  program.grab((launch.shots / "editors" / "chart-saved.png").string());
}
