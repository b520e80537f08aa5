// The editors in the real program, driven with real keys and clicks: the hub
// from the main menu, its row of the portrait editor and back, the mod folder chooser, the week editor
// with a save through the real zenity (its name field typed into), loads
// refused, the free-play page's colours, the unsaved-edits prompt, and the
// menu character editor's offsets and file. Every other dialog is answered
// by a stub zenity first on the program's PATH, which hands over to the real
// one when it has no answer ready. Frames land in <build>/screens/editors/.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/program/EditorDialogs.h"
#include "tests/game/program/ProgramDriver.h"
#include "tests/support/CopiedAssetFolder.h"

using namespace pxprogram;

namespace {

// Rows of the area that hold at least a few pixels near the colour, counted
// as separate runs (the lines of a text). A gap of a few rows inside a run
// (a letter set lower than its neighbours) does not split it, and a run of
// only a few rows (a stray mark) is no line.
int textLines(const Frame& f, uint32_t colour, int x0, int y0, int x1, int y1) {
  constexpr int kGap = 4, kMinRows = 6;
  int lines = 0, runStart = -1, lastHit = -kGap - 1;
  for (int y = y0; y <= y1; ++y) {
    const bool hit = y < y1 && f.countNear(colour, 40, x0, y, x1, y + 1) >= 3;
    if (hit) {
      if (y - lastHit > kGap) runStart = y;
      lastHit = y;
    } else if (runStart >= 0 && y - lastHit > kGap) {
      lines += lastHit - runStart + 1 >= kMinRows;
      runStart = -1;
    } else if (runStart >= 0 && y == y1) {
      lines += lastHit - runStart + 1 >= kMinRows;
    }
  }
  return lines;
}

// A saved JSON file read whole: its last mark closes it.
bool wholeJson(const std::string& text) {
  const size_t last = text.find_last_not_of(" \t\r\n");
  return last != std::string::npos && (text[last] == '}' || text[last] == ']');
}

// The editor's question box (over the frame `before` it) shown and at rest,
// its buttons in place for a click.
Frame promptAtRest(Program& p, const Frame& before) {
  return waitForStill(p, [&](const Frame& f) { return f.changedIn(before, 490, 285, 790, 435) > 0.3; });
}

// A folder that takes no new file while this lives: no write permission, and
// for root (whom permissions do not stop) the immutable attribute as well.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(fs::path dir) : dir_(std::move(dir)) {
    fs::permissions(dir_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    if (geteuid() == 0) immutable_ = run("chattr +i '" + dir_.string() + "' 2>/dev/null && echo ok") == "ok\n";
  }
  ~ReadOnlyFolder() {
    if (immutable_) run("chattr -i '" + dir_.string() + "'");
    fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::add);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  // Whether a file really cannot be made there.
  bool holds() const {
    const fs::path probe = dir_ / ".probe";
    if (!std::ofstream(probe)) return true;
    fs::remove(probe);
    return false;
  }

 private:
  fs::path dir_;
  bool immutable_ = false;
};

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
  ASSERT_TRUE(program.findWindow()) << program.log();
  Frame menu = toMainMenu(program, true, true);

  // Key 7 on the main menu: the hub.
  Frame hub = pressForNewScreen(program, "7", menu, (shots / "hub.png").string());
  EXPECT_GT(hub.whiteShare(), 0.01);
  EXPECT_FALSE(weekPage(hub));

  // Two up from the first row is "Dialogue Portrait Editor": its editor, and
  // Escape (nothing edited) back to the hub.
  program.key("Up");
  program.key("Up");
  Frame portrait = pressForNewScreen(program, "Return", hub);
  EXPECT_GT(portrait.changedFrom(hub), 0.3) << "no portrait editor";
  // The hub again, at rest (the way in over, so it takes keys).
  Frame withMod = pressForNewScreen(program, "Escape", portrait);

  // The demo mod is the current folder: right past the last folder shows
  // none, right again the demo mod's folder.
  program.key("Right");
  Frame noMod = waitFor(program, [&](const Frame& f) { return f.changedIn(withMod, 0, 688, 1280, 718) > 0.03; });
  EXPECT_GT(noMod.changedIn(withMod, 0, 688, 1280, 718), 0.03) << "the bar did not change";
  program.key("Right");
  const Frame modAgain = waitFor(program, [&](const Frame& f) { return f.changedIn(withMod, 0, 688, 1280, 718) < 0.006; });
  EXPECT_LT(modAgain.changedIn(withMod, 0, 688, 1280, 718), 0.006) << "not the demo mod again";

  // The week editor.
  program.key("Down");
  program.key("Down");
  program.key("Return");
  Frame week = waitForStill(program, weekPage);
  ASSERT_TRUE(weekPage(week)) << "no week editor";

  // Save through the real dialog: the path typed into GTK's name field.
  program.click(760, 660);  // Save Week
  ASSERT_TRUE(saveThroughRealDialog(files / "week1.json")) << program.log();
  const std::string week1 = readFile(golden + "week1.json");
  EXPECT_EQ(waitForText(files / "week1.json", week1), week1);
  // The game's window takes the keys and clicks again.
  pxtest::xdo("windowfocus --sync " + program.window());

  // Escape while a field has the focus stays (seen in the frame of the
  // typing that follows it).
  program.click(1060, 400);  // the songs field
  program.key("Escape");

  // Three names typed into the songs field: three track lines.
  program.key("End");
  for (int i = 0; i < 45; ++i) pxtest::xdo("key BackSpace");
  pxtest::xdo("type --delay 15 'Alpha, Beta ,Gamma'");
  program.key("Return");
  const Frame typed = waitFor(program, [](const Frame& f) { return textLines(f, 0xE55777, 0, 549, 700, 720) == 3; });
  program.keep(typed, (shots / "week.png").string());
  EXPECT_TRUE(weekPage(typed)) << "Escape in a field left the editor";
  EXPECT_EQ(textLines(typed, 0xE55777, 0, 549, 700, 720), 3);

  // A file without weekName and one that is not JSON change nothing and say
  // why; each load asks first, the typed songs being unsaved.
  std::ofstream(files / "nameless.json") << R"({"weekCharacters": ["a", "b", "c"], "storyName": "Nope"})";
  std::ofstream(files / "broken.json") << "not json";
  for (const char* name : {"nameless.json", "broken.json"}) {
    dialogs.answer(files / name);
    clickAndAgree(program, 520, 660);  // Load Week
    Frame after = waitFor(program, [&](const Frame& f) {
      return dialogs.answered() && f.countNear(0xFF6060, 50, 0, 690, 1280, 720) > 20;
    });
    EXPECT_TRUE(dialogs.answered()) << name;
    EXPECT_LT(after.changedIn(typed, 0, 445, 1000, 640), 0.01) << name << ": the week changed";
    EXPECT_GT(after.countNear(0xFF6060, 50, 0, 690, 1280, 720), 20u) << name << ": no reason shown";
  }

  // The free-play page: song 1 a little less red, its colour copied and pasted on song 2.
  program.click(640, 660);  // Freeplay
  Frame freeplay = waitForStill(program, [](const Frame& f) { return !weekPage(f); });
  EXPECT_FALSE(weekPage(freeplay));
  program.click(1001, 527);  // red minus
  program.click(980, 555);  // Copy Color
  program.key("Down");
  program.click(1110, 555);  // Paste Color
  program.keep(waitForStill(program, [&](const Frame& f) { return f.changedFrom(freeplay) > 0.001; }),
               (shots / "week-freeplay.png").string());

  // Back on the week page, song 1 removed; the saved week keeps the others' icons and colours.
  program.click(640, 695);  // Story Mode
  ASSERT_TRUE(weekPage(waitForStill(program, weekPage)));
  program.click(1060, 400);
  program.key("Home");
  for (int i = 0; i < 7; ++i) pxtest::xdo("key Delete");
  program.key("Return");
  // Two track lines left: the field has let the keys go.
  Frame edited = waitFor(program, [](const Frame& f) { return textLines(f, 0xE55777, 0, 549, 700, 720) == 2; });
  // Escape with unsaved edits asks; cancel stays.
  program.key("Escape");
  Frame asked = waitFor(program, [&](const Frame& f) { return f.changedIn(edited, 490, 285, 790, 435) > 0.3; });
  EXPECT_GT(asked.changedIn(edited, 490, 285, 790, 435), 0.3) << "no prompt";
  promptAtRest(program, edited);
  program.click(693, 415);  // CANCEL
  waitFor(program, [&](const Frame& f) { return f.changedIn(edited, 490, 285, 790, 435) < 0.05; });
  EXPECT_TRUE(weekPage(waitFor(program, weekPage)));
  dialogs.answer(files / "week2.json");
  program.click(760, 660);  // Save Week
  const std::string saved = waitForFile(files / "week2.json", wholeJson);
  EXPECT_NE(saved.find("[\n\t\t\t\"Beta\",\n\t\t\t\"dad\",\n\t\t\t[\n\t\t\t\t126,\n\t\t\t\t113,\n\t\t\t\t253\n"), std::string::npos)
      << saved;
  EXPECT_NE(saved.find("[\n\t\t\t\"Gamma\",\n\t\t\t\"dad\",\n\t\t\t[\n\t\t\t\t146,\n\t\t\t\t113,\n\t\t\t\t253\n"), std::string::npos);
  EXPECT_EQ(saved.find("Alpha"), std::string::npos);

  // An edit, then Escape: OK on the prompt leaves to the hub, which keeps the mod folder.
  program.click(1045, 680);  // Hide Week from Story Mode?
  Frame ticked = program.grab();
  program.key("Escape");
  promptAtRest(program, ticked);
  program.click(586, 415);  // OK
  // The hub at rest, its bar showing the folder again.
  Frame backInHub = waitFor(program, [&](const Frame& f) {
    return !weekPage(f) && f.changedIn(withMod, 0, 688, 1280, 718) < 0.006;
  });
  EXPECT_FALSE(weekPage(backInHub));
  EXPECT_LT(backInHub.changedIn(withMod, 0, 688, 1280, 718), 0.006) << "the hub lost the mod folder";

  // The menu character editor: its start record saved byte for byte, then
  // Shift+Left, Right, Down give the offset [9,-1].
  for (int i = 0; i < 3; ++i) program.key("Down");
  program.key("Return");
  Frame character = waitForStill(program, [](const Frame& f) { return f.countNear(0xF9CF51, 12, 0, 60, 1280, 440) > 100000; });
  dialogs.answer(files / "dad.json");
  program.click(700, 490);  // Save Character
  ASSERT_TRUE(waitForFile(files / "dad.json"));
  EXPECT_EQ(waitForText(files / "dad.json", readFile(golden + "dad.json")), readFile(golden + "dad.json"));
  nudgeMenuCharacter(program);
  program.keep(waitForStill(program, [&](const Frame& f) { return f.changedFrom(character) > 0.001; }),
               (shots / "menu-character.png").string());
  dialogs.answer(files / "moved.json");
  program.click(700, 490);
  ASSERT_TRUE(waitForFile(files / "moved.json"));
  EXPECT_NE(waitForFile(files / "moved.json", wholeJson).find("\"position\": [\n\t\t9,\n\t\t-1\n\t]"), std::string::npos)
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
  StubbedRun session("dialogue-editor");
  if (!session.whyNot.empty()) GTEST_SKIP() << session.whyNot;
  const Launch& launch = session.launch;
  const fs::path& files = session.files;
  const Dialogs& dialogs = session.dialogs;
  Program& program = *session.program;
  ASSERT_TRUE(program.findWindow()) << program.log();
  Frame menu = toMainMenu(program, true, true);
  Frame hub = pressForNewScreen(program, "7", menu);
  for (int i = 0; i < 4; ++i) program.key("Down");
  Frame editor = pressForNewScreen(program, "Return", hub);
  // The line typed out: the bubble's text at rest.
  waitForStillIn(program, 200, 500, 1100, 640, [](const Frame&) { return true; });

  // Space types the line again: the bubble's text grows over several frames.
  const int tx0 = 200, ty0 = 500, tx1 = 1100, ty1 = 640;  // inside the outline
  program.key("space");
  std::vector<Frame> typing = program.capture(1.2, 10, true);
  int grew = 0;
  for (size_t i = 1; i < typing.size(); ++i) grew += typing[i].changedIn(typing[i - 1], tx0, ty0, tx1, ty1) > 0.0005;
  EXPECT_GE(grew, 3) << "the text did not type letter by letter";

  // P: a second line, shown ("Line: (2 / 2)"). O removes it (the counter as
  // at the start again), P adds it once more (the counter as after the first P).
  const int lx0 = 10, ly0 = 78, lx1 = 640, ly1 = 112;  // the line counter, under the help under the frame counter
  Frame one = program.grab();
  auto counterLike = [&](const Frame& like) {
    return [&like](const Frame& f) { return f.changedIn(like, lx0, ly0, lx1, ly1) < 0.0005; };
  };
  program.key("p");
  const Frame two = waitFor(program, [&](const Frame& f) { return f.changedIn(one, lx0, ly0, lx1, ly1) > 0.003; });
  EXPECT_GT(two.changedIn(one, lx0, ly0, lx1, ly1), 0.003) << "the line counter did not change";
  program.key("o");
  EXPECT_TRUE(counterLike(one)(waitFor(program, counterLike(one)))) << "not one line again";
  program.key("p");
  EXPECT_TRUE(counterLike(two)(waitFor(program, counterLike(two)))) << "not two lines again";

  // Shift+Enter in the "Text:" field: a line break in the bubble (Enter
  // alone ends the typing).
  program.click(1130, 172);
  program.key("End");
  pxtest::xdo("type --delay 30 ' hi there'");
  program.key("shift+Return");
  pxtest::xdo("type --delay 30 'second row'");
  const Frame broken = waitFor(program, [&](const Frame& f) { return textLines(f, 0x1A1326, tx0, ty0, tx1, ty1) == 2; });
  program.keep(broken, (launch.shots / "editors" / "dialogue.png").string());
  EXPECT_EQ(textLines(broken, 0x1A1326, tx0, ty0, tx1, ty1), 2);
  program.click(640, 300);  // the field lets go of the keys

  // Saved through the stub: two lines, the second with the typed text.
  dialogs.answer(files / "talk.json");
  program.click(1199, 198);  // Save Dialogue
  ASSERT_TRUE(waitForFile(files / "talk.json")) << program.log();
  const std::string talk = readFile(PX_SOURCE_DIR "/tests/game/editors/golden/dialogue-typed.json");
  EXPECT_EQ(waitForText(files / "talk.json", talk), talk);

  // A file whose list is empty: refused with a reason, the conversation kept.
  std::ofstream(files / "empty.json") << R"({"dialogue": []})";
  Frame before = program.grab();
  dialogs.answer(files / "empty.json");
  program.click(1079, 198);  // Load Dialogue
  Frame after = waitFor(program, [&](const Frame& f) {
    return dialogs.answered() && f.countNear(0xFF6060, 50, 0, 690, 1280, 720) > 20;
  });
  EXPECT_GT(after.countNear(0xFF6060, 50, 0, 690, 1280, 720), 20u) << "no reason shown";
  EXPECT_LT(after.changedIn(before, 0, 0, 1280, 640), 0.01) << "the conversation changed";
}

// The note splash editor from the hub, which starts on the first mod, in a
// game folder whose base splash folder is a copy (so that a write there
// would show): Enter twice writes the file into the mod's splash folder and
// never over the base game's, a second save keeps the mod's first file as
// .bak, a file in the written form comes back byte for byte, set 2 viewed
// writes eight offset lines, a read-only folder shows the reason, and
// texture names that lead out write nothing anywhere.
TEST(ProgramEditors, NoteSplashEditorWritesIntoTheModNeverTheBaseGameAndNothingForANameLeadingOut) {
  const Launch launch = prepare("note-splash-editor");
  if (!launch.whyNot.empty()) GTEST_SKIP() << launch.whyNot;
  const Leftovers leftovers(launch.tmp);
  pxtest::copyAssetFolder(fs::path(PX_GAME_DIR) / "assets", launch.game / "assets", {"shared", "images", "noteSplashes"});
  const fs::path base = launch.game / "assets/shared/images/noteSplashes";
  const std::string original = readFile(base / "noteSplashes.txt");
  const std::string mod = firstMod(launch.game);
  ASSERT_FALSE(mod.empty());
  const fs::path splashes = launch.game / "mods" / mod / "images/noteSplashes";
  auto baseUntouched = [&] {
    EXPECT_EQ(readFile(base / "noteSplashes.txt"), original);
    EXPECT_FALSE(fs::exists(base / "noteSplashes.txt.bak"));
  };
  Program program(launch.binary, launch.game, launch.tmp, launch.display);
  ASSERT_TRUE(program.findWindow()) << program.log();
  Frame menu = toMainMenu(program, true, true);
  Frame hub = pressForNewScreen(program, "7", menu);
  program.key("Up");  // the last row
  pressForNewScreen(program, "Return", hub);
  ASSERT_TRUE(program.waitForLog("maxAnims: 2")) << program.log();

  ASSERT_TRUE(enterTwice(program, [&] { return fs::exists(splashes / "noteSplashes.txt"); }))
      << "no save on the second Enter\n" << program.log();
  program.grab((launch.shots / "editors" / "note-splash.png").string());
  const std::string splashGolden = readFile(PX_SOURCE_DIR "/tests/game/editors/golden/noteSplashes-saved.txt");
  EXPECT_EQ(waitForText(splashes / "noteSplashes.txt", splashGolden), splashGolden);
  baseUntouched();

  // Saved again: the mod's first file is kept beside it, and a file in the
  // written form comes back byte for byte.
  const std::string written = readFile(splashes / "noteSplashes.txt");
  // The save over once the file itself is written after its copy.
  const auto savedOverCopy = [&] {
    std::error_code ec, ec2;
    const auto file = fs::last_write_time(splashes / "noteSplashes.txt", ec);
    const auto copy = fs::last_write_time(splashes / "noteSplashes.txt.bak", ec2);
    return !ec && !ec2 && file >= copy && readFile(splashes / "noteSplashes.txt.bak") == written;
  };
  EXPECT_TRUE(enterTwice(program, savedOverCopy)) << "no save on the second Enter";
  EXPECT_EQ(readFile(splashes / "noteSplashes.txt"), written);

  // A file of one set in the mod, opened again: set 2 viewed and saved gives eight offset lines.
  const std::string oneSet = "note splash\n22 26\n1 2\n3 4\n-5.5 6\n7 8";
  std::ofstream(splashes / "noteSplashes.txt", std::ios::binary) << oneSet;
  Frame editor = program.grab();
  program.key("Escape");
  hub = waitForStill(program, [&](const Frame& f) { return f.changedFrom(editor) > 0.3 && f.darkShare() < 0.95; });
  program.key("Up");
  pressForNewScreen(program, "Return", hub);
  ASSERT_TRUE(program.waitForLog("maxAnims: 2", 2)) << program.log();
  waitForStill(program, [&](const Frame& f) { return f.changedFrom(hub) > 0.3 && f.darkShare() < 0.95; });
  program.key("w");
  const std::string twoSets = oneSet + "\n1 2\n1 2\n1 2\n1 2";
  EXPECT_TRUE(enterTwice(program, [&] { return readFile(splashes / "noteSplashes.txt") == twoSets; }))
      << readFile(splashes / "noteSplashes.txt");
  // The status line's word on the save, at rest.
  Frame saved = waitForStillIn(program, 0, 340, 1280, 372, [](const Frame&) { return true; });

  // A folder that takes no file: the reason shows and the file stays as it was.
  {
    const ReadOnlyFolder readOnly(splashes);
    if (!readOnly.holds()) {
      ADD_FAILURE() << "could not make the splash folder read-only";
    } else {
      const size_t failed = program.logCount("Save failed: ");
      ASSERT_TRUE(enterTwice(program)) << "no prompt for the second Enter";
      EXPECT_TRUE(program.waitForLog("Save failed: mods/" + mod + "/images/noteSplashes/noteSplashes.txt", failed + 1))
          << program.log();
      const Frame refused = waitFor(program, [&](const Frame& f) { return f.changedIn(saved, 0, 340, 1280, 372) > 0.005; });
      program.keep(refused, (launch.shots / "editors" / "note-splash-read-only.png").string());
      EXPECT_GT(refused.changedIn(saved, 0, 340, 1280, 372), 0.005) << "no reason on screen";
      EXPECT_EQ(readFile(splashes / "noteSplashes.txt"), twoSets);
    }
  }

  program.click(240, 550);  // the image field
  program.key("End");
  for (int i = 0; i < 15; ++i) program.key("BackSpace");
  pxtest::xdo("type --delay 30 '../x'");
  const size_t reloads = program.logCount("maxAnims: 0");
  program.key("Return");
  // The asset paths give a name that leads out no frames, so Enter has
  // nothing to save: the editor asks for no second Enter, it says so each time.
  EXPECT_TRUE(program.waitForLog("maxAnims: 0", reloads + 1)) << program.log();
  const std::string nothingToSave = "Not saved: the image has no animations.";
  const size_t refusals = program.logCount(nothingToSave);
  program.key("Return");
  program.key("Return");
  EXPECT_TRUE(program.waitForLog(nothingToSave, refusals + 2)) << program.log();
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(launch.tmp))
    EXPECT_NE(e.path().filename(), "x.txt") << e.path();
  EXPECT_EQ(readFile(splashes / "noteSplashes.txt"), twoSets);
  baseUntouched();
  EXPECT_FALSE(fs::exists(fs::path(PX_GAME_DIR) / "assets/shared/images/noteSplashes/noteSplashes.txt.bak"));
}

// The portrait editor from the hub: A three times in the Animations tab moves
// the loop offset to [3,0]; the image "Dad_Dialogue" proposes dad.json; every
// animation removed leaves a working screen; a load and then a save give the
// golden. Dialogs are answered by the stub.
TEST(ProgramEditors, PortraitEditorNudgesOffsetsProposesANameSurvivesAnEmptyListAndSavesWhatItLoaded) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the editors' run with real dialogs is checked in the optimised build";
#endif
  StubbedRun session("portrait-editor");
  if (!session.whyNot.empty()) GTEST_SKIP() << session.whyNot;
  const Launch& launch = session.launch;
  const fs::path& files = session.files;
  const Dialogs& dialogs = session.dialogs;
  Program& program = *session.program;
  const std::string golden = PX_SOURCE_DIR "/tests/game/editors/golden/";
  ASSERT_TRUE(program.findWindow()) << program.log();
  Frame menu = toMainMenu(program, true, true);
  Frame hub = pressForNewScreen(program, "7", menu);
  program.key("Up");
  program.key("Up");
  // The sample text typed out: the screen at rest.
  pressForNewScreen(program, "Return", hub, (launch.shots / "editors" / "portrait.png").string());

  // Places on the screen: the main panel's tabs and the widgets of its pages.
  const int animationsTab[] = {1070, 430}, characterTab[] = {1170, 430};
  const int nameField[] = {1070, 531}, removeButton[] = {1160, 640};
  const int imageField[] = {1060, 476}, loadButton[] = {1170, 640}, saveButton[] = {1170, 615};
  // The lower half of the loop offset caption (the frame counter covers the top left).
  const int cx0 = 10, cy0 = 26, cx1 = 400, cy1 = 44;
  // Pixels that are not the grey background where the ghosts' bodies stand
  // (bf is on the right), below the help text and above the panels.
  auto ghostPixels = [](const Frame& f) { return 200u * 115u - f.countNear(0x808080, 24, 1000, 300, 1200, 415); };

  program.click(animationsTab[0], animationsTab[1]);
  const Frame zero = waitFor(program, [&](const Frame& f) { return ghostPixels(f) > 2000u; });
  EXPECT_GT(ghostPixels(zero), 2000u) << "no ghosts in the Animations tab";
  auto caption = [&](const Frame& f) { return f.changedIn(zero, cx0, cy0, cx1, cy1); };
  for (int i = 0; i < 3; ++i) program.key("a");
  // The caption changes with the first key; the file saved below holds all three.
  const Frame three = waitFor(program, [&](const Frame& f) { return caption(f) > 0.002; });
  program.keep(three, (launch.shots / "editors" / "portrait-offsets.png").string());
  EXPECT_GT(caption(three), 0.002) << "the caption did not change";
  // Back at [0,0] the caption is the first one again.
  for (int i = 0; i < 3; ++i) program.key("d");
  EXPECT_LT(caption(waitFor(program, [&](const Frame& f) { return caption(f) < 0.0005; })), 0.0005);
  for (int i = 0; i < 3; ++i) program.key("a");

  // The image "Dad_Dialogue": the save dialog proposes dad.json.
  tabShown(program, characterTab);
  program.click(imageField[0], imageField[1]);
  program.key("End");
  for (int i = 0; i < 4; ++i) program.key("BackSpace");
  pxtest::xdo("type --delay 30 'Dad_Dialogue'");
  program.key("Return");
  dialogs.answer(files / "dad.json");
  program.click(saveButton[0], saveButton[1]);
  ASSERT_TRUE(waitForFile(files / "dad.json")) << program.log();
  const std::string dad = waitForFile(files / "dad.json", wholeJson);
  EXPECT_NE(readFile(dialogs.dir / "args").find("dad.json"), std::string::npos) << readFile(dialogs.dir / "args");
  EXPECT_NE(dad.find("\"image\": \"Dad_Dialogue\""), std::string::npos) << dad;
  EXPECT_NE(dad.find("\"loop_offsets\": [\n\t\t\t\t3,\n\t\t\t\t0\n\t\t\t]"), std::string::npos) << dad;

  // Every animation removed: the screen goes on, the keys and ghosts do nothing.
  program.click(animationsTab[0], animationsTab[1]);
  waitFor(program, [&](const Frame& f) { return ghostPixels(f) > 2000u; });
  for (const char* name : {"talk", "cheer"}) {
    program.click(nameField[0], nameField[1]);
    pxtest::xdo(std::string("type --delay 30 '") + name + "'");
    program.key("Return");
    program.click(removeButton[0], removeButton[1]);
  }
  // At rest once the status line of the save has gone too (it leaves after
  // its time: no key's doing).
  auto statusGone = [](const Frame& f) { return f.countNear(0xFFFFFF, 60, 0, 690, 1280, 720) < 20; };
  Frame empty = waitForStill(program, [&](const Frame& f) { return ghostPixels(f) < 200u && statusGone(f); });
  program.keep(empty, (launch.shots / "editors" / "portrait-empty.png").string());
  EXPECT_LT(ghostPixels(empty), 200u) << "ghosts without animations";
  const size_t unmoved = program.logCount("No animation: the offset keys move nothing");
  const size_t noGhosts = program.logCount("No animation: no ghosts to show");
  for (const char* k : {"a", "w", "Left", "h", "space"}) program.key(k);
  // The journal tells each key met no animation; the frame after them at rest.
  EXPECT_TRUE(program.waitForLog("No animation: the offset keys move nothing", unmoved + 3)) << program.log();
  EXPECT_TRUE(program.waitForLog("No animation: no ghosts to show", noGhosts + 1)) << program.log();
  const Frame after = waitForStill(program, [](const Frame&) { return true; });
  program.keep(after, (launch.shots / "editors" / "portrait-empty-keys.png").string());
  EXPECT_LT(after.changedIn(empty, 0, 0, 880, 720), 0.01) << "a key acted on no animation";
  program.click(characterTab[0], characterTab[1]);
  for (const char* k : {"w", "s", "space", "h", "h"}) program.key(k);
  Frame character = waitFor(program, [&](const Frame& f) { return f.changedFrom(empty) > 0.01; });
  EXPECT_GT(character.changedFrom(empty), 0.01) << "the Character tab did not show";
  EXPECT_GT(character.countNear(0xFFFFFF, 30, 10, 22, 700, 52), 50u) << "no caption";
  EXPECT_TRUE(program.running()) << program.log();

  // A load (asking first: the removals are unsaved), then a save: the golden
  // again, byte for byte.
  fs::copy_file(golden + "portrait.json", files / "morrow.json");
  dialogs.answer(files / "morrow.json");
  clickAndAgree(program, loadButton[0], loadButton[1]);
  ASSERT_TRUE(program.waitForLog("Successfully loaded file: morrow")) << program.log();
  waitForStill(program, [](const Frame&) { return true; });  // the loaded portrait drawn
  dialogs.answer(files / "saved.json");
  program.click(saveButton[0], saveButton[1]);
  ASSERT_TRUE(waitForFile(files / "saved.json")) << program.log();
  const std::string portraitGolden = readFile(golden + "portrait.json");
  EXPECT_EQ(waitForText(files / "saved.json", portraitGolden), portraitGolden);
  // Saved: Escape leaves for the hub without asking.
  Frame loaded = program.grab((launch.shots / "editors" / "portrait-loaded.png").string());
  program.key("Escape");
  Frame back = waitFor(program, [&](const Frame& f) { return f.changedFrom(loaded) > 0.3; });
  EXPECT_GT(back.changedFrom(loaded), 0.3) << "Escape did not leave";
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
  ASSERT_TRUE(program.findWindow()) << program.log();
  Frame menu = toMainMenu(program, true, true);
  Frame hub = pressForNewScreen(program, "7", menu);
  const size_t maps = program.logCount(kPlayStateBuilt);
  program.key("Return");  // the first row
  ASSERT_TRUE(program.waitForLog(kPlayStateBuilt, maps + 1)) << "no chart editor\n" << program.log();
  const Frame before = waitForStill(program, [&](const Frame& f) { return f.changedFrom(hub) > 0.3 && f.darkShare() < 0.95; });

  program.click(809, 61);  // "Save" in the Song tab
  ASSERT_TRUE(saveThroughRealDialog(files / "test.json")) << program.log();
  EXPECT_EQ(readFile(files / "test.json"), readFile(PX_SOURCE_DIR "/tests/game/charting/golden/test-chart.json"));
  pxtest::xdo("windowfocus " + program.window());
  // The status line at the foot of the screen says where it went.
  auto told = [&](const Frame& f) { return f.changedIn(before, 0, 688, 1280, 718) > 0.01; };
  EXPECT_TRUE(told(waitFor(program, told))) << "no status line";
  program.grab((launch.shots / "editors" / "chart-saved.png").string());
}

// Keys typed into a text field are the field's: "10" typed into the week
// editor's free-play colour field (its old value selected by Ctrl+A) turns
// the page's colour, and its "0" brings no volume tray down; the same key
// with no field focused mutes, and again unmutes.
TEST(ProgramEditors, DigitsTypedIntoAColourFieldAreTheFieldsNotTheVolumeKeys) {
  const Launch launch = prepare("typing-volume");
  if (!launch.whyNot.empty()) GTEST_SKIP() << launch.whyNot;
  const Leftovers leftovers(launch.tmp);
  Program program(launch.binary, launch.game, launch.tmp, launch.display);
  ASSERT_TRUE(program.findWindow()) << program.log();
  Frame menu = toMainMenu(program, true, true);
  Frame hub = pressForNewScreen(program, "7", menu);
  program.key("Down");
  program.key("Down");
  program.key("Return");
  ASSERT_TRUE(weekPage(waitForStill(program, weekPage))) << "no week editor";
  program.click(640, 660);  // Freeplay
  const Frame page = waitForStill(program, [](const Frame& f) { return !weekPage(f); });
  ASSERT_FALSE(weekPage(page));
  // The volume tray's dark backing at the top of the screen's middle, over
  // the page's light colour, in a frame of a capture (half size): the tray
  // shows for about a second, which grabs one by one may miss.
  auto trayShown = [](const Frame& f) {
    int bright = 0;  // its gold rim and light bars, where the page is blue
    for (int y = 3; y < 45; ++y)
      for (int x = 280; x < 360; ++x) bright += f.at(x, y)[0] > 170;
    return bright > 30;
  };
  auto recoloured = [&](const Frame& f) { return f.changedIn(page, 0, 100, 900, 400) > 0.3; };

  program.click(960, 527);  // the red colour's field
  pxtest::xdo("key ctrl+a");
  // Typed in the first frame of one capture, whose next three seconds would
  // show a tray (it stays down for a second or more): nothing to wait for.
  bool typedIt = false, trayed = false;
  int seen = 0;
  program.watch(8, false, [&](Frame& f) {
    if (!typedIt) {
      program.type("10");
      program.key("Return");
      typedIt = true;
    }
    trayed = trayed || trayShown(f);
    return ++seen >= 24;
  });
  EXPECT_FALSE(trayed) << "the field's 0 worked the mute key";
  const Frame typed = waitFor(program, recoloured);
  program.keep(typed, (launch.shots / "editors" / "week-freeplay-typed.png").string());
  EXPECT_TRUE(recoloured(typed)) << "the typed red did not reach the page";

  // With no field focused, the same key mutes; again, it unmutes.
  program.click(640, 300);
  bool pressed = false;
  Frame muted;
  const bool shown = program.watch(8, false, [&](Frame& f) {
    if (!pressed) {
      program.key("0");
      pressed = true;
    }
    muted = f;
    return trayShown(f);
  });
  EXPECT_TRUE(shown) << "the mute key outside a field brought no tray";
  if (shown) program.keep(muted, (launch.shots / "editors" / "week-freeplay-muted.png").string());
  program.key("0");
}
