// Lua scripts in a real song: the demo mod's song on the generated lantern
// street, with the stage's script and the song's script run by the Lua host
// the play state was given. The scenery and sprites they make sit in the
// play state's tag map and draw order and show in a frame read back from the
// window (saved as /tmp/luasong-<pid>*.png for a person to look at); scripts
// of one song share variables; a script error shows and the song goes on.
#include "tests/game/luasong/LuaSongFixture.h"
#include "laxjson/LaxJSON.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "source/options/ModSettingsSubState.h"

using game::PlayState;
using game::ScriptHost;
using rt::Value;
using namespace luasongtest;

namespace {

TEST_F(LuaSong, StageAndSongScriptsBuildTheSceneThatAFrameShows) {
  startSparkTest();
  PlayState& ps = play();
  ASSERT_EQ(ps.scripts.luaArray->size(), 2u);

  // The stage script's scenery behind the characters, its lamp in front; the song's sign.
  const char* behind[] = {"lrSky", "lrFar", "lrMid", "lrHouses", "lrStreet", "lrLanterns"};
  ptrdiff_t characters = order(ps.dadGroup.get());
  ASSERT_GE(characters, 0);
  ptrdiff_t last = -1;
  for (const char* tag : behind) {
    pixie::PxSprite* s = tagged(tag);
    ASSERT_NE(s, nullptr) << tag;
    ASSERT_TRUE(s->graphic) << tag;
    EXPECT_GT(order(s), last) << tag;
    EXPECT_LT(order(s), characters) << tag;
    last = order(s);
  }
  pixie::PxSprite* lamp = tagged("lrLamp");
  ASSERT_NE(lamp, nullptr);
  EXPECT_GT(order(lamp), order(ps.daruverodGroup.get()));
  EXPECT_DOUBLE_EQ(lamp->scrollFactor->x, 1.25);
  pixie::PxSprite* sign = tagged("labSign");
  ASSERT_NE(sign, nullptr);
  EXPECT_GE(order(sign), 0);
  EXPECT_EQ(tagged("lrLanterns")->animation->get_name(), "sway");

  // The song runs on; a frame of it on the window, then the same frame
  // without the song's sign, then without the stage's scenery too.
  frames(30);
  rt::Ref<keel::Image> full = shot("");
  sign->set_visible(false);
  rt::Ref<keel::Image> noSign = shot("-nosign");
  for (const char* tag : behind) tagged(tag)->set_visible(false);
  rt::Ref<keel::Image> bare = shot("-bare");
  ASSERT_TRUE(full && noSign && bare);
  EXPECT_GT(differing(*full, *noSign), 2000);
  // The sky and roofs fill the top rows; without them only the clear colour is left there.
  EXPECT_GT(differing(*noSign, *bare, 40), full->width * 30);
  EXPECT_EQ(differing(*bare, *bare), 0);
}

TEST_F(LuaSong, ScriptsOfOneSongShareVariablesAndAnErrorLetsTheSongGoOn) {
  put("mods/scripts/first.lua",
      "function onCreatePost()\n"
      "  setVar('stageBy', getVar('lanternrowBuilt'))\n"
      "  setGlobalFromScript('mods/scripts/second.lua', 'fromFirst', 41)\n"
      "end\n");
  put("mods/scripts/second.lua",
      "luaDebugMode = true\n"
      "fromFirst = 0\n"
      "local frames = 0\n"
      "function onUpdatePost()\n"
      "  frames = frames + 1\n"
      "  setVar('seenBySecond', fromFirst + 1)\n"
      "  setVar('framesOfSecond', frames)\n"
      "  if frames == 5 then error('frame went wrong') end\n"
      "end\n");
  startSparkTest();
  frames(2);
  EXPECT_EQ(play().variables->get(Value("lanternrowBuilt")).toString(), "lua");
  EXPECT_EQ(play().variables->get(Value("stageBy")).toString(), "lua");
  EXPECT_EQ(play().variables->get(Value("seenBySecond")).toInt(), 42);

  // The failing call shows its line with the script's position; the script
  // and the song go on.
  ASSERT_TRUE(until([&] { return shownLine("frame went wrong"); }, 20));
  EXPECT_TRUE(shownLine("ERROR (onUpdatePost): mods/scripts/second.lua:8:"));
  size_t running = play().scripts.luaArray->size();
  int before = play().variables->get(Value("framesOfSecond")).toInt();
  frames(10);
  EXPECT_EQ(play().scripts.luaArray->size(), running);
  EXPECT_EQ(play().variables->get(Value("framesOfSecond")).toInt(), before + 10);
  EXPECT_NE(PlayState::instance, nullptr);
}

}  // namespace

TEST_F(LuaSong, AScriptThatPrintsThousandsOfLinesAtOnceKeepsRunning) {
  // Every line pushed off the bottom lived on, with its picture, until the
  // next frame: some thousand lines in one call took the mod's memory and
  // the script was stopped.
  put("mods/lanternlab/scripts/chatty.lua",
      "function onCreatePost() for i = 1, 3000 do debugPrint('line ' .. i) end end\n"
      "function onUpdate() setVar('chattyRuns', true) end");
  startSparkTest();
  frames(2);
  EXPECT_TRUE(shownLine("line 3000"));
  EXPECT_FALSE(saidLine("was stopped")) << said();
  EXPECT_EQ(play().variables->get(Value("chattyRuns")), Value(true));
  // The lines that fit on the screen, and no more, are kept.
  EXPECT_LT(play().luaDebugGroup->members.size(), size_t(80));
  for (const auto& m : play().luaDebugGroup->members) {
    auto* t = m ? m->as<pixie::PxText>() : nullptr;
    if (t && t->alive) {
      EXPECT_LT(t->y, pixie::PxG::height);
    }
  }
}

TEST_F(LuaSong, ASettingChangedOnTheModsPageIsWhatTheModsScriptReadsInTheSong) {
  put("mods/lanternlab/data/settings.json", "[{save: 'lanterns', name: 'Lanterns', type: 'int', value: 3, max: 9}]");
  put("mods/lanternlab/data/spark-test/setting.lua",
      "function onUpdatePost() setVar('lanterns', getModSetting('lanterns')) end\n");
  startSparkTest();
  pixie::PxG::save = rt::make<pixie::PxSave>();
  pixie::PxG::save->bind("luasong_modsetting", game::ClientPrefs::saveFolder());
  pixie::PxG::save->erase();
  frames(2);
  EXPECT_EQ(play().variables->get(Value("lanterns")).toInt(), 3);  // the file's default

  rt::Value list = laxjson::LaxJSON::parse(rt::File::getContent("mods/lanternlab/data/settings.json"));
  // Opened as a menu opens it: the screen below waits.
  const bool persistent = play().persistentUpdate;
  play().persistentUpdate = false;
  play().openSubState(rt::make<game::ModSettingsSubState>(rt::Ref<rt::Array>(list.asArray()), "lanternlab", "Lantern Lab"));
  frames(8);
  for (int32_t key : {int32_t(pixie::PxKey::RIGHT), int32_t(pixie::PxKey::RIGHT), int32_t(pixie::PxKey::ESCAPE)}) {
    pixie::PxG::keys->updateKeyStates(key, true);
    frame();
    pixie::PxG::keys->updateKeyStates(key, false);
    frame();
  }
  ASSERT_TRUE(until([this] { return !play().subState; }, 30));
  play().persistentUpdate = persistent;
  frames(3);
  EXPECT_EQ(play().variables->get(Value("lanterns")).toInt(), 5);
}
