// A mod made from nothing but the program's own editors, the way a modder
// meets them, in a game folder of its own: the modder makes the mod's folder
// and drops the song's generated audio into it, then the week editor writes
// a week with that one new song into the mod through the real file dialog,
// and the chart editor opens the song, places notes by mouse on both sides,
// a held note and an event, sets the tempo and saves the chart into the mod;
// the character editor makes a new character from a generated atlas dropped
// into the mod (its animations from the atlas, an offset moved) and saves it;
// the portrait editor makes its dialogue portrait and the dialogue editor a
// two-line conversation spoken by it, beside the song's chart; the menu
// character editor and the note splash editor save their files into the mod.
// What the editors wrote is checked byte for byte against the goldens, and
// every file changed under the game folder is listed: only the mod's.
// Every wait is bounded by wall-clock time.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/program/ChartEditorPage.h"
#include "tests/game/program/EditorDialogs.h"
#include "tests/game/program/MoonmothMod.h"
#include "tests/game/program/ProgramDriver.h"

using namespace pxprogram;
using namespace pxprogram::moonmoth;

namespace {

const std::vector<std::pair<std::string, std::string>> kCharacterAnimations{
    {"idle", "morrow idle"},
    {"singLEFT", "morrow sing left"},
    {"singDOWN", "morrow sing down"},
    {"singUP", "morrow sing up"},
    {"singRIGHT", "morrow sing right"}};

// Every file under the game folder that is not behind one of its links to
// the built folder, by path relative to it, with its content.
std::map<std::string, std::string> filesUnder(const fs::path& game) {
  std::map<std::string, std::string> files;
  for (auto it = fs::recursive_directory_iterator(game); it != fs::recursive_directory_iterator(); ++it)
    if (it->is_regular_file() && !it->is_symlink()) files[fs::relative(it->path(), game).string()] = readFile(it->path());
  return files;
}

// The paths added, removed or changed between two listings.
std::vector<std::string> changedFiles(const std::map<std::string, std::string>& before,
                                      const std::map<std::string, std::string>& after) {
  std::vector<std::string> changed;
  for (const auto& [path, content] : after) {
    const auto was = before.find(path);
    if (was == before.end() || was->second != content) changed.push_back(path);
  }
  for (const auto& [path, content] : before)
    if (!after.count(path)) changed.push_back(path);
  return changed;
}

// The width of the hub's folder line: from its first lit column to its last.
int folderLineWidth(const Frame& f) {
  int first = -1, last = -1;
  for (int x = 0; x < f.w; ++x)
    if (f.countNear(0xFFFFFF, 60, x, 690, x + 1, 718) > 0) {
      if (first < 0) first = x;
      last = x;
    }
  return first < 0 ? 0 : last - first;
}

// The hub's folder chooser turned to the new mod. The folders come in the
// order the file system lists them, so each choice is looked at: of the
// three (none, the demo mod, the new one) the new mod's line is the middle
// width. False when the three cannot be told apart.
bool chooseTheNewMod(Program& p) {
  std::vector<int> widths;
  for (int i = 0; i < 3; ++i) {
    widths.push_back(folderLineWidth(p.grab()));
    p.key("Right");
    pause(0.8);
  }
  std::vector<int> sorted = widths;
  std::sort(sorted.begin(), sorted.end());
  if (sorted[0] == sorted[1] || sorted[1] == sorted[2]) return false;
  const long steps = std::find(widths.begin(), widths.end(), sorted[1]) - widths.begin();
  for (long i = 0; i < steps; ++i) {
    p.key("Right");
    pause(0.8);
  }
  return true;
}

// Escape from an editor whose work is saved: the hub, settled.
void leaveForTheHub(Program& p) {
  const Frame editor = p.grab();
  p.key("Escape");
  waitFor(p, 10, [&](const Frame& f) { return f.changedFrom(editor) > 0.3; });
  pause(2);
}

// The character editor's animation list: its highlighted line in lime at the top left.
bool editorListShown(const Frame& f) { return f.countNear(0x00FF00, 60, 10, 32, 260, 132) > 30; }

// A field of the editor clicked, its text cleared and `text` typed in.
// Enter ends the typing unless `enter` is false (in a field where Enter is a line break).
void retype(Program& p, int x, int y, const std::string& text, bool enter = true) {
  p.click(x, y);
  p.key("End");
  for (int i = 0; i < 45; ++i) pxtest::xdo("key BackSpace");
  pxtest::xdo("type --delay 15 '" + text + "'");
  if (enter) p.key("Return");
  pause(0.3);
}

}  // namespace

TEST(ProgramModFromEditors, ANewModFromTheEditorsAlone) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the editors' run with real dialogs is checked in the optimised build";
#endif
  const std::string real = run("command -v zenity");
  if (real.empty()) GTEST_SKIP() << "needs zenity";
  const Launch launch = prepare("mod-from-editors");
  if (!launch.whyNot.empty()) GTEST_SKIP() << launch.whyNot;
  const Leftovers leftovers(launch.tmp);
  if (const std::string why = makeModFolder(launch); !why.empty()) GTEST_SKIP() << why;
  const fs::path mod = launch.game / "mods" / kMod;
  const fs::path shots = launch.shots / "editors";
  const Dialogs dialogs{launch.tmp / "bin"};
  fs::create_directories(dialogs.dir);
  const std::string programPath = dialogs.stub(real);
  const std::map<std::string, std::string> before = filesUnder(launch.game);

  {
    Program program(launch.binary, launch.game, launch.tmp, launch.display, {}, {}, {{"PATH", programPath}});
    ASSERT_TRUE(program.findWindow(40)) << program.log();
    const Frame menu = toMainMenu(program, true, true);
    Frame hub = pressForNewScreen(program, "7", menu);

    ASSERT_TRUE(chooseTheNewMod(program)) << "the hub's folder lines look alike";
    hub = program.grab((shots / "mod-hub.png").string());

    // The week editor: the one new song, the week's names and file name,
    // saved into the mod through the real dialog.
    program.key("Down");
    program.key("Down");
    program.key("Return");
    ASSERT_TRUE(weekPage(waitFor(program, 10, weekPage))) << "no week editor";
    pause(1.5);
    retype(program, 1060, 400, kSong);            // Songs
    retype(program, 1060, 540, "Moonmoth Nights");  // Display Name
    retype(program, 1060, 600, "Moonmoth");       // Week Name
    retype(program, 1060, 640, kWeek);            // Week File
    program.grab((shots / "mod-week.png").string());
    program.click(760, 660);  // Save Week
    ASSERT_TRUE(saveThroughRealDialog(mod / "weeks" / (kWeek + ".json"))) << program.log();
    pause(1);
    EXPECT_EQ(readFile(mod / "weeks" / (kWeek + ".json")), readFile(kGolden + kWeek + ".json"));
    pxtest::xdo("windowfocus " + program.window());
    pause(0.5);

    // The chart editor from the hub's first row, on the song: its title
    // typed and its audio loaded from the mod, the tempo set, notes placed
    // by mouse on both sides, one of them held, an event, saved into the mod.
    program.key("Escape");  // the week is saved: no question
    waitFor(program, 10, [](const Frame& f) { return !weekPage(f); });
    pause(2);
    const size_t maps = program.logCount(kPlayStateBuilt);
    program.key("Return");
    ASSERT_TRUE(program.waitForLog(kPlayStateBuilt, 20, maps + 1)) << "no chart editor\n" << program.log();
    pause(2);
    chartTab(program, 0);
    pause(0.3);
    retype(program, kPageX + 45, kPageY + 18, kSong);  // the song's title
    // Reload Audio: the chart of one empty section gets the sections of the song's length.
    const size_t loads = program.logCount("first load ever!!");
    program.click(kPageX + 240, kPageY + 18);
    ASSERT_TRUE(program.waitForLog("first load ever!!", 15, loads + 1)) << program.log();
    retype(program, kPageX + 30, kPageY + 76, "120");  // the tempo
    program.click(120, 650);                            // off the grid and the box: the field lets the keys go
    // The event's kind ("Play Sound", the list's last row) and its values, then the event.
    chartTab(program, 3);
    pause(0.3);
    chooseLastEventKind(program);
    retype(program, kPageX + 40, kPageY + 116, "boom");
    retype(program, kPageX + 40, kPageY + 156, "0.5");
    program.click(kGridX + 20, kGridY + 20 + 40 * 3);
    // Notes: the player's lanes first (the section is the player's), then the opponent's.
    for (const auto& [lane, row] : std::vector<std::pair<int, int>>{{0, 0}, {3, 2}, {5, 4}, {6, 6}})
      program.click(kGridX + 40 + 40 * lane + 20, kGridY + 40 * row + 20);
    program.key("e");  // the last note held two steps
    program.key("e");
    pause(0.8);
    program.grab((shots / "mod-chart.png").string());
    const fs::path chart = mod / "data" / kSongFolder / (kSongFolder + ".json");
    dialogs.answer(chart);
    chartTab(program, 0);
    pause(0.3);
    program.click(kPageX + 150, kPageY + 18);  // Save
    ASSERT_TRUE(waitForFile(chart, 15)) << program.log();
    pause(0.5);
    EXPECT_EQ(readFile(chart), readFile(kGolden + kSongFolder + ".json"));

    // The character editor from the hub's second row: the template, the
    // mod's atlas as its image, its animations taken from the atlas, the
    // idle offset moved by the arrows, saved into the mod.
    program.key("BackSpace");  // the chart editor back to the hub
    pause(3);
    program.key("Down");
    program.key("Return");
    ASSERT_TRUE(waitFor(program, 20, editorListShown).ok() && editorListShown(program.grab()))
        << "no character editor\n" << program.log();
    pause(1);
    const Frame before = program.grab();
    program.click(1185, 104);  // Load Template
    pause(1);
    if (program.grab().changedIn(before, 500, 300, 780, 420) > 0.5) program.click(586, 413);  // OK, when asked
    pause(1);
    program.click(992, 155);                                // the Character tab
    retype(program, 1000, 197, "characters/" + kCharacterImage);  // the image
    program.click(1170, 200);                               // Reload Image
    pause(1);
    program.click(1167, 155);  // the Animations tab
    for (const auto& [name, symbol] : kCharacterAnimations) {
      retype(program, 950, 252, name);
      retype(program, 990, 287, symbol);
      program.click(1015, 393);  // Add/Update
      pause(0.5);
    }
    program.click(640, 690);  // off the boxes: the keys move the offsets again
    for (int i = 0; i < 4; ++i) program.key("w");  // the highlight up from the last one added to the idle
    for (const char* k : {"Left", "Left", "Left", "Up"}) program.key(k);
    pause(0.5);
    program.grab((shots / "mod-character.png").string());
    const fs::path character = mod / "characters" / (kCharacter + ".json");
    dialogs.answer(character);
    program.click(992, 155);
    pause(0.3);
    program.click(1170, 398);  // Save Character
    ASSERT_TRUE(waitForFile(character, 15)) << program.log();
    pause(0.5);
    EXPECT_EQ(readFile(character), readFile(kGolden + kCharacter + ".json"));

    // The portrait editor (two up from the hub's first row): the mod's
    // portrait atlas as its image, the talking loop's offset nudged, saved
    // under the name it proposes.
    leaveForTheHub(program);  // saved: no question
    program.key("Up");
    program.key("Up");
    program.key("Return");
    pause(3);
    program.click(1070, 430);  // the Animations tab
    pause(0.5);
    for (int i = 0; i < 3; ++i) program.key("a");
    program.click(1170, 430);  // the Character tab
    pause(0.5);
    retype(program, 1060, 476, kPortraitImage);
    pause(1);
    program.grab((shots / "mod-portrait.png").string());
    const fs::path portrait = mod / "images/dialogue" / (kCharacter + ".json");
    dialogs.answer(portrait);
    program.click(1170, 615);  // Save
    ASSERT_TRUE(waitForFile(portrait, 15)) << program.log();
    pause(0.5);
    EXPECT_NE(readFile(dialogs.dir / "args").find(kCharacter + ".json"), std::string::npos) << "not the proposed name";
    EXPECT_EQ(readFile(portrait), readFile(kGolden + "portrait-" + kCharacter + ".json"));

    // The dialogue editor (four down from the first row): two lines spoken
    // by that portrait, saved beside the song's chart.
    leaveForTheHub(program);
    for (int i = 0; i < 4; ++i) program.key("Down");
    program.key("Return");
    pause(3);
    retype(program, 1060, 59, kCharacter);  // Character
    retype(program, 1130, 172, "The moths are out tonight.", false);
    program.click(640, 300);  // the field lets go of the keys
    program.key("p");         // a second line, by the same portrait
    pause(0.5);
    retype(program, 1060, 59, kCharacter);
    retype(program, 1130, 172, "Sing with me till dawn!", false);
    program.click(640, 300);
    pause(1.5);
    program.grab((shots / "mod-dialogue.png").string());
    const fs::path dialogue = mod / "data" / kSongFolder / "dialogue.json";
    dialogs.answer(dialogue);
    program.click(1199, 198);  // Save Dialogue
    ASSERT_TRUE(waitForFile(dialogue, 15)) << program.log();
    pause(0.5);
    EXPECT_EQ(readFile(dialogue), readFile(kGolden + "dialogue.json"));

    // The menu character editor (three down): the story menu's character
    // moved by Shift+Left, Right and Down, saved into the mod.
    leaveForTheHub(program);
    for (int i = 0; i < 3; ++i) program.key("Down");
    program.key("Return");
    ASSERT_TRUE(weekPage(waitFor(program, 10, weekPage))) << "no menu character editor";
    pause(1.5);
    nudgeMenuCharacter(program);
    pause(0.5);
    program.grab((shots / "mod-menu-character.png").string());
    const fs::path menuCharacter = mod / "images/menucharacters" / (kCharacter + ".json");
    dialogs.answer(menuCharacter);
    program.click(700, 490);  // Save Character
    ASSERT_TRUE(waitForFile(menuCharacter, 15)) << program.log();
    pause(0.5);
    EXPECT_EQ(readFile(menuCharacter), readFile(kGolden + "menu-" + kCharacter + ".json"));

    // The note splash editor (the hub's last row): the mod's splash atlas by
    // name, its file written beside it by Enter twice.
    leaveForTheHub(program);
    program.key("Up");
    const size_t opened = program.logCount("maxAnims: ");
    program.key("Return");
    ASSERT_TRUE(program.waitForLog("maxAnims: ", 10, opened + 1)) << program.log();
    pause(1);
    retype(program, 240, 550, kSplashImage);
    ASSERT_TRUE(program.waitForLog("maxAnims: ", 10, opened + 2)) << program.log();
    pause(0.6);
    program.key("Return");
    program.key("Return");
    const fs::path splash = mod / "images/noteSplashes" / (kSplashImage + ".txt");
    ASSERT_TRUE(waitForFile(splash, 10)) << program.log();
    pause(0.5);
    program.grab((shots / "mod-note-splash.png").string());
    EXPECT_EQ(readFile(splash), readFile(kGolden + kSplashImage + ".txt"));
  }

  // Only the mod's files are new or changed under the game folder, and the
  // list of mods the game keeps beside them, which now names the new one.
  const std::vector<std::string> changed = changedFiles(before, filesUnder(launch.game));
  const std::vector<std::string> expected{"mods/" + kMod + "/characters/" + kCharacter + ".json",
                                          "mods/" + kMod + "/data/" + kSongFolder + "/dialogue.json",
                                          "mods/" + kMod + "/data/" + kSongFolder + "/" + kSongFolder + ".json",
                                          "mods/" + kMod + "/images/dialogue/" + kCharacter + ".json",
                                          "mods/" + kMod + "/images/menucharacters/" + kCharacter + ".json",
                                          "mods/" + kMod + "/images/noteSplashes/" + kSplashImage + ".txt",
                                          "mods/" + kMod + "/weeks/" + kWeek + ".json", "modsList.txt"};
  EXPECT_NE(readFile(launch.game / "modsList.txt").find(kMod + "|1"), std::string::npos)
      << readFile(launch.game / "modsList.txt");
  EXPECT_EQ(changed, expected);
}
