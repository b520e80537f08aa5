// TideScript files in a running play state, through the game's own
// TideScript host: the generated stage's and demo song's scripts build
// their sprites (read back from a frame), a broken or endless script is
// reported with its position and the song goes on, and a Lua script and a
// TideScript call each other.
#include <cstdlib>

#include "PlayFixture.h"
#include "keel/Image.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/group/PxTypedGroup.h"
#include "prism/display/Stage.h"
#include "source/GameClasses.h"
#include "source/kelvolua/BravioLua.h"
#include "source/kelvolua/CustomSubstate.h"
#include "source/kelvolua/DebugLuaText.h"
#include "source/backend/ScriptHost.h"
#include "source/kelvolua/TideScriptHost.h"
#include "tidekit/VUzirud.h"

namespace {

using game::PlayState;
using game::ScriptHost;
using playtest::PlayTest;

class TideScripts : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    if (IsSkipped()) return;
    game::GameClasses::registerAll();  // scripts name the game's classes
    game::TideScriptHost::install();
  }
  void TearDown() override {
    ScriptHost::registerFactory(ScriptHost::Language::TideScript, nullptr);
    tidekit::VUzirud::runSeconds = 5;
    PlayTest::TearDown();
    game::CustomSubstate::instance = nullptr;
    game::CustomSubstate::name = "unnamed";
  }
  // The texts of the on-screen script messages.
  std::vector<std::string> debugLines() {
    std::vector<std::string> out;
    if (!play().luaDebugGroup) return out;
    for (const auto& m : play().luaDebugGroup->members)
      if (auto* t = m ? m->as<game::DebugLuaText>() : nullptr) out.push_back(t->text);
    return out;
  }
  bool shown(const std::string& part) {
    for (const std::string& l : debugLines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // Sprites of the play state whose graphic came from a file with that part in its name.
  int spritesOf(const std::string& part) {
    int n = 0;
    for (const auto& m : play().members)
      if (auto* s = m ? m->as<pixie::PxSprite>() : nullptr; s && s->graphic && s->graphic->key && s->graphic->key->find(part) != std::string::npos)
        ++n;
    return n;
  }
  rt::Ref<keel::Image> shot(const char* name) {
    prism::Stage* stage = prism::Lib::stage();
    if (!stage) return nullptr;
    rt::Ref<keel::Image> img = stage->capture();
    if (img) img->savePNG(std::string("/tmp/tidehost-") + name + ".png");
    return img;
  }
  static double meanBrightness(const keel::Image& img, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1 && y < img.height; ++y)
      for (int x = x0; x < x1 && x < img.width; ++x, ++n) {
        uint32_t p = img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
        sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
      }
    return n ? sum / n / 3 : 0;
  }
};

TEST_F(TideScripts, TheStageScriptBuildsTheLanternStreet) {
  start(chart(R"({"mustHitSection": true, "sectionNotes": []})"));
  frames(3);
  // No Lua host runs in this program, so the TideScript twin built the street.
  EXPECT_EQ(play().variables->get(rt::Value("lanternrowBuilt")), rt::Value("tide"));
  for (const char* part : {"lanternrow/sky", "lanternrow/farRoofs", "lanternrow/street", "lanternrow/lamp"})
    EXPECT_EQ(spritesOf(part), 1) << part;
  EXPECT_EQ(spritesOf("lanternrow/lanterns"), 1) << "the swaying lanterns";
  rt::Ref<keel::Image> img = shot("lanternrow");
  ASSERT_TRUE(img);
  // The night sky with its warm windows is drawn, not an empty black frame.
  EXPECT_GT(meanBrightness(*img, 0, 0, img->width, img->height), 12.0);
}

TEST_F(TideScripts, TheDemoSongScriptFloatsItsLantern) {
  const std::string mod = std::string(PX_GAME_DIR) + "/mods/lanternlab/";
  if (!std::filesystem::exists(mod + "data/spark-test/script.tide")) GTEST_SKIP() << "no demo mod";
  put("mods/data/test-tune/script.tide", rt::File::getContent(mod + "data/spark-test/script.tide"));
  std::filesystem::create_directories("mods/images");
  std::filesystem::copy_file(mod + "images/labLantern.png", "mods/images/labLantern.png");
  start(chart(R"({"mustHitSection": true, "sectionNotes": [[2000, 0, 0], [2500, 5, 0]]})"));
  frames(2);
  ASSERT_EQ(spritesOf("labLantern"), 1) << "the lantern sits behind the opponent";
  pixie::PxSprite* lantern = nullptr;
  for (const auto& m : play().members)
    if (auto* s = m ? m->as<pixie::PxSprite>() : nullptr; s && s->graphic && s->graphic->key && s->graphic->key->find("labLantern") != std::string::npos)
      lantern = s;
  const double y0 = lantern->y;
  frames(30);
  EXPECT_LT(lantern->y, y0) << "the tween floats it up";
  ASSERT_TRUE(shot("lanternlab"));
}

TEST_F(TideScripts, BrokenAndEndlessScriptsAreReportedAndTheSongGoesOn) {
  tidekit::VUzirud::runSeconds = 0.2;
  put("mods/data/test-tune/broken.tide", "var a = 1;\nfunction onCreate() {\n  var b = (a + ;\n}\n");
  put("mods/data/test-tune/endless.tide", "function onCreatePost() { while (true) {} }\n");
  put("mods/data/test-tune/deep.tide", "function down(n) { return down(n + 1); }\nfunction onSongStart() { down(0); }\n");
  start(chart(R"({"mustHitSection": true, "sectionNotes": []})"));
  frames(2);
  EXPECT_TRUE(shown("ERROR ON LOADING: mods/data/test-tune/broken.tide:3:")) << ::testing::PrintToString(debugLines());
  EXPECT_TRUE(shown("Script run limit reached")) << ::testing::PrintToString(debugLines());
  ASSERT_TRUE(until([&] { return shown("Stack overflow"); }, 400)) << ::testing::PrintToString(debugLines());
  const double before = game::Conductor::songPosition;
  frames(10);
  EXPECT_GT(game::Conductor::songPosition, before) << "the song goes on";
}

// Failures the runtime raises (no interpreter record) name the file and the
// line too; a timer that outlives its failed script, or whose function
// fails, leaves the song going on with the failure shown.
TEST_F(TideScripts, RuntimeFailuresAndTimersOfFailedScriptsAreReportedAndTheSongGoesOn) {
  put("mods/data/test-tune/nomethod.tide", "var a = [3, 1];\na.sort(function(x, y) return x - y);\n");
  put("mods/data/test-tune/nofield.tide", "function onCreatePost() {\n  var s = new PxSprite(0, 0);\n  s.wobble = 3;\n}\n");
  put("mods/data/test-tune/orphan.tide",
      "function onCreate() {\n  new PxTimer().start(0.05, function(t) { setVar('orphanRan', true); }, 3);\n  var n = null; n.x = 1;\n}\n");
  put("mods/data/test-tune/failing.tide",
      "function onCreate() {\n  new PxTimer().start(0.05, function(t) {\n    var n = null; n.x = 1; });\n}\n");
  start(chart(R"({"mustHitSection": true, "sectionNotes": []})"));
  frames(2);
  EXPECT_TRUE(shown("ERROR ON LOADING: mods/data/test-tune/nomethod.tide:2: Null Function Pointer"))
      << ::testing::PrintToString(debugLines());
  EXPECT_TRUE(shown("mods/data/test-tune/nofield.tide:3: pixie.PxSprite has no field wobble"))
      << ::testing::PrintToString(debugLines());
  EXPECT_TRUE(shown("orphan.tide:3:")) << ::testing::PrintToString(debugLines());
  ASSERT_TRUE(until([&] { return shown("failing.tide:3:"); }, 400)) << ::testing::PrintToString(debugLines());
  EXPECT_FALSE(shown("failing.tide: mods/")) << "the file is named once";
  const double before = game::Conductor::songPosition;
  frames(30);
  EXPECT_GT(game::Conductor::songPosition, before) << "the song goes on";
  EXPECT_FALSE(play().variables->exists(rt::Value("orphanRan"))) << "a failed script's timer does nothing";
}

// The preset key queries answer as Lua's do: a flag for a key name, null for any other name.
TEST_F(TideScripts, KeyQueriesGiveAFlagForAKeyName) {
  put("mods/data/test-tune/keys.tide",
      "function onCreatePost() setVar('keys', [keyboardPressed('SPACE'), keyboardJustPressed('A'), "
      "keyboardReleased('F1'), keyboardPressed('space')]);\n");
  start(chart(R"({"mustHitSection": true, "sectionNotes": []})"));
  frames(2);
  EXPECT_EQ(play().variables->get(rt::Value("keys")).toString(), "[false,false,false,null]");
}

TEST_F(TideScripts, ALuaScriptAndATideScriptCallEachOther) {
  start(chart(R"({"mustHitSection": true, "sectionNotes": []})"));
  put("mods/bridge.lua", R"(
function half(x) return x / 2 end
function read(name) if _G[name] == nil then return 'nil' end return _G[name] end
function onCreate()
  twice = runTideCode("function twice(x) { return x * 2; } twice(21);")
  back = runTideCode("function viaLua(x) { return parentLua.call('half', [x]); }", nil, "viaLua", {50})
  again = runTideFunction("twice", {4})
  sprite = runTideCode("new PxSprite(0, 0);")
end
)");
  auto lua = rt::make<game::BravioLua>("mods/bridge.lua");
  ASSERT_FALSE(lua->start()) << "the Lua script loaded";
  lua->invoke("onCreate");
  auto global = [&](const char* name) {
    rt::Value arg(name);
    return lua->invoke("read", rt::Args(&arg, 1));
  };
  EXPECT_EQ(global("twice").toInt(), 42);
  EXPECT_EQ(global("back").toInt(), 25) << "TideScript called back into Lua";
  EXPECT_EQ(global("again").toInt(), 8);
  EXPECT_EQ(global("sprite"), rt::Value("nil")) << "objects do not cross back to Lua";
  lua->stop();
}

}  // namespace

namespace {

TEST_F(TideScripts, AScriptOpensFillsAndClosesItsOwnSubstate) {
  put("mods/data/test-tune/shop.tide", R"(
var seen = [];
function onCreatePost() { CustomSubstate.openCustomSubstate("shop", true); }
function onCustomSubstateCreate(n) { seen.push("create " + n); }
function onCustomSubstateUpdate(n, e) { if (seen.indexOf("update " + n) < 0) seen.push("update " + n); }
function onCustomSubstateDestroy(n) { seen.push("destroy " + n); setVar("seen", seen.join(",")); }
function onResume() { setVar("resumed", true); }
)");
  start(chart(R"({"mustHitSection": true, "sectionNotes": []})"));
  frames(3);
  ASSERT_TRUE(game::CustomSubstate::instance) << "created at the next update";
  EXPECT_TRUE(play().paused);
  EXPECT_EQ(game::CustomSubstate::name, "shop");
  // A tag in the shared map that is no object cannot go in.
  play().variables->set(rt::Value("count"), rt::Value(3));
  EXPECT_THROW(game::CustomSubstate::insertToCustomSubstate("count"), rt::Exception);
  play().variables->set(rt::Value("crowd"), rt::Value(rt::make<pixie::PxTypedGroup>()));  // a group is no engine object
  EXPECT_THROW(game::CustomSubstate::insertToCustomSubstate("crowd"), rt::Exception);
  auto sprite = rt::make<pixie::PxSprite>();
  play().variables->set(rt::Value("coin"), rt::Value(sprite));
  EXPECT_TRUE(game::CustomSubstate::insertToCustomSubstate("coin", 0));
  EXPECT_FALSE(game::CustomSubstate::insertToCustomSubstate("nothing"));
  EXPECT_TRUE(game::CustomSubstate::closeCustomSubstate());
  EXPECT_FALSE(game::CustomSubstate::closeCustomSubstate());
  frames(2);
  EXPECT_EQ(play().variables->get(rt::Value("seen")), rt::Value("create shop,update shop,destroy shop"));
  EXPECT_EQ(play().variables->get(rt::Value("resumed")), rt::Value(true));
  EXPECT_FALSE(play().paused);
  EXPECT_EQ(game::CustomSubstate::name, "unnamed");
}

// A script's mistakes with the engine's core: a group put inside itself and
// given to the play state, an endless collision world, a generator state
// out of its range under a draw that excludes, a substate opened over
// itself and one made its own substate by name, a sprite of the play state
// destroyed and revived. Each is answered, and the song goes on.
TEST_F(TideScripts, CoreMistakesOfAScriptLeaveTheSongGoing) {
  put("mods/data/test-tune/core.tide", R"(
import pixie.PxObject;
import pixie.PxSubState;
import pixie.group.PxTypedGroup;
function onCreatePost() {
  var crowd = new PxTypedGroup();
  crowd.add(new PxSprite(0, 0));
  setVar("inside", crowd.add(crowd) == null);
  add(crowd);
  var pair = new PxTypedGroup();
  pair.add(new PxObject(100, 100, 10, 10));
  pair.add(new PxObject(105, 105, 10, 10));
  PxG.worldBounds.set(0, 0, Math.POSITIVE_INFINITY, Math.POSITIVE_INFINITY);
  setVar("overlap", PxG.overlap(pair));
  PxG.random.internalSeed = 0;
  setVar("draw", PxG.random.int(0, 1, [0]) >= 0);
  var lid = new PxSubState();
  lid.openSubState(lid);
  lid.tryUpdate(0);
  setVar("lid", lid.subState == null);
  lid.subState = lid;
  lid.tryUpdate(0);
  lid.draw();
  lid.subState = null;
  var ghost = new PxSprite(0, 0);
  add(ghost);
  ghost.destroy();
  ghost.revive();
  setVar("ghost", !ghost.exists);
  setVar("done", true);
}
)");
  start(chart(R"({"mustHitSection": true, "sectionNotes": []})"));
  frames(2);
  ASSERT_EQ(play().variables->get(rt::Value("done")), rt::Value(true)) << ::testing::PrintToString(debugLines());
  for (const char* name : {"inside", "overlap", "draw", "lid", "ghost"})
    EXPECT_EQ(play().variables->get(rt::Value(name)), rt::Value(true)) << name;
  const double before = game::Conductor::songPosition;
  frames(10);
  EXPECT_GT(game::Conductor::songPosition, before) << "the song goes on";
}

}  // namespace
