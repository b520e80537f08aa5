// A mod made from nothing but the program's own editors, the way a modder
// meets them, in a game folder of its own: the modder makes the mod's folder
// and drops the song's generated audio into it, then the week editor writes
// a week with that one new song into the mod through the real file dialog,
// the character editor makes a new character from a generated atlas dropped
// into the mod (its animations from the atlas, an offset moved) and saves it;
// the chart editor opens the song, picks that character as the opponent,
// places notes by mouse on both sides, a held note and an event, sets the
// tempo and saves the chart into the mod; the portrait editor makes its
// dialogue portrait and the dialogue editor a two-line conversation spoken
// by it, beside the song's chart; the menu character editor and the note
// splash editor save their files into the mod.
// What the editors wrote is checked byte for byte against the goldens, and
// every file changed under the game folder is listed: only the mod's.
// Then, in runs of their own that start from those files (so the three run
// side by side), the game plays the mod by real keys: the mods menu switches
// it off and on, story mode plays the week (the dialogue its song's script
// starts, the chart with the new character singing), free play shows the
// song in its colour with its score, and a second start finds all of it as
// it was left; and a debug start finds the song and the character from the
// console and the pointer tool. Each step waits for the state it needs (ProgramDriver.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/program/ChartEditorPage.h"
#include "tests/game/program/EditorDialogs.h"
#include "tests/game/program/ModDebugRun.h"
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

// What the editors write into the mod: each file's path under the mod's
// folder, and the golden it equals byte for byte.
const std::vector<std::pair<std::string, std::string>> kWritten{
    {"characters/" + kCharacter + ".json", kCharacter + ".json"},
    {"data/" + kSongFolder + "/dialogue.json", "dialogue.json"},
    {"data/" + kSongFolder + "/" + kSongFolder + ".json", kSongFolder + ".json"},
    {"images/dialogue/" + kCharacter + ".json", "portrait-" + kCharacter + ".json"},
    {"images/menucharacters/" + kCharacter + ".json", "menu-" + kCharacter + ".json"},
    {"images/noteSplashes/" + kSplashImage + ".txt", kSplashImage + ".txt"},
    {"weeks/" + kWeek + ".json", kWeek + ".json"}};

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
  // Right, and the bar once it shows the next folder and holds still.
  Frame shown = p.grab();
  auto next = [&] {
    p.key("Right");
    Frame before = waitFor(p, [&](const Frame& f) { return f.changedIn(shown, 0, 688, 1280, 718) > 0.003; });
    shown = waitFor(p, [&](const Frame& f) {
      const bool still = f.changedIn(before, 0, 688, 1280, 718) < 0.0005;
      before = f;
      return still;
    });
  };
  std::vector<int> widths;
  for (int i = 0; i < 3; ++i) {
    widths.push_back(folderLineWidth(shown));
    next();
  }
  std::vector<int> sorted = widths;
  std::sort(sorted.begin(), sorted.end());
  if (sorted[0] == sorted[1] || sorted[1] == sorted[2]) return false;
  const long steps = std::find(widths.begin(), widths.end(), sorted[1]) - widths.begin();
  for (long i = 0; i < steps; ++i) next();
  return true;
}

// The folder the last save dialog was told to start in (the file's folder
// of its "--filename=" argument), as the stub recorded it.
std::string proposedFolder(const Dialogs& dialogs) {
  const std::string args = readFile(dialogs.dir / "args");
  const size_t at = args.rfind("--filename=");
  if (at == std::string::npos) return {};
  const std::string file = args.substr(at + 11, args.find('\n', at) - at - 11);
  return fs::path(file).parent_path().string();
}

// Where the game reads a kind of file of the mod, as an absolute folder.
std::string gameReads(const Launch& launch, const std::string& folder) {
  return (fs::canonical(launch.game) / "mods" / kMod / folder).string();
}

// The real save dialog, once it shows, accepted as it comes (its folder and
// name are the editor's proposal); true when the file is then written there.
::testing::AssertionResult acceptRealDialog(const fs::path& file) {
  const std::string dialog = zenityWindow();
  if (dialog.empty()) return ::testing::AssertionFailure() << "no save dialog";
  // On a loaded machine the dialog's name field takes a while to be ready for keys.
  if (!windowAtRest(dialog)) return ::testing::AssertionFailure() << "the save dialog never came to rest";
  pxtest::xdo("windowfocus " + dialog);
  pxtest::xdo("key Return");
  if (!waitForFile(file)) return ::testing::AssertionFailure() << "the dialog wrote nothing at " << file;
  return ::testing::AssertionSuccess();
}

// Escape (or the key given) from an editor whose work is saved: the hub,
// settled; its frame.
Frame leaveForTheHub(Program& p, const std::string& key = "Escape") {
  const Frame editor = p.grab();
  p.key(key);
  return waitForStill(p, [&](const Frame& f) { return f.changedFrom(editor) > 0.3 && f.darkShare() < 0.95; });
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
  // No wait: the keys reach the field in order, before whatever comes next.
}

// The modder's own script beside the song's chart (the game starts a
// dialogue only from a script): in story mode it holds the count-in back
// once, shows the conversation the dialogue editor wrote, and the count-in
// comes when the box closes.
const std::string kDialogueScript = R"(-- The mothkeeper speaks before the song, in story mode.
local spoken = false

function onStartCountdown()
  if isStoryMode and not spoken then
    spoken = true
    startDialogue('dialogue')
    return Function_Stop
  end
  return Function_Continue
end
)";

// How many names the chart editor's character lists show before the mod's
// own characters, after the chart's own name when no file has it: those of
// the characters shared by every mod (mods/characters/, left by other runs
// in the built game); the game's own come after.
int charactersListedBefore(const fs::path& game) {
  int n = 0;
  if (fs::is_directory(game / "mods/characters"))
    for (const fs::directory_entry& e : fs::directory_iterator(game / "mods/characters")) {
      const std::string stem = e.path().stem().string();
      n += e.path().extension() == ".json" && !(stem.size() > 5 && stem.substr(stem.size() - 5) == "-dead");
    }
  return n;
}

// The game's list of mods, in its order, each with whether it is on.
std::vector<std::pair<std::string, bool>> modsListed(const fs::path& game) {
  std::vector<std::pair<std::string, bool>> mods;
  std::istringstream in(readFile(game / "modsList.txt"));
  for (std::string line; std::getline(in, line);)
    if (const size_t bar = line.find('|'); bar != std::string::npos)
      mods.emplace_back(line.substr(0, bar), line.substr(bar + 1) == "1");
  return mods;
}

// The story menu's weeks after the mod's: those of the mods on after it in the list.
int weeksListedAfter(const fs::path& game, const std::string& mod) {
  const auto mods = modsListed(game);
  auto it = std::find_if(mods.begin(), mods.end(), [&](const auto& m) { return m.first == mod; });
  int n = 0;
  for (it = it == mods.end() ? it : it + 1; it != mods.end(); ++it)
    if (it->second && fs::is_directory(game / "mods" / it->first / "weeks"))
      for (const fs::directory_entry& e : fs::directory_iterator(game / "mods" / it->first / "weeks"))
        n += e.path().extension() == ".json";
  return n;
}

// The mods menu, from the main menu's item on it: the mod at `row` of the
// list switched by its on/off button (the fifth to the right of its row),
// and the menu left (the list saved as it closes); the frame of the switched row.
Frame switchMod(Program& p, int row, const std::string& keep = "") {
  pressForNewScreen(p, "Return", p.grab());
  for (int i = 0; i < row; ++i) p.key("Down");
  for (int i = 0; i < 5; ++i) p.key("Right");
  const Frame before = p.grab();
  const size_t switches = p.logCount("Switched mod ");
  p.key("Return");
  // The keys are taken in order: the switch is the Return's, after the moves.
  EXPECT_TRUE(p.waitForLog("Switched mod ", switches + 1)) << p.log();
  const Frame switched = waitForStill(p, [&](const Frame& f) { return f.changedIn(before, 40, 40, 380, 480) > 0.005; });
  if (!keep.empty()) p.keep(switched, keep);
  p.key("Escape");  // back to the list: the row highlighted again
  waitForStill(p, [&](const Frame& f) { return f.changedIn(switched, 40, 40, 380, 480) > 0.005; });
  p.key("Escape");
  // The main menu again, at rest.
  waitForStill(p, [&](const Frame& f) { return f.changedFrom(switched) > 0.3 && f.darkShare() < 0.95; });
  return switched;
}

// Where the dialogue box shows its line (its light bubble at the foot of the screen).
struct Box {
  int x0, y0, x1, y1;
};
constexpr Box kLine{160, 490, 1100, 600};

bool dialogueShown(const Frame& f) {
  const size_t area = size_t(kLine.x1 - kLine.x0) * size_t(kLine.y1 - kLine.y0);
  return f.countNear(0xFFFFFF, 40, kLine.x0, kLine.y0, kLine.x1, kLine.y1) > area / 2;
}

// The dialogue box with its line typed out: a frame once the line stands
// still (the letters come one by one).
Frame lineTyped(Program& p) {
  Frame last = p.grab();
  return waitFor(p, [&](const Frame& f) {
    const bool still = dialogueShown(f) && f.changedIn(last, kLine.x0, kLine.y0, kLine.x1, kLine.y1) < 0.0005;
    last = f;
    return still;
  });
}

// Pixels of the rectangle with a strong colour: a channel at least 80 above another.
size_t colouredIn(const Frame& f, int x0, int y0, int x1, int y1) {
  size_t n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const unsigned char* px = f.at(x, y);
      n += std::max({px[0], px[1], px[2]}) - std::min({px[0], px[1], px[2]}) >= 80;
    }
  return n;
}

// Free play's background in the week's colour (146, 113, 253): most of a
// strip at its right, clear of the names and the score, has that hue (the
// grey picture multiplied by the colour).
bool inWeekColour(const Frame& f) {
  size_t n = 0, all = 0;
  for (int y = 150; y < 650; y += 5)
    for (int x = 1050; x < 1270; x += 5, ++all) {
      const unsigned char* px = f.at(x, y);
      if (px[2] < 40) continue;
      n += std::abs(double(px[0]) / px[2] - 146.0 / 253) < 0.08 && std::abs(double(px[1]) / px[2] - 113.0 / 253) < 0.08;
    }
  return n > all * 3 / 4;
}

// Free play once its background holds its colour: the colour eases to the
// selected row's, so a frame before the end of the easing tells nothing.
Frame freeplayAtRest(Program& p) {
  Frame before;
  return waitFor(p, [&](const Frame& f) {
    const bool still = before.ok() && f.changedIn(before, 1050, 150, 1270, 650) < 0.01;
    before = f;
    return still;
  });
}

// From the main menu's first item to free play, turned up to the mod's song
// (its colour shows); false when no song in the list has it.
bool freeplayOnTheSong(Program& p) {
  p.key("Down");
  pressForNewScreen(p, "Return", p.grab());
  for (int i = 0; i < 12; ++i) {
    if (inWeekColour(freeplayAtRest(p))) return true;
    p.key("Up");
  }
  return false;
}

// The free-play score line's white text at the top right (right-aligned):
// its first and last lit columns, the line's characters no more than a
// blank apart; {width, width} when none is lit.
std::pair<int, int> scoreLine(const Frame& f) {
  int first = f.w, last = f.w;
  for (int x = f.w - 1; x >= 640; --x)
    if (f.countNear(0xFFFFFF, 40, x, 5, x + 1, 42) > 0) {
      if (last == f.w) last = x;
      else if (first - x > 40) break;
      first = x;
    }
  return {first, last};
}

// Free play's frame once its score line stands: the score shown counts up
// to the row's, so the line grows until it has.
Frame scoreAtRest(Program& p) {
  Frame before;
  return waitFor(p, [&](const Frame& f) {
    const bool still = before.ok() && scoreLine(f) == scoreLine(before) && f.changedIn(before, 640, 0, 1280, 45) < 0.001;
    before = f;
    return still;
  });
}

// The characters of free play's score line ("PERSONAL BEST: <score>
// (<rating>%)", the rating in hundredths) for a score and rating.
int scoreLineLength(long score, double rating) {
  return 22 + int(std::to_string(score).size()) + int(std::to_string(long(std::floor(rating * 100 + 1e-9))).size());
}

// The first song's rating in the save store (0 to 1), or -1 when it has
// none. The store names a song once: the ratings after the scores refer to
// the song's name by number.
double savedRating(const fs::path& store, const std::string& song) {
  std::smatch m;
  const std::string text = readFile(store);
  const std::regex first("songRatingo(?:y[0-9]+:" + song + "|R[0-9]+)(z|i(-?[0-9]+)|d([-0-9.eE+]+))");
  if (!std::regex_search(text, m, first)) return -1;
  return m[1] == "z" ? 0.0 : m[2].matched ? std::stod(m[2]) : std::stod(m[3]);
}

// The game restarted in the mod's game folder after the editors, with the
// modder's script beside the chart: the mods menu switches the mod off and
// on, story mode plays its week (the dialogue, then the song by keys, the
// new character the opponent), free play shows the song in its colour with
// its score, and a second start finds them so; nothing under the game
// folder changes.
void playTheMod(const Launch& launch) {
  const fs::path mod = launch.game / "mods" / kMod;
  const fs::path shots = launch.shots / "editors";
  const std::map<std::string, std::string> made = filesUnder(launch.game);
  const fs::path store = launch.tmp / "data/Vesk/GLMX/bravio.sol";
  // The flashing-lights warning comes until it has been answered once.
  const bool warning = readFile(store).find("y8:flashing") == std::string::npos;
  const fs::path modsList = launch.game / "modsList.txt";
  const auto listed = modsListed(launch.game);
  const long row = std::find(listed.begin(), listed.end(), std::make_pair(kMod, true)) - listed.begin();
  ASSERT_LT(size_t(row), listed.size()) << "the mod is not on in the list: " << readFile(modsList);
  Frame scoreShown;
  long score = -1;
  {
    Program game(launch.binary, launch.game, launch.tmp, launch.display, {}, {}, {}, "game.log");
    ASSERT_TRUE(game.findWindow()) << game.log();
    toMainMenu(game, warning, true);

    // The mods menu shows the new mod on (a new mod comes on); switched off
    // there and saved so, then on again: the menu is what enables it.
    game.key("Down");
    game.key("Down");  // mods
    auto listSays = [&](const std::string& line) {
      return waitForFile(modsList, [&](const std::string& t) { return t.find(line) != std::string::npos; });
    };
    const Frame off = switchMod(game, int(row));
    EXPECT_NE(listSays(kMod + "|0").find(kMod + "|0"), std::string::npos) << readFile(modsList);
    const Frame on = switchMod(game, int(row), (shots / "mod-mods.png").string());
    EXPECT_NE(listSays(kMod + "|1").find(kMod + "|1"), std::string::npos) << readFile(modsList);
    EXPECT_GT(on.changedIn(off, 40, 40, 380, 480), 0.005) << "the mod's row looks the same on and off";

    // Story mode on the new week (the last but those of the mods after it).
    game.key("Up");
    game.key("Up");  // story mode
    game.key("Return");
    ASSERT_TRUE(storyMenu(waitForStill(game, storyMenu))) << "no story menu";
    for (int i = 0; i <= weeksListedAfter(launch.game, kMod); ++i) game.key("Up");
    game.keep(waitForStill(game, storyMenu), (shots / "mod-story.png").string());
    const size_t built = game.logCount(kPlayStateBuilt);
    game.key("Return");
    ASSERT_TRUE(game.waitForLog(kPlayStateBuilt, built + 1)) << "the week did not start\n" << game.log();
    EXPECT_TRUE(game.waitForLog("lua file loaded succesfully:mods/" + kMod + "/data/" + kSongFolder + "/script.lua"))
        << game.log();

    // The dialogue before the count-in: its first line, the second after
    // Enter, and the box closed by Enter.
    const Frame first = lineTyped(game);
    ASSERT_TRUE(dialogueShown(first)) << "no dialogue box\n" << game.log();
    game.keep(first, (shots / "mod-dialogue-in-story.png").string());
    game.key("Return");
    waitFor(game, [&](const Frame& f) { return f.changedIn(first, kLine.x0, kLine.y0, kLine.x1, kLine.y1) > 0.01; });
    const Frame second = lineTyped(game);
    EXPECT_GT(second.changedIn(first, kLine.x0, kLine.y0, kLine.x1, kLine.y1), 0.01) << "the second line did not come";
    game.key("Return");
    EXPECT_FALSE(dialogueShown(waitFor(game, [](const Frame& f) { return !dialogueShown(f); })))
        << "the dialogue box did not close";
    const std::string journal = game.log();
    for (const char* failure : {"Dialogue portrait", "Dialogue file could not be read", "No character file",
                                "Error loading character file"})
      EXPECT_EQ(journal.find(failure), std::string::npos) << failure << "\n" << journal;

    // The song played by keys, the new character singing its notes: of the
    // first seconds, the frame where the opponent's receptors (grey at
    // rest) are most lit by the notes it sings is kept.
    {
      Drummer drummer(game.window());
      ASSERT_TRUE(drummer.start()) << "no xdotool pipe";
      const std::vector<Frame> start = game.capture(6, 5);
      auto lit = [](const Frame& f) { return f.w ? colouredIn(f, 40, 15, 280, 80) : 0; };
      const auto singing = std::max_element(start.begin(), start.end(), [&](const Frame& a, const Frame& b) { return lit(a) < lit(b); });
      ASSERT_NE(singing, start.end()) << "no frames of the song";
      EXPECT_GT(lit(*singing), 100u) << "the opponent's notes never reached its receptors";
      game.keep(*singing, (shots / "mod-song.png").string());
      ASSERT_TRUE(storyMenu(waitFor(game, storyMenu))) << "the song did not end in the story menu\n" << game.log();
    }
    score = savedScore(store, kSongFolder);
    EXPECT_GT(score, 0) << "no score saved for the song";

    // Free play shows the song in its week's colour with its score.
    pressForNewScreen(game, "Escape", waitForStill(game, storyMenu));
    ASSERT_TRUE(freeplayOnTheSong(game)) << "free play has no song in the week's colour";
    scoreShown = scoreAtRest(game);
    game.keep(scoreShown, (shots / "mod-freeplay.png").string());
    const double rating = savedRating(store, kSongFolder);
    EXPECT_GE(rating, 0) << "no rating saved";
    // The score line is right-aligned in a font of one width: the line of a
    // song without a score ("PERSONAL BEST: 0 (0.00%)") beside it tells the
    // width of a character.
    game.key("Down");
    waitFor(game, [&](const Frame& f) { return f.changedIn(scoreShown, 640, 0, 1280, 45) > 0.001; });
    const auto [left, right] = scoreLine(scoreShown);
    const auto [noScoreLeft, noScoreRight] = scoreLine(scoreAtRest(game));
    const double width = double(noScoreRight - noScoreLeft) / scoreLineLength(0, 0);
    EXPECT_NEAR(right, noScoreRight, 3);
    EXPECT_NEAR((noScoreLeft - left) / width, scoreLineLength(score, rating) - scoreLineLength(0, 0), 0.4)
        << "the score line is not as long as the saved score's " << score << " and rating " << rating;
    freeplayToTheEnd(game);
    EXPECT_EQ(game.waitExit(), 0) << game.log();
  }
  {
    // A second start finds the mod on: free play has its song, with the same score line.
    Program again(launch.binary, launch.game, launch.tmp, launch.display, {}, {}, {}, "again.log");
    ASSERT_TRUE(again.findWindow()) << again.log();
    toMainMenu(again, false, true);
    ASSERT_TRUE(freeplayOnTheSong(again)) << "free play has no song in the week's colour";
    auto sameLine = [&](const Frame& f) { return f.changedIn(scoreShown, 640, 0, 1280, 45) < 0.01; };
    EXPECT_TRUE(sameLine(waitFor(again, sameLine))) << "the score line changed";
    freeplayToTheEnd(again);
    EXPECT_EQ(again.waitExit(), 0) << again.log();
  }
  EXPECT_EQ(savedScore(store, kSongFolder), score) << "the second start lost the score";
  // Playing changed nothing under the game folder: the mod's files, and the list, as they were.
  EXPECT_EQ(changedFiles(made, filesUnder(launch.game)), std::vector<std::string>{});
}

// The mod as the editors leave it, made without them in a game folder of its
// own: the modder's start, the files the editors' run is held to, the list of
// mods naming it on (after the mods the folder has, as the game lists a new
// one), and the modder's script beside the chart. Why it cannot be, or empty.
std::string modAsTheEditorsLeaveIt(const Launch& launch) {
  if (std::string why = makeModFolder(launch); !why.empty()) return why;
  const fs::path mod = launch.game / "mods" / kMod;
  for (const auto& [path, golden] : kWritten) {
    fs::create_directories((mod / path).parent_path());
    fs::copy_file(kGolden + golden, mod / path);
  }
  std::string list;
  for (const fs::directory_entry& e : fs::directory_iterator(launch.game / "mods"))
    if (e.is_directory() && e.path().filename() != kMod) list += e.path().filename().string() + "|1\n";
  std::ofstream(launch.game / "modsList.txt") << list << kMod << "|1";
  std::ofstream(mod / "data" / kSongFolder / "script.lua") << kDialogueScript;
  return {};
}

// A run of the program on the mod the editors' run is held to.
#define PX_MOD_RUN(name)                                                                          \
  const Launch launch = prepare(name);                                                            \
  if (!launch.whyNot.empty()) GTEST_SKIP() << launch.whyNot;                                      \
  const Leftovers leftovers(launch.tmp);                                                          \
  if (const std::string why = modAsTheEditorsLeaveIt(launch); !why.empty()) GTEST_SKIP() << why;

}  // namespace

// The editors write the mod; what they write is what the runs below start from.
TEST(ProgramModFromEditors, TheEditorsAloneWriteANewMod) {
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
    ASSERT_TRUE(program.findWindow()) << program.log();
    const Frame menu = toMainMenu(program, true, true);
    Frame hub = pressForNewScreen(program, "7", menu);

    ASSERT_TRUE(chooseTheNewMod(program)) << "the hub's folder lines look alike";
    hub = program.grab((shots / "mod-hub.png").string());
    // To the main menu and back: the hub still shows the mod chosen (the
    // main menu puts the first mod in force).
    const int chosenLine = folderLineWidth(hub);
    const Frame mainMenu = pressForNewScreen(program, "Escape", hub);
    // The main menu takes keys once its way in is over, which a still frame
    // may show a little early: 7 again while no hub comes.
    const auto hubShown = [&](const Frame& f) { return f.changedFrom(mainMenu) > 0.3 && folderLineWidth(f) > 0; };
    bool back = false;
    for (int i = 0; i < 3 && !back; ++i) {
      program.key("7");
      back = hubShown(waitFor(program, hubShown, kPatience / 8));
    }
    hub = waitForStill(program, hubShown);
    program.keep(hub, (shots / "mod-hub-again.png").string());
    EXPECT_EQ(folderLineWidth(hub), chosenLine)
        << "the hub forgot the mod";

    // The week editor: the one new song, the week's names and file name,
    // saved into the mod through the real dialog.
    program.key("Down");
    program.key("Down");
    program.key("Return");
    ASSERT_TRUE(weekPage(waitForStill(program, weekPage))) << "no week editor";
    retype(program, 1060, 400, kSong);            // Songs
    retype(program, 1060, 540, "Moonmoth Nights");  // Display Name
    retype(program, 1060, 600, "Moonmoth");       // Week Name
    // A week without a file name is refused: nothing opens, nothing is written.
    retype(program, 1060, 640, "");  // Week File
    const size_t refused = program.logCount("Editor: Not saved: the file has no name");
    program.click(760, 660);  // Save Week
    EXPECT_TRUE(program.waitForLog("Editor: Not saved: the file has no name", refused + 1)) << program.log();
    EXPECT_FALSE(fs::exists(mod / "weeks"));
    retype(program, 1060, 640, kWeek);            // Week File
    program.grab((shots / "mod-week.png").string());
    program.click(760, 660);  // Save Week
    // The dialog proposes the mod's weeks folder (made for it) and the week's
    // file name: accepted as it comes, the file lands where the game reads it.
    ASSERT_TRUE(acceptRealDialog(mod / "weeks" / (kWeek + ".json"))) << program.log();
    EXPECT_EQ(proposedFolder(dialogs), gameReads(launch, "weeks"));
    EXPECT_EQ(waitForText(mod / "weeks" / (kWeek + ".json"), readFile(kGolden + kWeek + ".json")), readFile(kGolden + kWeek + ".json"));
    pxtest::xdo("windowfocus --sync " + program.window());

    // The character editor from the hub's second row, before the chart
    // editor whose opponent it becomes: the template, the
    // mod's atlas as its image, its animations taken from the atlas, the
    // idle offset moved by the arrows, saved into the mod.
    program.key("Escape");  // the week is saved: no question
    waitForStill(program, [](const Frame& f) { return !weekPage(f) && f.darkShare() < 0.95; });  // the hub, taking keys
    program.key("Down");
    program.key("Return");
    ASSERT_TRUE(waitFor(program, editorListShown).ok() && editorListShown(program.grab()))
        << "no character editor\n" << program.log();
    const Frame before = waitForStill(program, editorListShown, 0.002);  // at rest, taking clicks
    const std::string templateLoaded = "Loaded the character template";
    const size_t templates = program.logCount(templateLoaded);
    program.click(1185, 104);  // Load Template
    // Loaded at once, or first asked about (the editor's edits unsaved).
    auto asked = [&] { return program.grab().changedIn(before, 500, 300, 780, 420) > 0.5; };
    waitUntil([&] { return program.logCount(templateLoaded) > templates || asked(); });
    if (program.logCount(templateLoaded) == templates) program.click(586, 413);  // OK, when asked
    ASSERT_TRUE(program.waitForLog(templateLoaded, templates + 1)) << program.log();
    program.click(992, 155);                                // the Character tab
    retype(program, 1000, 197, "characters/" + kCharacterImage);  // the image
    const size_t reloads = program.logCount("Reloaded the image characters/" + kCharacterImage);
    program.click(1170, 200);                               // Reload Image
    ASSERT_TRUE(program.waitForLog("Reloaded the image characters/" + kCharacterImage, reloads + 1)) << program.log();
    program.click(1167, 155);  // the Animations tab
    for (const auto& [name, symbol] : kCharacterAnimations) {
      retype(program, 950, 252, name);
      retype(program, 990, 287, symbol);
      const size_t adds = program.logCount("Added/Updated animation: " + name);
      program.click(1015, 393);  // Add/Update
      ASSERT_TRUE(program.waitForLog("Added/Updated animation: " + name, adds + 1)) << program.log();
    }
    program.click(640, 690);  // off the boxes: the keys move the offsets again
    for (int i = 0; i < 4; ++i) program.key("w");  // the highlight up from the last one added to the idle
    for (const char* k : {"Left", "Left", "Left", "Up"}) program.key(k);
    program.keep(waitForStill(program, [](const Frame&) { return true; }), (shots / "mod-character.png").string());
    const fs::path character = mod / "characters" / (kCharacter + ".json");
    dialogs.answer(character);
    const size_t warned = program.logCount("Editor: Careful: the base game has characters/bf.json");
    const Frame onAnimations = program.grab();
    program.click(992, 155);  // the Character tab, its page shown
    waitFor(program, [&](const Frame& f) { return f.changedIn(onAnimations, 905, 160, 1255, 425) > 0.05; });
    program.click(1170, 398);  // Save Character
    ASSERT_TRUE(waitForFile(character)) << program.log();
    // The template is the base player's, but the file is the mod's own name:
    // nothing of the base game is replaced, so nothing is asked.
    EXPECT_EQ(program.logCount("Editor: Careful: the base game has characters/bf.json"), warned);
    EXPECT_EQ(proposedFolder(dialogs), gameReads(launch, "characters"));
    EXPECT_EQ(waitForText(character, readFile(kGolden + kCharacter + ".json")), readFile(kGolden + kCharacter + ".json"));

    // The chart editor from the hub's first row, on the song: its title
    // typed and its audio loaded from the mod, the new character chosen as
    // the opponent (the list's names are read as the editor opens), the tempo set, notes placed
    // by mouse on both sides, one of them held, an event, saved into the mod.
    leaveForTheHub(program);  // saved: no question
    const Frame hubFrame = program.grab();
    const size_t maps = program.logCount(kPlayStateBuilt);
    program.key("Return");
    ASSERT_TRUE(program.waitForLog(kPlayStateBuilt, maps + 1)) << "no chart editor\n" << program.log();
    waitForStill(program, [&](const Frame& f) { return f.changedFrom(hubFrame) > 0.3 && f.darkShare() < 0.95; });
    chartTab(program, 0);
    // A mistyped title: Reload Audio says which file it looked for and where.
    retype(program, kPageX + 45, kPageY + 18, "Moth Lulaby");
    const size_t missed = program.logCount("Editor: No audio for \"moth-lulaby\"");
    program.click(kPageX + 240, kPageY + 18);
    EXPECT_TRUE(program.waitForLog("Editor: No audio for \"moth-lulaby\": no songs/moth-lulaby/Inst.ogg in mods/" +
                                       kMod + "/",
                                   missed + 1))
        << program.log();
    retype(program, kPageX + 45, kPageY + 18, kSong);  // the song's title
    // Reload Audio: the chart of one empty section gets the sections of the song's length.
    const size_t loads = program.logCount("first load ever!!");
    program.click(kPageX + 240, kPageY + 18);
    ASSERT_TRUE(program.waitForLog("first load ever!!", loads + 1)) << program.log();
    // The audio read, the editor's frames at rest again: a click is seen
    // (the list is clicked again if it was not).
    waitForStill(program, [](const Frame&) { return true; });
    // The list shows first what the chart holds: its opponent "dad", a name
    // no character file of the game has.
    ASSERT_TRUE(chooseOpponent(program, 1 + charactersListedBefore(launch.game))) << "the list of characters did not open";
    retype(program, kPageX + 30, kPageY + 76, "120");  // the tempo
    program.click(120, 650);                            // off the grid and the box: the field lets the keys go
    // The event's kind ("Play Sound", the list's last row) and its values, then the event.
    chartTabShown(program, 3);
    ASSERT_TRUE(chooseLastEventKind(program)) << "the list of event kinds did not open";
    retype(program, kPageX + 40, kPageY + 116, "boom");
    retype(program, kPageX + 40, kPageY + 156, "0.5");
    program.click(kGridX + 20, kGridY + 20 + 40 * 3);
    // Notes: the player's lanes first (the section is the player's), then the opponent's.
    for (const auto& [lane, row] : std::vector<std::pair<int, int>>{{0, 0}, {3, 2}, {5, 4}, {6, 6}})
      program.click(kGridX + 40 + 40 * lane + 20, kGridY + 40 * row + 20);
    program.key("e");  // the last note held two steps
    program.key("e");
    program.grab((shots / "mod-chart.png").string());
    const fs::path chart = mod / "data" / kSongFolder / (kSongFolder + ".json");
    dialogs.answer(chart);
    chartTabShown(program, 0);
    program.click(kPageX + 150, kPageY + 18);  // Save
    ASSERT_TRUE(waitForFile(chart)) << program.log();
    EXPECT_EQ(proposedFolder(dialogs), gameReads(launch, "data/" + kSongFolder));
    EXPECT_EQ(waitForText(chart, readFile(kGolden + kSongFolder + ".json")), readFile(kGolden + kSongFolder + ".json"));

    // The portrait editor (two up from the hub's first row): the mod's
    // portrait atlas as its image, the talking loop's offset nudged, saved
    // under the name it proposes.
    Frame hubAgain = leaveForTheHub(program, "BackSpace");  // the chart editor back to the hub
    program.key("Up");
    program.key("Up");
    pressForNewScreen(program, "Return", hubAgain);
    tabShown(program, {1070, 430});  // the Animations tab
    for (int i = 0; i < 3; ++i) program.key("a");
    tabShown(program, {1170, 430});  // the Character tab
    retype(program, 1060, 476, kPortraitImage);
    program.keep(waitForStill(program, [](const Frame&) { return true; }), (shots / "mod-portrait.png").string());
    const fs::path portrait = mod / "images/dialogue" / (kCharacter + ".json");
    dialogs.answer(portrait);
    program.click(1170, 615);  // Save
    ASSERT_TRUE(waitForFile(portrait)) << program.log();
    EXPECT_EQ(proposedFolder(dialogs), gameReads(launch, "images/dialogue"));
    EXPECT_NE(readFile(dialogs.dir / "args").find(kCharacter + ".json"), std::string::npos) << "not the proposed name";
    EXPECT_EQ(waitForText(portrait, readFile(kGolden + "portrait-" + kCharacter + ".json")), readFile(kGolden + "portrait-" + kCharacter + ".json"));

    // The dialogue editor (four down from the first row): two lines spoken
    // by that portrait, saved beside the song's chart.
    hubAgain = leaveForTheHub(program);
    for (int i = 0; i < 4; ++i) program.key("Down");
    pressForNewScreen(program, "Return", hubAgain);
    retype(program, 1060, 59, kCharacter);  // Character
    retype(program, 1130, 172, "The moths are out tonight.", false);
    program.click(640, 300);  // the field lets go of the keys
    const Frame oneLine = program.grab();
    program.key("p");         // a second line, by the same portrait: the line counter under the help changes
    waitFor(program, [&](const Frame& f) { return f.changedIn(oneLine, 10, 78, 640, 112) > 0.003; });
    retype(program, 1060, 59, kCharacter);
    retype(program, 1130, 172, "Sing with me till dawn!", false);
    program.click(640, 300);
    program.keep(waitForStill(program, [](const Frame&) { return true; }), (shots / "mod-dialogue.png").string());
    const fs::path dialogue = mod / "data" / kSongFolder / "dialogue.json";
    dialogs.answer(dialogue);
    program.click(1199, 198);  // Save Dialogue
    ASSERT_TRUE(waitForFile(dialogue)) << program.log();
    EXPECT_EQ(proposedFolder(dialogs), gameReads(launch, "data/" + kSongFolder));
    EXPECT_EQ(waitForText(dialogue, readFile(kGolden + "dialogue.json")), readFile(kGolden + "dialogue.json"));

    // The menu character editor (three down): the story menu's character
    // moved by Shift+Left, Right and Down, saved into the mod.
    leaveForTheHub(program);
    for (int i = 0; i < 3; ++i) program.key("Down");
    program.key("Return");
    ASSERT_TRUE(weekPage(waitForStill(program, weekPage))) << "no menu character editor";
    const Frame unmoved = program.grab();
    nudgeMenuCharacter(program);
    program.keep(waitForStill(program, [&](const Frame& f) { return f.changedFrom(unmoved) > 0.001; }),
                 (shots / "mod-menu-character.png").string());
    const fs::path menuCharacter = mod / "images/menucharacters" / (kCharacter + ".json");
    dialogs.answer(menuCharacter);
    program.click(700, 490);  // Save Character
    ASSERT_TRUE(waitForFile(menuCharacter)) << program.log();
    EXPECT_EQ(proposedFolder(dialogs), gameReads(launch, "images/menucharacters"));
    EXPECT_EQ(waitForText(menuCharacter, readFile(kGolden + "menu-" + kCharacter + ".json")), readFile(kGolden + "menu-" + kCharacter + ".json"));

    // The note splash editor (the hub's last row): the mod's splash atlas by
    // name, its file written beside it by Enter twice.
    leaveForTheHub(program);
    program.key("Up");
    const size_t opened = program.logCount("maxAnims: ");
    program.key("Return");
    ASSERT_TRUE(program.waitForLog("maxAnims: ", opened + 1)) << program.log();
    waitForStill(program, [](const Frame& f) { return f.darkShare() < 0.95; });  // the editor at rest, taking clicks
    retype(program, 240, 550, kSplashImage);
    ASSERT_TRUE(program.waitForLog("maxAnims: ", opened + 2)) << program.log();
    const fs::path splash = mod / "images/noteSplashes" / (kSplashImage + ".txt");
    ASSERT_TRUE(enterTwice(program, [&] { return fs::exists(splash); })) << "no save on the second Enter";
    ASSERT_TRUE(waitForFile(splash)) << program.log();
    program.grab((shots / "mod-note-splash.png").string());
    EXPECT_EQ(waitForText(splash, readFile(kGolden + kSplashImage + ".txt")), readFile(kGolden + kSplashImage + ".txt"));
  }

  // Only the mod's files are new or changed under the game folder, and the
  // list of mods the game keeps beside them, which now names the new one.
  const std::vector<std::string> changed = changedFiles(before, filesUnder(launch.game));
  std::vector<std::string> expected;
  for (const auto& written : kWritten) expected.push_back("mods/" + kMod + "/" + written.first);
  expected.push_back("modsList.txt");
  EXPECT_NE(readFile(launch.game / "modsList.txt").find(kMod + "|1"), std::string::npos)
      << readFile(launch.game / "modsList.txt");
  EXPECT_EQ(changed, expected);
}

// The game started on that mod plays it by keys, story mode and free play,
// and a second start finds it as it was left.
TEST(ProgramModFromEditors, TheModTheyWritePlaysByKeysAndIsKeptForTheNextStart) {
  PX_MOD_RUN("mod-from-editors-play")
  playTheMod(launch);
}

// A start with --debug on that mod: in the mod's song the overlay's console
// prints the score and the pointer tool selects the new character.
TEST(ProgramModFromEditors, ADebugStartSeesTheModsSongAndItsNewCharacter) {
  PX_MOD_RUN("mod-from-editors-debug")
  EXPECT_TRUE(debugRunOfTheMod(launch, kSong, kCharacter, launch.shots / "editors"));
}
