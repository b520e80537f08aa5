// The chart editor in the real program, by real keys and clicks: from the
// main menu to the editor hub, its first row opens the chart editor on the
// test chart, a click on the grid places a note, Backspace returns to the hub
// and the autosave left in the save folder is the chart with that note; a
// fresh start's save and test play.
#include <gtest/gtest.h>

#include "ProgramDriver.h"
#include "tests/game/program/ChartEditorPage.h"
#include "tests/game/program/EditorDialogs.h"

namespace {

using namespace pxprogram;

// The autosave file the run left, found below its data folder.
fs::path autosaveIn(const fs::path& tmp) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(tmp / "data", ec), end; it != end; it.increment(ec))
    if (it->path().filename() == "chart-autosave.json") return it->path();
  return {};
}

TEST(ProgramChartEditor, TheHubOpensTheEditorAClickPlacesANoteAndBackspaceAutosaves) {
#if defined(__SANITIZE_ADDRESS__)
  // The way to the editor passes the intro in real time; the sanitized binary
  // is too slow for its waits on a shared machine. The editor's own tests run
  // under the sanitizers in-process.
  GTEST_SKIP() << "the program run is checked in the optimised build";
#endif
  const Launch launch = prepare("chart");
  if (!launch.whyNot.empty()) GTEST_SKIP() << launch.whyNot;
  const Leftovers leftovers(launch.tmp);
  Program program(launch.binary, launch.game, launch.tmp, launch.display);
  ASSERT_TRUE(program.findWindow()) << program.log();

  const Frame title = toTitle(program, true);  // the warning answered, the intro played
  ASSERT_LT(title.darkShare(), 0.5) << "no title\n" << program.log();
  const Frame menu = pressForNewScreen(program, "Return", title);  // press-start
  const Frame hub = pressForNewScreen(program, "7", menu);         // the main menu's way to the editors
  const size_t maps = program.logCount(kPlayStateBuilt);
  program.key("Return");  // the hub's first row: the chart editor
  ASSERT_TRUE(program.waitForLog(kPlayStateBuilt, maps + 1)) << "no chart editor\n" << program.log();
  const Frame editor = waitForStill(program, [&](const Frame& f) { return f.changedFrom(hub) > 0.3 && f.darkShare() < 0.95; });
  program.keep(editor, (launch.shots / "program-chart-editor.png").string());

  // The grid's lane 0, third row: the camera puts the grid's left edge at x 280 and its top at y 360.
  program.click(280 + 60, 360 + 95);
  auto noteDrawn = [&](const Frame& f) { return f.changedIn(editor, 280 + 40, 360 + 80, 280 + 80, 360 + 120) > 0.3; };
  EXPECT_TRUE(noteDrawn(waitFor(program, noteDrawn))) << "no note drawn";
  program.key("BackSpace");
  waitUntil([&] { return !autosaveIn(launch.tmp).empty(); });
  const fs::path saved = autosaveIn(launch.tmp);
  ASSERT_FALSE(saved.empty()) << "no autosave\n" << program.log();
  const std::string text = readFile(saved);
  EXPECT_NE(text.find(R"("song":"Test")"), std::string::npos) << text;
  // One section: the chart has no instrumental to cover (the menu music is not the song's).
  EXPECT_NE(text.find(R"("notes":[{"sectionBeats":4,"bpm":150,"changeBPM":false,"mustHitSection":true,"gfSection":false,"sectionNotes":[[200,0,0]],"altAnim":false}])"), std::string::npos) << text;
  program.key("Escape");
}

}  // namespace

namespace {

using namespace pxprogram;

// A fresh start, the hub on its first mod, the chart editor on the new test
// chart: its save proposes the Normal chart's name in the mod's data folder
// (a cancelled save leaves no folder made for it), and writes there. Then
// notes placed and Enter: the song played through by keys is a test, which
// comes back to the editor and leaves no score nor any achievement but the
// one for beating the editor's test chart in the save.
TEST(ProgramChartEditor, AFreshStartSavesTheNormalChartIntoTheModAndATestPlayKeepsNoScore) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the program run is checked in the optimised build";
#endif
  StubbedRun session("chart-fresh-save");
  if (!session.whyNot.empty()) GTEST_SKIP() << session.whyNot;
  Program& program = *session.program;
  const Dialogs& dialogs = session.dialogs;
  ASSERT_TRUE(program.findWindow()) << program.log();
  const Frame menu = toMainMenu(program, true, true);
  const Frame hub = pressForNewScreen(program, "7", menu);
  const size_t maps = program.logCount(kPlayStateBuilt);
  program.key("Return");  // the first row: the chart editor
  ASSERT_TRUE(program.waitForLog(kPlayStateBuilt, maps + 1)) << "no chart editor\n" << program.log();
  waitForStill(program, [&](const Frame& f) { return f.changedFrom(hub) > 0.3 && f.darkShare() < 0.95; });

  // The hub's mod is the first one in the game folder.
  const std::string mod = firstMod(session.launch.game);
  ASSERT_FALSE(mod.empty());
  const fs::path folder = session.launch.game / "mods" / mod / "data/test";
  ASSERT_FALSE(fs::exists(folder));

  // Saved once, cancelled: the Normal name in the mod's data folder, no folder left.
  dialogs.cancelNext();
  chartTab(program, 0);
  program.click(kPageX + 150, kPageY + 18);  // "Save" in the Song tab
  ASSERT_TRUE(waitUntil([&] { return dialogs.answered(); })) << "no save dialog\n" << program.log();
  const std::string args = dialogs.args();
  EXPECT_NE(args.find("/mods/" + mod + "/data/test/test.json\n"), std::string::npos) << args;
  EXPECT_EQ(args.find("test-easy"), std::string::npos) << args;
  EXPECT_TRUE(waitUntil([&] { return !fs::exists(folder); })) << "the cancelled save left " << folder;
  // Saved again, into the place proposed.
  dialogs.answer(fs::weakly_canonical(folder / "test.json"));
  program.click(kPageX + 150, kPageY + 18);
  ASSERT_TRUE(waitForFile(folder / "test.json")) << program.log();

  // Three notes; the test play's frame (Escape there and back), kept to be
  // looked at; then the chart played through by keys.
  const Frame empty = program.grab();
  for (int row : {2, 4, 6}) program.click(kGridX + 60, kGridY + 40 * row + 15);
  program.moveTo(100, 700);  // the pointer's hover marker away from the notes
  const Frame charted = waitFor(program, [&](const Frame& f) {
    for (int row : {2, 4, 6})
      if (f.changedIn(empty, kGridX + 40, kGridY + 40 * row, kGridX + 80, kGridY + 40 * row + 40) <= 0.3) return false;
    return true;
  });
  program.key("Escape");
  const Frame testPlay = waitForStill(program, [&](const Frame& f) { return f.changedFrom(charted) > 0.3; });
  program.keep(testPlay, (session.launch.shots / "editors" / "chart-test-play.png").string());
  program.key("Escape");
  waitForStill(program, [&](const Frame& f) { return f.changedFrom(testPlay) > 0.3; });
  const size_t before = program.logCount(kPlayStateBuilt);
  program.key("Return");
  ASSERT_TRUE(program.waitForLog(kPlayStateBuilt, before + 1)) << "no play state\n" << program.log();
  {
    Drummer drummer(program.window());
    ASSERT_TRUE(drummer.start()) << "no xdotool pipe";
    // The song over, the editor is there again.
    ASSERT_TRUE(program.waitForLog(kPlayStateBuilt, before + 2)) << "the test did not come back to the editor\n"
                                                                  << program.log();
  }
  EXPECT_EQ(program.log().find(kSongOverToFreeplay), std::string::npos) << "the test went to free play";
  waitForStill(program, [](const Frame& f) { return f.darkShare() < 0.95; });  // the editor back, taking keys
  program.key("BackSpace");  // to the hub: the editor flushes the save as it goes
  const fs::path store = session.launch.tmp / "data/Vesk/GLMX/bravio.sol";
  ASSERT_TRUE(waitForFile(store)) << program.log();
  const std::string saved = waitForFile(store, [](const std::string& t) { return t.find("chart_") != std::string::npos; });
  EXPECT_EQ(savedScore(store, "test"), -1L) << "the test kept a score";
  for (const char* kept : {"ur_good", "ur_bad", "hype", "two_keys", "toastie"})
    EXPECT_EQ(saved.find(kept), std::string::npos) << "the test kept the achievement " << kept;
}

}  // namespace
