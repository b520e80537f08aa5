// Charts, stage files, difficulties, weeks and note types read from the mod
// and base folders.
#include "GameFiles.h"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "runtime/json/Json.h"
#include "runtime/sys/Log.h"
#include "source/backend/Song.h"

using game::Difficulty;
using game::Mods;
using game::NoteTypesConfig;
using game::Song;
using game::StageData;
using game::WeekData;
using rt::Value;

namespace {

// Builds the smallest chart the tests need, inside the outer "song" object. The text in more is
// pasted in as it is before the closing braces, so it has to begin with a comma.
std::string chart(const std::string& name, const std::string& more = "") {
  return "{\"song\": {\"song\": \"" + name + "\", \"events\": [], \"notes\": []" + more + "}}";
}

std::vector<std::string> texts(const rt::Array& a) {
  std::vector<std::string> out;
  for (const Value& v : a.items) out.push_back(v.toString());
  return out;
}

// Returns the message of a thrown rt::Exception, or an empty text when nothing was thrown.
// Exceptions of other types pass through and fail the test.
std::string errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::Exception& e) {
    return e.what();
  }
  return "";
}

}  // namespace

// The files of earlier steps stay in place, so each new result shows which folder wins: the
// current mod folder, then the mods root, then the base assets.
TEST_F(FilesTest, ChartsAreFoundInTheModFoldersFirst) {
  put("assets/shared/data/sky-fall/sky-fall-hard.json", chart("base") + "\n");
  EXPECT_EQ(Song::loadFromJson("sky-fall-hard", "Sky Fall").get("song").toString(), "base");
  put("mods/data/sky-fall/sky-fall-hard.json", chart("mods root"));
  // Both names are brought into file form before the search, so "Sky Fall-hard" in "Sky Fall"
  // finds sky-fall/sky-fall-hard.json.
  EXPECT_EQ(Song::loadFromJson("Sky Fall-hard", "Sky Fall").get("song").toString(), "mods root");
  folder("mods/myMod");
  put("mods/myMod/data/sky-fall/sky-fall-hard.json", chart("my mod"));
  Mods::currentModDirectory = "myMod";
  EXPECT_EQ(Song::loadFromJson("sky-fall-hard", "Sky Fall").get("song").toString(), "my mod");

  EXPECT_EQ(errorOf([] { Song::loadFromJson("sky-fall-easy", "Sky Fall"); }),
            "data/sky-fall/sky-fall-easy.json: no such chart in the mod or base folders");
  put("mods/myMod/data/sky-fall/sky-fall-easy.json", "{\"song\": {\"song\": \"x\",");
  // Finding the prefix at position 0 checks only that the message starts with the chart's path.
  // The rest is the parser's text and is left open.
  EXPECT_EQ(errorOf([] { Song::loadFromJson("sky-fall-easy", "Sky Fall"); }).rfind("data/sky-fall/sky-fall-easy.json: ", 0),
            0u);
  // Names from data never leave the data folder.
  put("secret.json", chart("outside"));
  EXPECT_NE(errorOf([] { Song::loadFromJson("../../secret", "x"); }), "");
}

TEST_F(FilesTest, ChartsSetTheStageFolderOfTheNextSong) {
  folder("mods/myMod");
  Mods::currentModDirectory = "myMod";
  // Stage files are read leniently: bare keys, single quotes and comments are accepted.
  put("mods/myMod/stages/eerie.json", "{directory: 'myLevel', /* lenient */ defaultZoom: 1.1}");
  put("assets/shared/stages/harbor.json", "{\"directory\": \"docks\"}");
  put("assets/shared/data/a/a.json", chart("A", ", \"stage\": \"eerie\""));
  put("assets/shared/data/a/events.json", "{\"song\": {\"events\": [[0, [[\"Hey!\", \"\", \"\"]]]]}}");
  put("assets/shared/data/tidewater/tidewater.json", chart("Tidewater"));
  put("assets/shared/data/b/b.json", chart("Lanternfall", ", \"stage\": \"\""));
  put("assets/shared/data/c/c.json", chart("C", ", \"stage\": \"broken\""));
  put("assets/shared/stages/broken.json", "{directory: ");

  Song::loadFromJson("a", "a");
  EXPECT_EQ(StageData::forceNextDirectory, "myLevel");
  // The events file names no stage. Loading it has to leave the folder chosen by the chart before
  // it, or the song would start with the wrong one.
  Value events = Song::loadFromJson("events", "a");
  EXPECT_EQ(StageData::forceNextDirectory, "myLevel");
  EXPECT_EQ(events.get("events").length(), 1u);
  Song::loadFromJson("tidewater", "tidewater");  // no "stage": the built-in table gives "harbor"
  EXPECT_EQ(StageData::forceNextDirectory, "docks");
  Song::loadFromJson("b", "b");
  EXPECT_EQ(StageData::forceNextDirectory, "");
  // A stage file that does not parse makes the chart load fail, and the message names the stage
  // file rather than the chart.
  EXPECT_NE(errorOf([] { Song::loadFromJson("c", "c"); }).find("stages/broken.json"), std::string::npos);
}

TEST_F(FilesTest, StageFilesAndTheirDefaults) {
  put("assets/shared/stages/zoomy.json", "{\"defaultZoom\": 0.75}");
  Value zoomy = StageData::getStageFile("zoomy");
  ASSERT_TRUE(zoomy.isRecord());
  // The result holds just what the file says. The default fields of dummy() are not merged in, so
  // a reader has to expect missing keys.
  EXPECT_EQ(zoomy.asRecord()->keys(), std::vector<std::string>{"defaultZoom"});
  EXPECT_TRUE(StageData::getStageFile("nowhere").isNull());

  // Two objects are made so that the change to the list in one can show that the other has a list
  // of its own.
  auto a = StageData::dummy(), b = StageData::dummy();
  EXPECT_EQ(rt::Json::stringify(Value(a)),
            "{\"directory\":\"\",\"defaultZoom\":0.9,\"isPixelStage\":false,\"stageUI\":\"normal\","
            "\"daruverod\":[770,100],\"partner\":[400,130],\"opponent\":[100,100],\"hide_partner\":false,"
            "\"camera_daruverod\":[0,0],\"camera_opponent\":[0,0],\"camera_partner\":[0,0],\"camera_speed\":1}");
  a->get("opponent").asArray()->set(0, Value(5));
  EXPECT_EQ(b->get("opponent").at(0).toInt(), 100);

  struct Case {
    const char* song;
    const char* stage;
  };
  // The table is matched by exact spelling: "tidewater" gives "harbor", while "Tidewater" falls
  // back to "stage" like an unknown song.
  for (const Case c : {Case{"tidewater", "harbor"}, Case{"detention", "academyEvil"}, Case{"red-dune", "rover"},
                       Case{"Tidewater", "stage"}, Case{"unknown", "stage"}})
    EXPECT_EQ(StageData::vanillaSongStage(c.song), c.stage) << c.song;
}

TEST_F(FilesTest, DifficultySuffixes) {
  struct Case {
    int32_t index;
    const char* suffix;
  };
  // Index 1 is "Normal", the default, which takes no suffix. Indexes outside the list, here 3 and
  // -1, give an empty suffix instead of failing.
  for (const Case c : {Case{0, "-easy"}, Case{1, ""}, Case{2, "-hard"}, Case{3, ""}, Case{-1, ""}})
    EXPECT_EQ(Difficulty::getFilePath(c.index), c.suffix) << c.index;
  // The default is recognised by exact case, so "normal" gets a suffix and "Normal" none. Other
  // names are lowered, spaces become dashes and "?" is dropped: "Hard?!" gives "-hard!", while
  // getString() keeps the text as written.
  Difficulty::copyFrom(rt::list({Value("Erect Mix"), Value("normal"), Value("Normal"), Value("Hard?!")}));
  EXPECT_EQ(Difficulty::getFilePath(0), "-erect-mix");
  EXPECT_EQ(Difficulty::getFilePath(1), "-normal");
  EXPECT_EQ(Difficulty::getFilePath(2), "");
  EXPECT_EQ(Difficulty::getFilePath(3), "-hard!");
  EXPECT_EQ(Difficulty::getString(3), "Hard?!");
  EXPECT_EQ(Difficulty::getString(4), std::nullopt);
  // Without an index the story difficulty counts.
  game::PlaySession::storyDifficulty = 0;
  EXPECT_EQ(Difficulty::getFilePath(), "-erect-mix");
  // The default index is the place of "Normal" in the current list, so it is 2 here and 1 again
  // after the reset.
  EXPECT_EQ(Difficulty::defaultIndex(), 2);
  Difficulty::resetList();
  EXPECT_EQ(Difficulty::defaultIndex(), 1);
  EXPECT_EQ(Difficulty::getDefault(), "Normal");
}

TEST_F(FilesTest, DifficultyListsOfWeeks) {
  struct Case {
    const char* text;
    std::vector<std::string> list;
  };
  const std::vector<std::string> before = {"Before"};
  // Entries after the first are trimmed and dropped when empty, but the first keeps a space before
  // its comma, as in "Easy ". An empty first entry leaves the earlier list standing for ",Hard",
  // yet ",Hard," yields "Hard". Empty text selects the defaults.
  const Case cases[] = {
      {"Easy, Normal ,Hard", {"Easy", "Normal", "Hard"}},
      {"Easy ,Hard", {"Easy ", "Hard"}},
      {"Easy,,Hard", {"Easy", "Hard"}},
      {",Hard", before},
      {",Hard,", {"Hard"}},
      {"  Erect  ", {"Erect"}},
      {"", {"Easy", "Normal", "Hard"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A list that no row expects by accident tells "left unchanged" apart from "set to the
    // defaults".
    Difficulty::copyFrom(rt::list({Value("Before")}));
    auto week = rt::make<WeekData>();
    week->difficulties = c.text;
    Difficulty::loadFromWeek(week);
    EXPECT_EQ(texts(*Difficulty::list), c.list);
  }
  // A fresh copy of the defaults each time.
  Difficulty::loadFromWeek(rt::make<WeekData>());
  Difficulty::list->set(0, Value("Changed"));
  EXPECT_EQ(Difficulty::defaultList->get(0).toString(), "Easy");
  // No week given and no week loaded: the defaults.
  Difficulty::copyFrom(rt::list({}));
  // The list was emptied just before, so its three entries must come from the defaults.
  Difficulty::loadFromWeek();
  EXPECT_EQ(Difficulty::list->size(), 3u);
}

namespace {

// Writes a week in lenient JSON with one song row. As with chart(), more must begin with a comma,
// and a key repeated there follows the one written here.
std::string week(const std::string& storyName, const std::string& more = "") {
  return "{storyName: '" + storyName + "', songs: [['Lanternfall', 'ember', [1, 2, 3]]]" + more + "}";
}

}  // namespace

TEST_F(FilesTest, WeekListsWithModWeeks) {
  // Names are trimmed, so " week2 " finds week2.json, and a listed name without a file, like
  // "missing", is left out.
  put("assets/shared/weeks/weekList.txt", "week1\n week2 \nmissing\n../../escape\n");
  put("assets/shared/weeks/week1.json", week("Base One"));
  put("assets/shared/weeks/week2.json", week("Base Two", ", hideFreeplay: true"));
  // A key the week does not know is ignored, and the known key after it still applies.
  put("assets/shared/weeks/extra.json", week("Base Extra", ", unknownKey: 5, startUnlocked: true"));
  put("assets/shared/weeks/empty.json", "");
  put("escape.json", week("Outside"));
  // The root mod folder replaces a base week of the same name.
  put("mods/weeks/week1.json", week("Root One"));
  put("mods/modA/weeks/weekList.txt", "listedA");
  put("mods/modA/weeks/listedA.json", week("Listed A"));
  put("mods/modA/weeks/zunlisted.json", week("Unlisted A"));
  put("mods/modA/weeks/week2.json", week("A Two"));  // the base week2 is hidden in free play
  put("mods/modA/weeks/notes.txt", "not a week");
  // A folder whose name ends in .json must not be taken for a week file.
  folder("mods/modA/weeks/folder.json");
  put("mods/modB/weeks/listedB.json", week("B"));
  // The digit switches a mod on or off. modB is off, so its listedB must not show up below.
  modList("modA|1\nmodB|0");

  WeekData::reloadWeekFiles(false);
  // The base list sets the first places, other base files follow, then modA's listed week and its
  // unlisted one. The name week2 keeps its second place although modA supplies its content.
  EXPECT_EQ(texts(*WeekData::weeksList), (std::vector<std::string>{"week1", "week2", "extra", "listedA", "zunlisted"}));
  // The helper looks the name up in the current map at each call, so it also serves after the
  // reload further down.
  auto get = [](const char* name) { return WeekData::weeksLoaded->get(name).objectAs<WeekData>(); };
  EXPECT_EQ(get("week1")->storyName, "Root One");
  EXPECT_EQ(get("week1")->folder, "");
  EXPECT_EQ(get("week2")->storyName, "A Two");
  EXPECT_EQ(get("week2")->folder, "modA");
  EXPECT_EQ(get("extra")->fileName, "extra");
  EXPECT_TRUE(get("extra")->startUnlocked);
  EXPECT_EQ(get("listedA")->songs->get(0).at(1).toString(), "ember");
  EXPECT_TRUE(get("zunlisted")->weekCharacters->items.empty());

  // In story mode the base week2 is shown and keeps its place.
  WeekData::reloadWeekFiles(true);
  // hideFreeplay has no effect in story mode, so the base file is accepted before modA's week of
  // the same name is reached.
  EXPECT_EQ(get("week2")->storyName, "Base Two");
  EXPECT_EQ(get("week2")->folder, "");

  // The menus pick a week, its folder becomes the current mod folder.
  WeekData::storyWeek = [] { return 3; };
  // Index 3 counts from zero through week1, week2 and extra to listedA.
  EXPECT_EQ(WeekData::getWeekFileName(), "listedA");
  WeekData::setDirectoryFromWeek(WeekData::getCurrentWeek());
  EXPECT_EQ(Mods::currentModDirectory, "modA");
  WeekData::setDirectoryFromWeek(rt::Ref<WeekData>(get("week1")));
  EXPECT_EQ(Mods::currentModDirectory, "");
  WeekData::storyWeek = [] { return 40; };
  // An index past the five loaded weeks gives null, so callers have to check the result.
  EXPECT_EQ(WeekData::getCurrentWeek(), nullptr);
}

TEST_F(FilesTest, BrokenWeekFiles) {
  put("assets/shared/weeks/weekList.txt", "good\nlist");
  // The helper has already written a proper song list, and the repeated key replaces it with a
  // text. Values of the wrong type then leave an empty list and false, and the week itself still
  // loads.
  put("assets/shared/weeks/good.json", week("Good", ", songs: 'not a list', hideStoryMode: 'maybe'"));
  // This parses but is a list and not an object, so no week comes of it.
  put("assets/shared/weeks/list.json", "[1, 2]");
  WeekData::reloadWeekFiles(false);
  EXPECT_EQ(texts(*WeekData::weeksList), std::vector<std::string>{"good"});
  auto* good = WeekData::weeksLoaded->get("good").objectAs<WeekData>();
  EXPECT_TRUE(good->songs->items.empty());
  EXPECT_FALSE(good->hideStoryMode);

  // A week that does not parse is skipped with its message; the menus keep the others.
  put("mods/weeks/bad.json", "{storyName: 'x' songs");
  std::string said;
  // The hook writes into the local string by reference, so it has to be removed before the test
  // ends. errorOf() catches a thrown rt::Exception, which lets the removal run in that case too.
  rt::Log::setHook([&](std::string_view, int32_t, std::string_view m) { said += std::string(m) + "\n"; });
  std::string error = errorOf([] { WeekData::reloadWeekFiles(false); });
  rt::Log::setHook(nullptr);
  EXPECT_EQ(error, "");
  EXPECT_NE(said.find("mods/weeks/bad.json"), std::string::npos) << said;
  EXPECT_EQ(texts(*WeekData::weeksList), std::vector<std::string>{"good"});
}

TEST_F(FilesTest, NewWeekFile) {
  auto r = WeekData::createWeekFile();
  EXPECT_EQ(r->keys(), (std::vector<std::string>{"songs", "hiddenUntilUnlocked", "hideFreeplay", "weekBackground",
                                                 "difficulties", "weekCharacters", "storyName", "weekName",
                                                 "freeplayColor", "hideStoryMode", "weekBefore", "startUnlocked"}));
  EXPECT_EQ(r->get("songs").length(), 3u);
  // The record of a new week can be passed straight to the constructor, with the file name given
  // separately because it is not among the record's keys.
  auto w = rt::make<WeekData>(Value(r), "custom");
  EXPECT_EQ(w->storyName, "Your New Week");
  EXPECT_EQ(w->weekBefore, "warmup");
  EXPECT_TRUE(w->startUnlocked);
  EXPECT_EQ(w->fileName, "custom");
}

TEST_F(FilesTest, NoteTypeFilesAreReadOncePerSong) {
  put("mods/custom_notetypes/Glow Note.txt", "multAlpha = 0.6\ntexture = 'glow'");
  Value note = rt::Json::parse("{\"multAlpha\": 1, \"texture\": \"\"}");
  // The file's fields overwrite those already in the note, here the empty texture.
  NoteTypesConfig::applyNoteTypeData(note, "Glow Note");
  EXPECT_EQ(note.get("texture").toString(), "glow");
  // A changed file counts only after the cache is cleared.
  put("mods/custom_notetypes/Glow Note.txt", "texture = 'dim'");
  NoteTypesConfig::applyNoteTypeData(note, "Glow Note");
  EXPECT_EQ(note.get("texture").toString(), "glow");
  NoteTypesConfig::clearNoteTypesData();
  NoteTypesConfig::applyNoteTypeData(note, "Glow Note");
  // Clearing the cache does not undo what was applied to a note. The texture changes because the
  // file is read and applied again.
  EXPECT_EQ(note.get("texture").toString(), "dim");
  // A type without a file is cached as empty.
  NoteTypesConfig::applyNoteTypeData(note, "Plain");
  EXPECT_EQ(NoteTypesConfig::noteTypesData->get("Plain").length(), 0u);
}
