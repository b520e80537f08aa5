// The mods menu: the mod list file it writes, editing by keys, the restart
// after a change that asks for it, the rows read from mod folders, the
// search for new mods, the per-mod settings page and the menu's buttons.
#include "ModsMenuFixture.h"
#include "keel/Image.h"
#include "pixie/util/PxSharedObject.h"

#include "laxjson/LaxJSON.h"
#include "pixie/PxCamera.h"
#include "source/options/ModSettingsSubState.h"
#include "source/states/FreeplayState.h"
#include "source/states/MainMenuState.h"
#include "source/states/SongMetadata.h"
#include "source/states/TitleState.h"
#include "source/kelvolua/LuaUtils.h"

using game::ModItem;
using game::ModSettingsSubState;
using modstest::ModsMenuTest;
using modstest::ModsMenuState;
using pixie::PxKey;
namespace fs = std::filesystem;

namespace {

rt::Ref<rt::Record> listRecord(std::vector<std::string> all, std::vector<std::string> disabled) {
  auto a = rt::make<rt::Array>(), e = rt::make<rt::Array>(), d = rt::make<rt::Array>();
  for (const auto& f : all) {
    a->push(rt::Value(f));
    bool off = std::find(disabled.begin(), disabled.end(), f) != disabled.end();
    (off ? d : e)->push(rt::Value(f));
  }
  auto r = rt::make<rt::Record>();
  r->set("all", rt::Value(a));
  r->set("enabled", rt::Value(e));
  r->set("disabled", rt::Value(d));
  return r;
}

bool hasSong(game::FreeplayState* s, const std::string& name) {
  for (const auto& song : s->songs)
    if (song && song->songName == name) return true;
  return false;
}

}  // namespace

TEST(ModListText, LinesInPriorityOrderWithoutUnreadableNames) {
  struct Case {
    std::vector<std::string> all, disabled;
    std::string text;
  };
  const Case cases[] = {
      {{"A", "B", "C"}, {"B"}, "A|1\nB|0\nC|1"},
      {{"C", "A", "B"}, {}, "C|1\nA|1\nB|1"},
      {{"", "  ", "x"}, {"x"}, "x|0"},
      // A "|" or a line break would make another line, or another flag.
      {{"a|0", "b\nc|1", "d\re", "ok"}, {}, "ok|1"},
      {{" spaced "}, {}, " spaced |1"},
      {{}, {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ModsMenuState::listText(listRecord(c.all, c.disabled)), c.text);
}

TEST_F(ModsMenuTest, TheListFileIsWrittenOnlyWhenItChangesAndAFailedWriteIsReported) {
  put("mods/alpha/pack.json", R"({"name": "Alpha"})");
  put("modsList.txt", "alpha|1");
  auto menu = rt::make<ModsMenuState>();
  menu->modsList = listRecord({"alpha"}, {});
  const auto before = fs::last_write_time("modsList.txt");
  fs::last_write_time("modsList.txt", before - std::chrono::hours(1));
  EXPECT_TRUE(menu->saveTxt());
  EXPECT_EQ(fs::last_write_time("modsList.txt"), before - std::chrono::hours(1));  // unchanged: not rewritten
  menu->modsList = listRecord({"alpha"}, {"alpha"});
  EXPECT_TRUE(menu->saveTxt());
  EXPECT_EQ(listFile(), "alpha|0");

  // A folder in the file's place cannot be replaced: reported, not claimed.
  fs::remove("modsList.txt");
  fs::create_directory("modsList.txt");
  menutest::TraceLines traces;
  EXPECT_FALSE(menu->saveTxt());
  EXPECT_TRUE(traces.has("Mods - Could not save modsList.txt"));  // in the window's alert too
}

TEST_F(ModsMenuTest, KeysDisableOneModMoveAnotherToTheTopAndARestartDropsTheDisabledWeek) {
  copyDemoMod();
  put("mods/alpha/pack.json", R"({"name": "Alpha", "color": [40, 160, 90]})");
  put("mods/beta/pack.json", R"({"name": "Beta", "restart": true})");
  put("modsList.txt", "alpha|1\nlanternlab|1\nbeta|1");
  ModsMenuState* m = open();
  if (!hasWindow()) GTEST_SKIP() << "no display";
  ASSERT_TRUE(m);
  ASSERT_EQ(order(m), (std::vector<std::string>{"alpha", "lanternlab", "beta"}));
  EXPECT_TRUE(m->buttonDisableAll->visible);
  EXPECT_FALSE(m->buttonEnableAll->visible);

  tap(PxKey::DOWN);  // lanternlab
  tap(PxKey::RIGHT);  // focus on the first image button
  EXPECT_FALSE(m->hoveringOnMods);
  for (int i = 0; i < 4; ++i) tap(PxKey::RIGHT);  // the toggle button
  EXPECT_EQ(m->curSelectedButton, 4);
  tap(PxKey::ENTER);
  EXPECT_EQ(m->modsList->get("disabled").toString(), "[lanternlab]");
  auto* lab = dynamic_cast<ModItem*>(m->modsGroup->get_members()[1].get());
  EXPECT_EQ(uint32_t(lab->icon->color), 0xFFFF6666u);
  EXPECT_TRUE(m->buttonEnableAll->visible);  // one mod is off
  EXPECT_FALSE(m->waitingToRestart);          // the demo mod does not ask for it

  tap(PxKey::ESCAPE);  // back to the list
  EXPECT_TRUE(m->hoveringOnMods);
  tap(PxKey::DOWN);  // beta
  EXPECT_EQ(m->curSelectedMod, 2);
  tap(PxKey::RIGHT);
  tap(PxKey::ENTER);  // to the top
  EXPECT_EQ(order(m), (std::vector<std::string>{"beta", "alpha", "lanternlab"}));
  EXPECT_EQ(m->curSelectedMod, 0);
  EXPECT_TRUE(m->waitingToRestart);
  EXPECT_EQ(listFile(), "alpha|1\nlanternlab|1\nbeta|1");  // not saved yet

  tap(PxKey::ESCAPE);
  tap(PxKey::ESCAPE);  // leaves: the list is saved, then the game restarts
  EXPECT_EQ(listFile(), "beta|1\nalpha|1\nlanternlab|0");
  run(1.0);
  // The fade, then the game starts again at its first state.
  auto* again = stateAs<ModsMenuState>();
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->waitingToRestart);
  EXPECT_FALSE(game::TitleState::initialized);
  // The restart begins at the first state again; free play then reads the new list.
  pixie::PxG::switchState(pixie::NextState::fromState(rt::make<game::FreeplayState>()));
  auto* free = runUntil<game::FreeplayState>();
  ASSERT_TRUE(free);
  EXPECT_FALSE(hasSong(free, "Spark Test"));

  // And with the mod on again the week is back.
  put("modsList.txt", "beta|1\nalpha|1\nlanternlab|1");
  game::Mods::updatedOnState = false;
  pixie::PxG::switchState(pixie::NextState::fromState(rt::make<game::MainMenuState>()));
  runUntil<game::MainMenuState>();
  pixie::PxG::switchState(pixie::NextState::fromState(rt::make<game::FreeplayState>()));
  free = nullptr;
  for (int i = 0; i < 200 && !(free = stateAs<game::FreeplayState>()); ++i) frame();
  ASSERT_TRUE(free);
  EXPECT_TRUE(hasSong(free, "Spark Test"));
}

TEST_F(ModsMenuTest, ANewModFolderAppearsWithinASecond) {
  ModsMenuState* m = open();
  if (!hasWindow()) GTEST_SKIP() << "no display";
  ASSERT_TRUE(m);
  ASSERT_TRUE(m->noModsTxt);
  EXPECT_FALSE(m->buttonDisableAll->visible);
  EXPECT_FALSE(m->buttonEnableAll->enabled);
  put("mods/fresh/pack.json", R"({"name": "Fresh"})");
  run(1.1);
  m = stateAs<ModsMenuState>();
  ASSERT_TRUE(m);
  EXPECT_FALSE(m->noModsTxt);
  EXPECT_EQ(order(m), std::vector<std::string>{"fresh"});
  EXPECT_EQ(listFile(), "fresh|1");
}

TEST_F(ModsMenuTest, RowsTakeWhatThePackGivesAndDefaultsForTheRest) {
  struct Case {
    const char* folder;
    const char* pack;
    uint32_t color;
    bool restart;
    int32_t fps;
    const char* name;
  };
  const Case cases[] = {
      {"only-name", R"({"name": "Just A Name"})", 0xFF665AFF, false, 10, "Just A Name"},
      {"one-channel", R"({"color": [255]})", 0xFFFF00FF, false, 10, "one-channel"},
      {"clamped", R"({"color": [300, -5, 128], "iconFramerate": 12.9})", 0xFFFF0080, false, 12, "clamped"},
      {"restart-text", R"({"restart": "true"})", 0xFF665AFF, false, 10, "restart-text"},
      {"restart", R"({"restart": true})", 0xFF665AFF, true, 10, "restart"},
      {"broken", "{not json", 0xFF665AFF, false, 10, "broken"},
      // Far past the range: clamped as numbers, not cast into whatever.
      {"far", R"({"color": [10000000000, -10000000000, 99999999999999999999], "iconFramerate": 1000000000000})", 0xFFFF00FF, false, INT32_MAX, "far"},
      {"far-down", R"({"color": [-99999999999999999999, 99999999999999999999, -3000000000], "iconFramerate": -1000000000000})",
       0xFF00FF00, false, INT32_MIN, "far-down"},
  };
  for (const Case& c : cases) put(std::string("mods/") + c.folder + "/pack.json", c.pack);
  put("mods/restart/data/settings.json", R"({"save": "not a list"})");
  put("mods/broken/data/settings.json", "[{save: 'x', type: 'int'");
  put("mods/clamped/data/settings.json", "[{save: 'speed', type: 'int', value: 2}]");
  ModsMenuState* m = open();
  if (!hasWindow()) GTEST_SKIP() << "no display";
  ASSERT_TRUE(m);
  for (const Case& c : cases) {
    auto row = rt::make<ModItem>(c.folder);
    EXPECT_EQ(uint32_t(row->bgColor), c.color) << c.folder;
    EXPECT_EQ(row->mustRestart, c.restart) << c.folder;
    EXPECT_EQ(row->iconFps, c.fps) << c.folder;
    EXPECT_EQ(row->name, c.name) << c.folder;
    EXPECT_EQ(row->totalFrames, 0) << c.folder;  // no pack.png: the unknown-mod picture
  }
  EXPECT_FALSE(rt::make<ModItem>("restart")->settings);  // an object, not a list
  {
    // Alerted and left out. The title names the first listed mod, whichever
    // row is broken, so the message names the file: the player sees which
    // mod to mend.
    menutest::TraceLines traces;
    EXPECT_FALSE(rt::make<ModItem>("broken")->settings);
    EXPECT_TRUE(traces.has("An error occurred: mods/broken/data/settings.json on line 1"));
  }
  auto clamped = rt::make<ModItem>("clamped");
  ASSERT_TRUE(clamped->settings);
  EXPECT_EQ(clamped->settings->items.size(), 1u);

  // The demo mod's 150-pixel frames animate.
  copyDemoMod();
  auto lab = rt::make<ModItem>("lanternlab");
  EXPECT_GT(lab->totalFrames, 0);
  EXPECT_EQ(lab->name, "Lantern Lab");
  EXPECT_EQ(uint32_t(lab->bgColor), 0xFFFFB347u);
}

TEST_F(ModsMenuTest, APackNameAndDescriptionOfMegabytesAreCutToWhatThePanelsShow) {
  std::string longName, longDesc;
  for (int i = 0; i < 20000; ++i) longName += "\u00e9";  // two bytes each: cut between characters
  for (int i = 0; i < 100000; ++i) longDesc += "word ";
  const std::string fits(ModItem::kLongestName, 'n');
  put("mods/long/pack.json", "{\"name\": \"" + longName + "\", \"description\": \"" + longDesc + "\"}");
  put("mods/fits/pack.json", "{\"name\": \"" + fits + "\", \"description\": \"Short.\"}");
  put("modsList.txt", "fits|1\nlong|1");
  menutest::TraceLines traces;
  ModsMenuState* m = open();
  if (!hasWindow()) GTEST_SKIP() << "no display";
  ASSERT_TRUE(m);
  auto* row = dynamic_cast<ModItem*>(m->modsGroup->get_members()[1].get());
  ASSERT_TRUE(row);
  EXPECT_EQ(row->name, longName.substr(0, 2 * ModItem::kLongestName));
  EXPECT_EQ(row->desc, longDesc.substr(0, ModItem::kLongestDescription));
  EXPECT_TRUE(traces.has("The name in mods/long/pack.json is cut to its first 128 characters"));
  EXPECT_TRUE(traces.has("The description in mods/long/pack.json is cut to its first 2048 characters"));
  auto* whole = dynamic_cast<ModItem*>(m->modsGroup->get_members()[0].get());
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->name, fits);  // at the limit: whole, and not said
  EXPECT_FALSE(traces.has("mods/fits/pack.json is cut"));
  tap(PxKey::DOWN);
  ASSERT_EQ(m->curSelectedMod, 1);
  EXPECT_EQ(m->modDesc->text, row->desc);
}

TEST_F(ModsMenuTest, ButtonsThatRestoreTheirColourShowTheFocusedLookWhenItIsShown) {
  put("mods/on/pack.json", R"({"name": "On"})");
  put("mods/off/pack.json", R"({"name": "Off"})");
  put("modsList.txt", "on|1\noff|0");
  ModsMenuState* m = open();
  if (!hasWindow()) GTEST_SKIP() << "no display";
  ASSERT_TRUE(m);
  ASSERT_EQ(m->buttons.size(), 5u);
  // The focused look is shown for a mouse under a button just enabled while
  // its focus flag is still false (the button's own update does so): white,
  // like every focused button; the colour of its own comes back as it goes.
  struct Case {
    game::MenuButton* button;
    uint32_t own;
  };
  const Case cases[] = {{m->buttonEnableAll.get(), 0xFF008000u},
                        {m->buttonDisableAll.get(), 0xFFFF6666u},
                        {m->buttons[4].get(), 0xFF008000u}};  // the selected mod is on
  for (const Case& c : cases) {
    ASSERT_FALSE(c.button->onFocus);
    c.button->setButtonVisibility(true);
    EXPECT_EQ(uint32_t(c.button->bg->color), 0xFFFFFFFFu) << c.own;
    c.button->setButtonVisibility(false);
    EXPECT_EQ(uint32_t(c.button->bg->color), c.own);
  }
}

TEST_F(ModsMenuTest, AnIconSmallerThanOneCellNeverShowsTheModSelectedBefore) {
  copyDemoMod();
  keel::Image tiny(40, 40);
  std::fill(tiny.pixels.begin(), tiny.pixels.end(), 0xFFFF0000u);
  const std::vector<uint8_t> png = tiny.encodePNG();
  put("mods/tiny/pack.png", std::string(png.begin(), png.end()));
  put("modsList.txt", "lanternlab|1\ntiny|1");
  ModsMenuState* m = open();
  if (!hasWindow()) GTEST_SKIP() << "no display";
  ASSERT_TRUE(m);
  ASSERT_TRUE(m->icon->frame);  // the lantern
  tap(PxKey::DOWN);
  ASSERT_EQ(m->curSelectedMod, 1);
  // No 150-pixel cell: the title panel shows the placeholder the row shows,
  // not the lantern still in its frame.
  ASSERT_TRUE(m->icon->frame);
  EXPECT_NE(m->icon->graphic, dynamic_cast<game::ModItem*>(m->modsGroup->get_members()[0].get())->icon->graphic);
}

TEST_F(ModsMenuTest, AcceptReachesDisabledButtonsWhoseActionsFindNothingToDo) {
  put("mods/solo/pack.json", R"({"name": "Solo"})");
  put("modsList.txt", "solo|1");
  ModsMenuState* m = open();
  if (!hasWindow()) GTEST_SKIP() << "no display";
  ASSERT_TRUE(m);
  ASSERT_EQ(m->buttons.size(), 5u);
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(m->buttons[size_t(k)]->enabled) << k;  // one mod: nothing to move
  EXPECT_FALSE(m->settingsButton->enabled);
  EXPECT_TRUE(m->buttons[4]->enabled);
  menutest::TraceLines traces;
  tap(PxKey::RIGHT);
  tap(PxKey::ENTER);  // the disabled move-to-top button: the move's trace line, the one mod stays
  EXPECT_TRUE(traces.has("Moved mod solo to position 0"));
  EXPECT_EQ(m->modsList->get("all").toString(), "[solo]");
  tap(PxKey::RIGHT);
  tap(PxKey::RIGHT);
  tap(PxKey::RIGHT);
  tap(PxKey::ENTER);  // the disabled settings button: no page
  EXPECT_FALSE(m->subState);
  tap(PxKey::RIGHT);
  tap(PxKey::ENTER);  // toggle: enabled
  EXPECT_EQ(m->modsList->get("disabled").toString(), "[solo]");
}

TEST_F(ModsMenuTest, TheSettingsPageKeepsEachModsValuesInTheSaveAndScriptsReadThem) {
  put("mods/alpha/data/settings.json",
      "[{save: 'lanterns', name: 'Lanterns', type: 'int', value: 3, min: 0, max: 9},\n"
      " {save: 'glow', type: 'bool'},\n"
      " {save: 'mood', type: 'string', options: ['calm', 'wild'], value: 'wild'},\n"
      " {save: 'shout', type: 'keybind', keyboard: 'Q'}]");
  put("mods/beta/data/settings.json", "[{save: 'lanterns', type: 'int', value: 7}]");
  put("modsList.txt", "alpha|1\nbeta|1");
  ModsMenuState* m = open();
  if (!hasWindow()) GTEST_SKIP() << "no display";
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->settingsButton->enabled);
  tap(PxKey::RIGHT);
  for (int i = 0; i < 3; ++i) tap(PxKey::RIGHT);
  tap(PxKey::ENTER);
  auto* page = dynamic_cast<ModSettingsSubState*>(m->subState.get());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->folder, "alpha");
  EXPECT_EQ(*page->rpcTitle, "Mod Settings (alpha)");
  frames(8);
  tap(PxKey::RIGHT);  // lanterns 3 -> 4
  EXPECT_EQ(page->save->get(rt::Value("lanterns")).toInt(), 4);
  EXPECT_EQ(page->row(1)->description, "No description provided.");
  EXPECT_EQ(page->row(2)->curOption, 1);
  EXPECT_EQ(page->save->get(rt::Value("shout")).get("keyboard").toString(), "Q");
  EXPECT_EQ(page->save->get(rt::Value("shout")).get("gamepad").toString(), "NONE");
  tap(PxKey::ESCAPE);
  frames(2);
  EXPECT_FALSE(m->subState);

  // Written and flushed: a new store bound to the same name reads it back.
  pixie::PxSave reread;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  reread.bind(std::string("mods_") + info->name(), game::ClientPrefs::saveFolder());
  rt::Value stored = reread.data->get("modSettings");
  ASSERT_TRUE(stored.objectAs<rt::StringMap>());
  rt::Value alpha = stored.objectAs<rt::StringMap>()->get(rt::Value("alpha"));
  ASSERT_TRUE(alpha.objectAs<rt::StringMap>());
  EXPECT_EQ(alpha.objectAs<rt::StringMap>()->get(rt::Value("lanterns")).toInt(), 4);
  EXPECT_EQ(alpha.objectAs<rt::StringMap>()->get(rt::Value("glow")).toBool(), false);

  // What a mod's script asks for; the other mod keeps its own value.
  EXPECT_EQ(game::LuaUtils::getModSetting("lanterns", "alpha").toInt(), 4);
  EXPECT_EQ(game::LuaUtils::getModSetting("lanterns", "beta").toInt(), 7);
}

TEST_F(ModsMenuTest, NumberRowsOfAModStayNumbersWhateverItsFileAsks) {
  put("mods/alpha/pack.json", "{}");
  put("modsList.txt", "alpha|1");
  ModsMenuState* m = open();
  if (!hasWindow()) GTEST_SKIP() << "no display";
  ASSERT_TRUE(m);
  // A text where a number belongs, a range past 32 bits, more decimals than a double holds.
  rt::Value list = laxjson::LaxJSON::parse(
      "[{save: 'count', type: 'int', value: 'abc'},"
      " {save: 'huge', type: 'int', value: 5, max: 1e12, step: 1e11},"
      " {save: 'speed', type: 'float', value: 1.5, step: 0.1, decimals: 400}]");
  auto page = rt::make<ModSettingsSubState>(rt::Ref<rt::Array>(list.asArray()), "alpha", "Alpha");
  m->openSubState(page);
  frames(8);
  for (int i = 0; i < 3; ++i) {
    tap(PxKey::RIGHT);
    tap(PxKey::DOWN);
  }
  EXPECT_EQ(page->save->get(rt::Value("count")).toInt(), 0);
  EXPECT_TRUE(page->save->get(rt::Value("huge")).isInt());
  EXPECT_DOUBLE_EQ(page->save->get(rt::Value("speed")).toFloat(), 1.6);
  tap(PxKey::ESCAPE);
}

TEST_F(ModsMenuTest, ASettingsFileEntryThatCannotBeBuiltClosesThePageKeepingWhatWasGathered) {
  put("mods/alpha/pack.json", "{}");
  put("modsList.txt", "alpha|1");
  ModsMenuState* m = open();
  if (!hasWindow()) GTEST_SKIP() << "no display";
  ASSERT_TRUE(m);
  rt::Value list = laxjson::LaxJSON::parse("[{save: 'first', type: 'int', value: 5}, null, {save: 'never'}]");
  menutest::TraceLines traces;
  m->openSubState(rt::make<ModSettingsSubState>(rt::Ref<rt::Array>(list.asArray()), "alpha", "Alpha"));
  frames(2);
  EXPECT_FALSE(m->subState);
  EXPECT_TRUE(traces.has("Mod name: alpha - An error occurred: "));
  rt::Value alpha = pixie::PxG::save->data->get("modSettings").objectAs<rt::StringMap>()->get(rt::Value("alpha"));
  ASSERT_TRUE(alpha.objectAs<rt::StringMap>());
  EXPECT_EQ(alpha.objectAs<rt::StringMap>()->get(rt::Value("first")).toInt(), 5);
  EXPECT_FALSE(alpha.objectAs<rt::StringMap>()->exists(rt::Value("never")));
}

// Each setting is a row built when the page opens and moved every frame: a
// file of twenty thousand held the game for seconds. The page shows the
// first ones and says so.
TEST_F(ModsMenuTest, ASettingsFileOfThousandsGivesThePageItsFirstRowsAndSaysSo) {
  put("mods/alpha/pack.json", "{}");
  put("modsList.txt", "alpha|1");
  ModsMenuState* m = open();
  if (!hasWindow()) GTEST_SKIP() << "no display";
  ASSERT_TRUE(m);
  auto list = rt::make<rt::Array>();
  for (size_t i = 0; i < ModSettingsSubState::kMostSettings + 500; ++i)
    list->push(rt::Value(rt::record({{"save", rt::Value("k" + std::to_string(i))}, {"type", rt::Value("int")}})));
  menutest::TraceLines traces;
  auto page = rt::make<ModSettingsSubState>(list, "alpha", "Alpha");
  EXPECT_EQ(size_t(page->rowCount()), ModSettingsSubState::kMostSettings);
  EXPECT_TRUE(traces.has("The settings of the mod alpha give their first 1000 rows: the rest is left off"));
  m->openSubState(page);
  frames(8);
  tap(PxKey::UP);  // wraps to the last row shown
  tap(PxKey::RIGHT);
  EXPECT_EQ(page->save->get(rt::Value("k999")).toInt(), 1);
  EXPECT_FALSE(page->save->exists(rt::Value("k1000")));
  tap(PxKey::ESCAPE);
}

// The list is saved when the menu is left; while the screen fades out
// before the restart the menu takes no more changes, which would never
// reach the file the restarted game reads.
TEST_F(ModsMenuTest, OnceLeftForARestartTheFadingMenuTakesNoMoreChanges) {
  put("mods/alpha/pack.json", R"({"name": "Alpha"})");
  put("mods/beta/pack.json", R"({"name": "Beta", "restart": true})");
  put("modsList.txt", "alpha|1\nbeta|1");
  ModsMenuState* m = open();
  if (!hasWindow()) GTEST_SKIP() << "no display";
  ASSERT_TRUE(m);
  tap(PxKey::DOWN);  // beta
  for (int i = 0; i < 5; ++i) tap(PxKey::RIGHT);  // the toggle button
  tap(PxKey::ENTER);
  ASSERT_TRUE(m->waitingToRestart);
  tap(PxKey::ESCAPE);  // back to the list
  tap(PxKey::ESCAPE);  // leaves
  EXPECT_EQ(listFile(), "alpha|1\nbeta|0");
  // Within the half second of the fade: the toggle again, and a Reload.
  for (int i = 0; i < 5; ++i) tap(PxKey::RIGHT);
  tap(PxKey::ENTER);
  EXPECT_EQ(m->modsList->get("disabled").toString(), "[beta]");
  EXPECT_TRUE(m->hoveringOnMods);
  run(1.0);
  auto* again = stateAs<ModsMenuState>();
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->waitingToRestart);
  EXPECT_EQ(listFile(), "alpha|1\nbeta|0");
}

TEST_F(ModsMenuTest, ASettingsPageWhoseSaveCannotBeWrittenSaysSoOnLeaving) {
  put("mods/alpha/pack.json", "{}");
  put("modsList.txt", "alpha|1");
  ModsMenuState* m = open();
  if (!hasWindow()) GTEST_SKIP() << "no display";
  ASSERT_TRUE(m);
  rt::Value list = laxjson::LaxJSON::parse("[{save: 'count', type: 'int', value: 5}]");
  m->openSubState(rt::make<ModSettingsSubState>(rt::Ref<rt::Array>(list.asArray()), "alpha", "Alpha"));
  frames(8);
  // The save file cannot be replaced: a folder stands in its place.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string file =
      pixie::PxSharedObject::getPath(game::ClientPrefs::saveFolder(), std::string("mods_") + info->name());
  fs::remove_all(file);
  fs::create_directories(file + "/blocked");
  menutest::TraceLines traces;
  tap(PxKey::ESCAPE);
  EXPECT_FALSE(m->subState);
  EXPECT_TRUE(traces.has(std::string("Mod name: alpha - ") + ModSettingsSubState::SAVE_FAILED));
  fs::remove_all(file);
}
