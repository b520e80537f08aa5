// Lua scripts in a real song: the demo mod's song on the generated lantern
// street, with the stage's script and the song's script run by the Lua host
// the play state was given. The scenery and sprites they make sit in the
// play state's tag map and draw order and show in a frame read back from the
// window (saved as /tmp/luasong-<pid>*.png for a person to look at); scripts
// of one song share variables; a script error shows and the song goes on.
#include <unistd.h>

#include <algorithm>
#include <string>

#include "keel/Image.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
#include "prism/display/Stage.h"
#include "runtime/ds/Map.h"
#include "source/GameClasses.h"
#include "source/kelvolua/BravioLua.h"
#include "pixie/text/PxText.h"
#include "tests/game/playsong/PlayFixture.h"

using game::PlayState;
using game::ScriptHost;
using rt::Value;
using namespace playtest;

namespace {

class LuaSong : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    if (IsSkipped()) return;
    if (!fs::exists(fs::path(PX_GAME_DIR) / "mods/lanternlab/data/spark-test/script.lua"))
      GTEST_SKIP() << "no generated demo mod";
    // A copy: the script sandbox refuses files reached through links that lead out.
    fs::copy(fs::path(PX_GAME_DIR) / "mods/lanternlab", root / "mods/lanternlab", fs::copy_options::recursive);
    game::Mods::currentModDirectory = "lanternlab";
    // Every game class by name, as at start-up (the script message line among them).
    game::GameClasses::registerAll();
    game::BravioLua::registerHost();
  }
  void TearDown() override {
    PlayTest::TearDown();
    ScriptHost::registerFactory(ScriptHost::Language::Lua, nullptr);
    game::BravioLua::lastCalledScript = nullptr;
  }
  void startSparkTest() { start(game::Song::loadFromJson("spark-test", "spark-test")); }

  pixie::PxSprite* tagged(const std::string& tag) {
    return play().modchartSprites->get(Value(tag)).objectAs<pixie::PxSprite>();
  }
  // The sprite's place in the play state's draw order, -1 when not drawn there.
  ptrdiff_t order(const pixie::PxBasic* b) {
    auto& m = play().members;
    auto it = std::find_if(m.begin(), m.end(), [b](const rt::Ref<pixie::PxBasic>& x) { return x.get() == b; });
    return it == m.end() ? -1 : it - m.begin();
  }
  // A frame drawn and read back from the window, saved as /tmp/luasong-<pid><suffix>.png.
  rt::Ref<keel::Image> shot(const std::string& suffix) {
    prism::Lib::application()->runFrames(1);
    rt::Ref<keel::Image> img = prism::Lib::stage()->capture();
    if (img) img->savePNG("/tmp/luasong-" + std::to_string(::getpid()) + suffix + ".png");
    return img;
  }
  // Pixels of two frames of one size that differ; in the top `rows` only when given.
  static int differing(const keel::Image& a, const keel::Image& b, int rows = 0) {
    int n = 0;
    size_t end = rows > 0 ? size_t(rows) * size_t(a.width) : a.pixels.size();
    for (size_t i = 0; i < end && i < b.pixels.size(); ++i) n += (a.pixels[i] & 0xFFFFFF) != (b.pixels[i] & 0xFFFFFF);
    return n;
  }
  // Whether a script message line on the play screen holds the text.
  bool shownLine(const std::string& part) {
    for (const auto& m : play().luaDebugGroup->members)
      if (auto* t = m ? m->as<pixie::PxText>() : nullptr; t && t->alive && t->text.find(part) != std::string::npos)
        return true;
    return false;
  }
};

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
      "function onUpdatePost() setVar('seenBySecond', fromFirst + 1) end\n"
      "function onBeatHit() error('beat went wrong') end\n");
  startSparkTest();
  frames(2);
  EXPECT_EQ(play().variables->get(Value("lanternrowBuilt")).toString(), "lua");
  EXPECT_EQ(play().variables->get(Value("stageBy")).toString(), "lua");
  EXPECT_EQ(play().variables->get(Value("seenBySecond")).toInt(), 42);

  ASSERT_TRUE(until([&] { return shownLine("beat went wrong"); }, 600));
  EXPECT_TRUE(shownLine("second.lua:4"));
  size_t running = play().scripts.luaArray->size();
  frames(30);
  EXPECT_EQ(play().scripts.luaArray->size(), running);
  EXPECT_NE(PlayState::instance, nullptr);
}

}  // namespace
