// Hostile mods against the limits that count the game's side, and against
// the doors that open files. Each mod is built here from text (FIFOs and
// links made by the test): scripts that have the game keep memory for them
// (variables, texts, bitmaps) past their limit, special files where a chart,
// a script, an image, a font, a sound, a pack file or a text is read, huge
// track lists in the story menu and the week editor, a text of thousands of
// lines, a chart of more notes than play takes in the chart editor and a mod
// folder whose name would forge a line of the mod list. Each is refused or
// stopped with a clear message while the game goes on, and a frame is read
// back after each.
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "lualink/LuaState.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/keyboard/PxKey.h"
#include "prism/media/Sound.h"
#include "runtime/Bytes.h"
#include "runtime/fs/File.h"
#include "runtime/sys/ScriptAccount.h"
#include "lualink/Watchdog.h"
#include "runtime/Array.h"
#include "runtime/ds/Map.h"
#include "runtime/json/Json.h"
#include "source/GameClasses.h"
#include "source/backend/ChartLimits.h"
#include "source/backend/Song.h"
#include "source/backend/WeekData.h"
#include "source/cutscenes/DialogueBoxKelvo.h"
#include "source/kelvolua/ScriptHoldings.h"
#include "source/kelvolua/TideScriptHost.h"
#include "source/states/FlashingState.h"
#include "source/states/StoryMenuState.h"
#include "source/states/TitleState.h"
#include "source/states/editors/DialogueEditorState.h"
#include "source/states/editors/EditorFileDialog.h"
#include "source/states/editors/WeekEditorState.h"
#include "tests/game/charting/ChartEditorFixture.h"
#include "tests/game/editors/EditorFixture.h"
#include "tests/game/hostile/HostileSong.h"
#include "tests/game/luasong/LuaSongFixture.h"
#include "tests/game/modsmenu/ModsMenuFixture.h"
#include "tidekit/VUzirud.h"

namespace {

namespace fs = std::filesystem;

void makeFifo(const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
}

// What a text value and the values of a map come to, roughly (their characters).
size_t textHeld(const rt::Map& m) {
  size_t n = 0;
  for (const auto& e : m.entries())
    if (e.second.isString()) n += e.second.asString().size();
  return n;
}

// ---- In a song ----------------------------------------------------------------------

class LimitDoors : public hostiletest::HostileSong {
 protected:
  void SetUp() override {
    HostileSong::SetUp();
    if (IsSkipped()) return;
    lualink::LuaState::memoryLimit = size_t(32) << 20;
    tidekit::VUzirud::memoryLimit = size_t(128) << 20;
  }
  // One line of what was said holds both parts.
  bool saidTogether(const std::string& a, const std::string& b) {
    const std::string all = said();
    size_t start = 0;
    while (start < all.size()) {
      size_t end = all.find('\n', start);
      if (end == std::string::npos) end = all.size();
      const std::string line = all.substr(start, end - start);
      if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
      start = end + 1;
    }
    return false;
  }
};

TEST_F(LimitDoors, WhatScriptsHaveTheGameKeepCountsAgainstTheirLimit) {
  const std::string dir = "mods/lanternlab/scripts/";
  // Lua: 4 MiB texts into the variables, 64 times; textures of 16384 x 16384
  // of twelve colours; texts of 100,000 lines.
  put(dir + "vars.lua",
      "function onCreatePost() local s = ('x'):rep(4 * 1024 * 1024) "
      "for i = 1, 64 do setVar('hoard' .. i, s .. i) end end");
  put(dir + "graphics.lua",
      "function onCreatePost() for i = 1, 12 do local tag = 'wall' .. i makeLuaSprite(tag) "
      "makeGraphic(tag, 16384, 16384, string.format('%06X', i * 4099)) addLuaSprite(tag) end end");
  put(dir + "texts.lua",
      "function onCreatePost() local s = ('line\\n'):rep(100000) "
      "for i = 1, 40 do makeLuaText('wordy' .. i, s .. i, 0, 0, 0) addLuaText('wordy' .. i) end end");
  // TideScript: 8 MiB texts into the variables, 32 times.
  put(dir + "vars.tide",
      "function onCreatePost() { var s = 'x'; for (i in 0...23) s = s + s; "
      "for (i in 0...32) setVar('tide' + i, s + i); }");
  // TideScript: sprites of 16384 x 16384 made by name, twelve of them.
  put(dir + "walls.tide",
      "function onCreatePost() { for (i in 0...12) { var s = new PxSprite(); "
      "s.makeGraphic(16384, 16384, 0xFF000000 + i); game.add(s); } }");
  // A script that stores as much but keeps one value at a time is not stopped.
  put(dir + "churn.lua",
      "function onCreatePost() local s = ('y'):rep(1024 * 1024) "
      "for i = 1, 200 do setVar('same', s .. i) end debugPrint('churned:' .. #getVar('same')) end");
  startSparkTest();
  frames(3);

  struct Stop {
    const char* script;
    const char* message;
  } stops[] = {
      {"vars.lua", "kept in the game's objects"},
      {"graphics.lua", "kept in the game's objects"},
      {"graphics.lua", "makeGraphic: a bitmap of 16384 x 16384 pixels is larger than a script may make"},
      {"texts.lua", "kept in the game's objects"},
      {"vars.tide", "onCreatePost used more than 128 MiB of memory"},
      {"walls.tide", "makeGraphic: a bitmap of 16384 x 16384 pixels is larger than a script may make"},
      {"walls.tide", "onCreatePost used more than 128 MiB of memory"},
  };
  for (const Stop& s : stops) EXPECT_TRUE(saidTogether(s.script, s.message)) << s.script << ": " << s.message << "\n" << said();
  EXPECT_TRUE(saidTogether("churned:", "1048579")) << said();
  EXPECT_FALSE(saidTogether("churn.lua", "was stopped")) << said();

  // What the stopped scripts got the game to keep stayed near their limits.
  size_t lua = 0, tide = 0;
  for (const auto& e : play().variables->entries()) {
    const std::string key = e.first.toString();
    if (!e.second.isString()) continue;
    if (key.rfind("hoard", 0) == 0) lua += e.second.asString().size();
    if (key.rfind("tide", 0) == 0) tide += e.second.asString().size();
  }
  EXPECT_LE(lua, size_t(40) << 20);
  EXPECT_LE(tide, size_t(144) << 20);
  EXPECT_LE(textHeld(*play().variables), size_t(190) << 20);
  int walls = 0;
  for (int i = 1; i <= 12; ++i) walls += tagged("wall" + std::to_string(i)) != nullptr;
  EXPECT_LE(walls, 1) << "each capped bitmap is 64 MiB, past the 32 MiB limit alone";
  songGoesOn("after the hoarding scripts");
}

TEST_F(LimitDoors, AStoredValueCountsOnlyWhileTheGameKeepsIt) {
  // Measured, the holdings name only what is still held, each thing once.
  game::ScriptHoldings holdings(nullptr, nullptr);
  rt::Value big(std::string(size_t(1) << 20, 'z'));
  auto list = rt::make<rt::Array>();
  list->push(big);
  list->push(big);
  holdings.keep(*big.asObject(), 1 << 20);
  holdings.keep(*list, 2 << 20);
  holdings.keep(*big.asObject(), 1 << 20);
  EXPECT_EQ(holdings.named(), 2u);
  const size_t both = holdings.measure();
  EXPECT_GE(both, size_t(1) << 20);
  EXPECT_LT(both, size_t(1) << 21) << "the text is held twice but counted once";
  list = nullptr;
  EXPECT_GE(holdings.measure(), size_t(1) << 20);
  big = rt::Value();
  EXPECT_EQ(holdings.measure(), 0u);
  EXPECT_EQ(holdings.named(), 0u);
}

TEST_F(LimitDoors, ASoundDecodedFromAScriptsDataIsOnItsAccount) {
  // No mod script is given bytes to decode today; the game's side counts
  // them all the same, so a door that opens later does not reopen the hoard.
  game::ScriptHoldings holdings(nullptr, nullptr);
  auto data = rt::make<rt::Bytes>(rt::File::getBytes("assets/shared/music/gameOverEnd.ogg"));
  ASSERT_GT(data->size(), 0u);
  auto sound = rt::make<prism::Sound>();
  {
    rt::ScriptAccount::Scope scope(&holdings);
    sound->loadCompressedDataFromByteArray(data);
  }
  ASSERT_GT(sound->heldBytes(), size_t(500) << 10) << "3.2 s of stereo samples";
  EXPECT_EQ(holdings.named(), 1u);
  EXPECT_GE(holdings.measure(), sound->heldBytes());
  // Decoded outside a script's code, the same sound is the game's.
  auto own = rt::make<prism::Sound>();
  own->loadCompressedDataFromByteArray(data);
  EXPECT_EQ(holdings.named(), 1u);
  sound = nullptr;
  EXPECT_EQ(holdings.measure(), 0u);
}

TEST_F(LimitDoors, SpecialFilesAreRefusedWithoutWaiting) {
  const std::string mod = "mods/lanternlab/";
  const std::string song = mod + "data/spark-test/";
  // A script, the song's events file, an image, a font, a sound and texts
  // that are FIFOs, and a link to one.
  makeFifo(mod + "scripts/waiting.lua");
  makeFifo(mod + "scripts/waiting.tide");
  makeFifo(song + "events.json");
  makeFifo(mod + "images/fifopic.png");
  makeFifo(mod + "fonts/fifofont.ttf");
  makeFifo(mod + "sounds/fifosound.ogg");
  makeFifo(mod + "fifo.txt");
  makeFifo(mod + "fifomod.lua");
  fs::create_symlink("fifo.txt", mod + "linked.txt");
  put(song + "readers.lua",
      "function onCreatePost()\n"
      "  local f, e = io.open('" + mod + "fifo.txt')\n"
      "  debugPrint('open:' .. tostring(f) .. ':' .. tostring(e))\n"
      "  local w, we = io.open('" + mod + "fifo.txt', 'w')\n"
      "  debugPrint('write:' .. tostring(w) .. ':' .. tostring(we))\n"
      "  debugPrint('lines:' .. tostring(select(2, pcall(io.lines, '" + mod + "fifo.txt'))))\n"
      "  debugPrint('dofile:' .. tostring(select(2, pcall(dofile, '" + mod + "fifomod.lua'))))\n"
      "  local lf, le = loadfile('" + mod + "fifomod.lua')\n"
      "  debugPrint('loadfile:' .. tostring(lf) .. ':' .. tostring(le))\n"
      "  debugPrint('require:' .. tostring(pcall(require, 'fifomod')))\n"
      "  debugPrint('text:' .. tostring((getTextFromFile('fifo.txt'))))\n"
      "  debugPrint('linked:' .. tostring((getTextFromFile('linked.txt'))))\n"
      "  makeLuaSprite('fifopic', 'fifopic', 0, 0)\n"
      "  addLuaSprite('fifopic')\n"
      "  makeLuaText('fonted', 'words', 200, 0, 0)\n"
      "  setTextFont('fonted', 'fifofont.ttf')\n"
      "  addLuaText('fonted')\n"
      "  playSound('fifosound')\n"
      "  local ok = io.open('" + mod + "plain.txt', 'w') ok:write('kept') ok:close()\n"
      "  local back = io.open('" + mod + "plain.txt') debugPrint('plain:' .. back:read('*a')) back:close()\n"
      "end\n");
  startSparkTest();
  frames(3);

  struct Refusal {
    const char* shown;    // the script's own line, or null
    const char* message;  // a part of the message given, or null
  } refusals[] = {
      {"open:nil:io.open", "is a FIFO, not a regular file"},
      {"write:nil:io.open", "is not a regular file"},
      {"lines:io.lines", "is a FIFO, not a regular file"},
      {"dofile:cannot open", "is a FIFO, not a regular file"},
      {"loadfile:nil:cannot open", "is a FIFO, not a regular file"},
      {"require:false", nullptr},
      {"text:nil", nullptr},
      {"linked:nil", nullptr},
      {"plain:kept", nullptr},
      {nullptr, "waiting.lua\": is a FIFO, not a regular file"},
      {nullptr, "waiting.tide: the file cannot be read"},
      {nullptr, "events.json\": is a FIFO, not a regular file"},
      {nullptr, "images/fifopic.png: is a FIFO, not a regular file"},
      {nullptr, "Cannot read font mods/lanternlab/fonts/fifofont.ttf: is a FIFO, not a regular file"},
      {nullptr, "fifosound.ogg: is a FIFO, not a regular file"},
  };
  for (const Refusal& r : refusals) {
    if (r.shown && r.message) {
      EXPECT_TRUE(saidTogether(r.shown, r.message)) << r.shown << " / " << r.message << "\n" << said();
    } else if (r.shown) {
      EXPECT_TRUE(saidTogether(r.shown, r.shown)) << r.shown << "\n" << said();
    } else {
      EXPECT_TRUE(saidTogether(r.message, r.message)) << r.message << "\n" << said();
    }
  }
  songGoesOn("after the special files");

  // A chart that is a FIFO is no chart: its reader says so at once.
  makeFifo(mod + "data/fifo-song/fifo-song.json");
  try {
    game::Song::loadFromJson("fifo-song", "fifo-song");
    ADD_FAILURE() << "a FIFO read as a chart";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("is a FIFO, not a regular file"), std::string::npos) << e.what();
  }
  songGoesOn("after the FIFO chart");
}

TEST_F(LimitDoors, ATextOfThousandsOfLinesIsDrawnWithinTheLargestBitmap) {
  put("mods/lanternlab/data/spark-test/wordy.lua",
      "function onCreatePost() makeLuaText('wordy', ('a line of the text\\n'):rep(3000), 0, 10, 10) "
      "addLuaText('wordy') end");
  startSparkTest();
  frames(3);
  auto* text = play().modchartTexts->get(rt::Value("wordy")).objectAs<pixie::PxText>();
  ASSERT_TRUE(text) << said();
  ASSERT_TRUE(text->graphic && text->graphic->bitmap);
  EXPECT_GT(text->textField->get_textHeight(), prism::BitmapData::kMaxSide);
  EXPECT_LE(text->graphic->bitmap->get_height(), prism::BitmapData::kMaxSide);
  songGoesOn("with the text of 3,000 lines");
}

TEST_F(LimitDoors, ADialogueLineOfAHundredThousandCharactersShowsAtSongStart) {
  std::string words;
  while (words.size() < 100000) words += "lanterns drift ";
  const size_t letters = size_t(std::count_if(words.begin(), words.end(), [](char c) { return c != ' '; }));
  put("mods/lanternlab/data/spark-test/long.json",
      R"({"dialogue": [{"portrait": "bf", "expression": "talk", "text": ")" + words + R"(", "speed": 0.05}]})");
  put("mods/lanternlab/data/spark-test/talk.lua", "function onCreatePost() startDialogue('long') end");
  startSparkTest();
  frames(3);
  auto* box = play().kelvoDialogue.objectAs<game::DialogueBoxKelvo>();
  ASSERT_TRUE(box && box->daText) << said();
  EXPECT_EQ(box->daText->letters.size(), letters);
  EXPECT_EQ(box->daText->group->length, int32_t(letters)) << "each letter a member once";
  frames(5);
  rt::Ref<keel::Image> img = shot("-dialogue");
  ASSERT_TRUE(img);
  EXPECT_GT(img->width, 0);
}

// ---- In the menus and editors ------------------------------------------------------

class LimitMenus : public modstest::ModsMenuTest {
 protected:
  void readBack(const std::string& what) {
    frames(2);
    prism::Lib::application()->runFrames(1);
    rt::Ref<keel::Image> img = prism::Lib::stage()->capture();
    ASSERT_TRUE(img) << what;
    EXPECT_GT(img->width, 0) << what;
    img->savePNG("/tmp/limits-" + std::to_string(::getpid()) + "-" + what + ".png");
  }
  static std::string songs(size_t n) {
    std::string list;
    for (size_t i = 0; i < n; ++i) list += (i ? "," : "") + std::string("[\"Song ") + std::to_string(i) + "\", \"bf\", [1, 2, 3]]";
    return list;
  }
};

TEST_F(LimitMenus, AFifoPackFileAndAForgedModListLineAreRefused) {
  put("mods/steady/pack.json", R"({"name": "Steady"})");
  put("mods/victim/pack.json", R"({"name": "Victim"})");
  makeFifo("mods/waiting/pack.json");
  // A folder whose name holds a line break and a "|": as a line of the mod
  // list it would switch the victim off.
  fs::create_directories("mods/zz\nvictim|0");
  menutest::TraceLines trace;
  game::Mods::updateModList();
  const std::string list = listFile();
  EXPECT_EQ(list.find("victim|0"), std::string::npos) << list;
  EXPECT_NE(list.find("victim|1"), std::string::npos) << list;
  EXPECT_NE(list.find("waiting|1"), std::string::npos) << list;
  EXPECT_TRUE(trace.has("its name holds a line break or \"|\"")) << list;
  EXPECT_TRUE(game::Mods::getPack(std::string("waiting")).isNull());
  EXPECT_TRUE(trace.has("is a FIFO, not a regular file"));

  modstest::ModsMenuState* menu = open();
  ASSERT_TRUE(menu);
  const std::vector<std::string> rows = order(menu);
  EXPECT_NE(std::find(rows.begin(), rows.end(), "waiting"), rows.end());
  for (const std::string& r : rows) EXPECT_EQ(r.find('\n'), std::string::npos) << r;
  readBack("modsmenu");
  EXPECT_EQ(listFile().find("victim|0"), std::string::npos) << listFile();
}

TEST_F(LimitMenus, AFifoIntroTextOrWeekListLeavesTheTitleAndTheStoryMenuOpen) {
  put("mods/oddfront/pack.json", R"({"name": "Odd front"})");
  put("modsList.txt", "oddfront|1");
  makeFifo("mods/oddfront/data/introText.txt");
  makeFifo("mods/oddfront/weeks/weekList.txt");
  makeFifo("mods/oddfront/images/storymenu/unlisted.png");
  put("mods/oddfront/weeks/unlisted.json",
      R"({"songs": [["Dusklight", "bf", [1, 2, 3]]], "weekCharacters": ["", "bf", "gf"], "storyName": "Unlisted",
          "startUnlocked": true})");
  menutest::TraceLines trace;
  game::FlashingState::leftState = true;
  game::TitleState::initialized = game::TitleState::closedState = false;
  start([] { return rt::Ref<pixie::PxState>(rt::make<game::TitleState>()); });
  auto* title = stateAs<game::TitleState>();
  ASSERT_TRUE(title) << "the game did not start";
  EXPECT_FALSE(title->getIntroTextShit()->items.empty()) << "the game's own texts went with the mod's";
  EXPECT_TRUE(trace.has("is a FIFO, not a regular file"));
  game::FlashingState::leftState = false;
  pxtest::stopTestGame(game);

  game::StoryMenuState::curWeek = 0;
  game::StoryMenuState::weekCompleted = rt::make<rt::Record>();
  start([] { return rt::Ref<pixie::PxState>(rt::make<game::StoryMenuState>()); });
  auto* menu = stateAs<game::StoryMenuState>();
  ASSERT_TRUE(menu);
  bool listed = false;
  for (size_t i = 0; i < menu->loadedWeeks->items.size(); ++i) {
    auto* week = menu->loadedWeeks->items[i].objectAs<game::WeekData>();
    if (!week || week->fileName != "unlisted") continue;
    listed = true;
    // Its title image cannot be read: its title in words, as without one.
    auto* item = dynamic_cast<pixie::PxSprite*>(menu->grpWeekText->members[i].get());
    ASSERT_TRUE(item && item->graphic);
    EXPECT_NE(item->graphic->key.value_or(""), pixie::PxSprite::PLACEHOLDER_KEY);
  }
  EXPECT_TRUE(listed) << "the mod's week went with its list";
}

TEST_F(LimitMenus, HugeTrackListsShowInTheStoryMenuAndTheWeekEditor) {
  // A mod week of 1,500 songs, shown when the player scrolls to it.
  put("mods/bigweek/weeks/zbig.json",
      R"({"songs": [)" + songs(1500) + R"(], "weekCharacters": ["", "bf", "gf"], "weekBackground": "stage",
          "storyName": "Long Week", "weekName": "Long Week", "startUnlocked": true, "hideStoryMode": false})");
  game::StoryMenuState::curWeek = 0;
  game::StoryMenuState::weekCompleted = rt::make<rt::Record>();
  pixie::PxTransitionableState::skipNextTransIn = true;
  start([] { return rt::Ref<pixie::PxState>(rt::make<game::StoryMenuState>()); }, 1280);
  frames(3);
  auto* menu = stateAs<game::StoryMenuState>();
  ASSERT_TRUE(menu);
  bool shown = false;
  for (int i = 0; i < 40 && !shown; ++i) {
    tap(pixie::PxKey::DOWN);
    shown = menu->txtTracklist->text.find("SONG 1499") != std::string::npos;
  }
  ASSERT_TRUE(shown) << "the long week was not reached";
  run(1.5);
  readBack("storymenu");
  EXPECT_LE(menu->txtTracklist->graphic->bitmap->get_height(), prism::BitmapData::kMaxSide);
  pxtest::stopTestGame(game);

  // A week file of 200,000 songs in the week editor.
  game::WeekEditorState::loadedWeek = nullptr;
  start([] { return rt::Ref<pixie::PxState>(rt::make<game::WeekEditorState>()); }, 1280);
  run(1.2);
  ASSERT_TRUE(stateAs<game::WeekEditorState>());
  rt::Value file = rt::Json::parse(R"({"songs": [)" + songs(200000) +
                                   R"(], "weekCharacters": ["", "bf", "gf"], "weekName": "Longer"})");
  game::WeekEditorState::loadedWeek = rt::Ref<rt::Record>(file.asRecord());
  for (int i = 0; i < 200 && game::WeekEditorState::loadedWeek; ++i) frame();
  ASSERT_FALSE(game::WeekEditorState::loadedWeek) << "the week was not taken";
  EXPECT_NE(stateAs<game::WeekEditorState>()->txtTracklist->text.find("SONG 199999"), std::string::npos);
  readBack("weekeditor");
  game::WeekEditorState::fileDialog()->forget();
}

// ---- The dialogue editor ---------------------------------------------------------------

class LimitDialogue : public editortest::EditorTest {};

TEST_F(LimitDialogue, ALineOfTwentyThousandCharactersLoadsAndTakesAKeystroke) {
  std::string words;
  while (words.size() < 20000) words += "lanterns drift ";
  const size_t letters = size_t(std::count_if(words.begin(), words.end(), [](char c) { return c != ' '; }));
  start([] { return rt::Ref<pixie::PxState>(rt::make<game::DialogueEditorState>()); });
  run(1.2);
  auto* e = stateAs<game::DialogueEditorState>();
  ASSERT_TRUE(e);
  put("long.json", R"({"dialogue": [{"portrait": "bf", "expression": "talk", "text": ")" + words + R"(", "speed": 0.05}]})");
  answer("long.json");
  e->loadDialogue();
  settle(*e->fileDialog);
  EXPECT_EQ(e->statusLine->message, "Loaded long.json");
  EXPECT_EQ(e->lineInputText->get_text(), words);
  EXPECT_EQ(e->daText->letters.size(), letters);
  EXPECT_EQ(e->daText->group->length, int32_t(letters)) << "each letter a member once";

  // One more letter typed at the end of the line lays the whole line anew.
  e->lineInputText->set_hasFocus(true);
  e->lineInputText->set_caretIndex(int32_t(words.size()));
  e->lineInputText->typed("!");
  frame();
  e->lineInputText->set_hasFocus(false);
  frame();
  EXPECT_EQ(e->dialogueFile->get("dialogue").at(0).get("text").toString(), words + "!");
  EXPECT_EQ(e->daText->letters.size(), letters + 1);
  EXPECT_EQ(e->daText->group->length, int32_t(letters + 1));
  e->daText->finishText();
  frames(2);
  prism::Lib::application()->runFrames(1);
  rt::Ref<keel::Image> img = prism::Lib::stage()->capture();
  ASSERT_TRUE(img);
  EXPECT_GT(img->width, 0);
}

// ---- The chart editor -------------------------------------------------------------------

class LimitChart : public charttest::ChartEditorTest {};

TEST_F(LimitChart, TheChartEditorHoldsAChartToPlaysBounds) {
  // A lower cap than the game's keeps the test quick; the cut is the same.
  const size_t savedLimit = game::ChartLimits::maxNotes;
  game::ChartLimits::maxNotes = 5000;
  std::string notes;
  for (int i = 0; i < 200000; ++i)
    notes += (i ? "," : "") + std::string("[") + std::to_string(i % 2000) + ", " + std::to_string(i % 8) + ", 0]";
  game::PlayStateLink::SONG = game::Song::parseChartText(
      R"({"song": {"song": "Test", "bpm": 1e308, "speed": 1e-300, "needsVoices": false, "player1": "bf",
         "player2": "dad", "gfVersion": "gf", "stage": "stage", "events": [],
         "notes": [{"sectionNotes": [)" + notes + R"(], "mustHitSection": true, "sectionBeats": 4}]}})",
      "test chart");
  menutest::TraceLines trace;
  game::ChartingState* chart = open();
  ASSERT_TRUE(chart);
  EXPECT_LE(chart->_song.get("notes").at(0).get("sectionNotes").length(), game::ChartLimits::maxNotes);
  EXPECT_LE(chart->_song.get("bpm").toFloat(), game::ChartLimits::kMaxBpm);
  EXPECT_TRUE(trace.has("The chart asks for more than 5000 notes")) << "no message";
  EXPECT_TRUE(trace.has("is outside 1 to 1000"));
  frames(3);
  prism::Lib::application()->runFrames(1);
  rt::Ref<keel::Image> img = prism::Lib::stage()->capture();
  ASSERT_TRUE(img);
  EXPECT_GT(img->width, 0);
  game::ChartLimits::maxNotes = savedLimit;
}

}  // namespace
