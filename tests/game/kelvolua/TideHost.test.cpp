// The game's TideScript outside a song: the colour class scripts see as
// PxColor, the confined file classes and the class policy, the preset's
// markers and its functions that need a play state, the Lua-made instance
// and the positions in error texts.
#include <cmath>

#include "HostFixture.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "source/GameClasses.h"
#include "source/kelvolua/CustomPxColor.h"
#include "source/kelvolua/TideScript.h"
#include "source/kelvolua/TideScriptHost.h"

namespace {

using game::CustomPxColor;
using game::TideScript;
using hosttest::HostTest;

class TideHost : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    game::GameClasses::registerAll();  // scripts name the game's classes
    game::TideScriptHost::install();
  }
  void TearDown() override {
    for (auto& s : made) s->destroy();
    game::ScriptHost::registerFactory(game::ScriptHost::Language::TideScript, nullptr);
    tidekit::VUzirud::global->clear();
    HostTest::TearDown();
  }
  rt::Ref<TideScript> tide(const std::string& code) {
    auto s = rt::make<TideScript>(rt::Value(), code);
    made.push_back(s);
    return s;
  }
  static std::string error(const TideScript& s) {
    return s.parsingException ? s.parsingException->get_message() : std::string("(none)");
  }
  std::vector<rt::Ref<TideScript>> made;
};

TEST_F(TideHost, TheColourClassPacksChannels) {
  auto u = [](int32_t v) { return uint32_t(v); };
  EXPECT_EQ(u(CustomPxColor::fromRGB(300, -5, 128, std::nullopt)), 0xFFFF0080u);
  EXPECT_EQ(u(CustomPxColor::fromRGB(10, 20, 30, std::nullopt)), 0xFF0A141Eu);
  EXPECT_EQ(u(CustomPxColor::fromRGBFloat(1, 0.5, 0, std::nullopt)), 0xFFFF8000u);
  EXPECT_EQ(u(CustomPxColor::fromRGBFloat(1, 1, 1, 0.0)) >> 24, 0u);
  EXPECT_EQ(u(CustomPxColor::fromCMYK(0, 1, 1, 0, std::nullopt)), 0xFFFF0000u);
  EXPECT_EQ(u(CustomPxColor::fromHSL(120, 1, 0.5, std::nullopt)), 0xFF00FF00u);
  EXPECT_EQ(u(CustomPxColor::fromHSL(360, 1, 0.5, std::nullopt)), 0xFFFF0000u);
  EXPECT_EQ(u(CustomPxColor::fromHSL(-60, 1, 0.5, std::nullopt)), 0xFFFF00FFu) << "a negative hue counts back";
  EXPECT_EQ(CustomPxColor::fromInt(std::nullopt), 0);
  EXPECT_EQ(u(CustomPxColor::fromInt(int32_t(0xFF123456))), 0xFF123456u);
  EXPECT_EQ(CustomPxColor::fromString(std::string("not a colour")), 0);
  EXPECT_EQ(u(CustomPxColor::fromString(std::string("#FF0000"))), 0xFFFF0000u);

  // Scripts see it as PxColor; a new value of a constant reaches every script.
  auto a = tide("PxColor.RED = PxColor.fromRGB(1, 2, 3); PxColor.BLUE;");
  EXPECT_EQ(a->returnValue, rt::Value(int32_t(0xFF0000FF))) << error(*a);
  auto b = tide("PxColor.RED;");
  EXPECT_EQ(b->returnValue, rt::Value(int32_t(0xFF010203)));
  CustomPxColor::RED = int32_t(0xFFFF0000);
}

TEST_F(TideHost, FilesAndClassesFollowTheSandbox) {
  put("mods/notes.txt", "inside");
  put("secret.txt", "outside");
  struct Case {
    const char* code;
    const char* expect;  // the value's text, or a part of the error
  } cases[] = {
      {"File.getContent('mods/notes.txt');", "inside"},
      // Made from text alone, the script has no mod of its own to write to.
      {"File.saveContent('mods/out.txt', 'w');", "script code of no file of its own"},
      {"FileSystem.exists('secret.txt');", "false"},
      {"FileSystem.readDirectory('mods').length > 0;", "true"},
      {"File.getContent('secret.txt');", "access denied"},
      {"File.getContent('mods/../secret.txt');", "access denied"},
      {"File.saveContent('assets/x.txt', 'w');", "access denied"},
      {"Sys.command('true');", "Sys"},
      {"Type.resolveClass('File') == null && Type.resolveClass('FileSystem') == null;", "true"},
      {"Type.resolveClass('pixie.PxSprite') != null;", "true"},
      {"Type.resolveClass('tidescript.Interp') == null && Type.resolveClass('tidescript.Parser') == null;", "true"},
      // Script objects are made by the hosts, never by a script.
      {"new VUzirud('mods/notes.txt').script;", "tidekit.VUzirud cannot be made by a mod's script"},
  };
  for (const Case& c : cases) {
    auto s = tide(c.code);
    std::string got = s->parsingException ? error(*s) : s->returnValue.toString();
    EXPECT_NE(got.find(c.expect), std::string::npos) << c.code << " gave " << got;
  }
  EXPECT_FALSE(rt::FileSystem::exists("assets/x.txt") || rt::FileSystem::exists("mods/out.txt"));
}

TEST_F(TideHost, ThePresetOffersMarkersAndNeedsAPlayStateForItsMap) {
  auto s = tide("[Function_Stop, Function_StopTideScript, buildTarget, customSubstateName, this == null];");
  EXPECT_EQ(s->returnValue.toString(), "[##KELVOLUA_FUNCTIONSTOP,##KELVOLUA_FUNCTIONSTOPTIDESCRIPT,windows,unnamed,false]")
      << error(*s);
  auto noPlay = tide("function f() { return setVar('a', 1); }");
  rt::Ref<tidekit::CallResult> r = noPlay->call(std::string("f"));
  EXPECT_FALSE(r->succeeded);
  EXPECT_EQ(r->firstException()->get_message(), "Null Object Reference");
  // A table of brought variables: names trimmed, replacing preset names.
  auto bring = rt::make<rt::Record>();
  bring->set(" speed ", rt::Value(2));
  auto brought = rt::make<TideScript>(rt::Value(), "speed;", rt::Value(bring));
  made.push_back(brought);
  EXPECT_TRUE(brought->returnValue.isNull()) << "no field of the trimmed name";
  EXPECT_TRUE(brought->exists("speed"));
  EXPECT_TRUE(brought->varsToBring.isNull());
}

// The classes and the enumeration the preset names are there from the start,
// before any screen has used them.
TEST_F(TideHost, ThePresetNamesEveryClassItLists) {
  static const char* const kNames[] = {"PxG", "PxMath", "PxSprite", "PxCamera", "KelvoCamera", "PxTimer", "PxTween",
                                       "PxEase", "PxColor", "Countdown", "PlayState", "Paths", "Conductor",
                                       "ClientPrefs", "Achievements", "Character", "Alphabet", "Note",
                                       "CustomSubstate", "PxRuntimeShader", "ShaderFilter", "StringTools", "PxAnimate"};
  std::string code = "[";
  for (const char* n : kNames) code += std::string(n) + ", ";
  auto s = tide(code + "];");
  ASSERT_TRUE(s->returnValue.isArray()) << error(*s);
  for (size_t i = 0; i < std::size(kNames); ++i) EXPECT_FALSE(s->returnValue.at(i).isNull()) << kNames[i];
}

TEST_F(TideHost, ErrorTextsNameFileLineAndColumn) {
  put("mods/bad.tide", "var a = 1;\n\nvar b = a +* 2;\n");
  game::TideScriptHost host("mods/bad.tide");
  std::optional<std::string> failed = host.start();
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->rfind("mods/bad.tide:3:", 0), 0u) << *failed;
  const std::string column = failed->substr(std::string("mods/bad.tide:3:").size());
  EXPECT_EQ(column.substr(0, column.find(':')), "12") << *failed;

  put("mods/calls.tide", "function f() {\n  return null.x;\n}\n");
  game::TideScriptHost calls("mods/calls.tide");
  ASSERT_FALSE(calls.start());
  game::ScriptCall call = calls.call("f", {});
  EXPECT_FALSE(call.succeeded);
  ASSERT_FALSE(call.errors.empty());
  EXPECT_EQ(call.errors[0].rfind("mods/calls.tide:2:", 0), 0u) << call.errors[0];
  calls.stop();
  EXPECT_FALSE(calls.defines("f"));
}

TEST_F(TideHost, ALuaScriptKeepsOneInstanceAcrossItsCalls) {
  auto lua = script(R"(
    first = runTideCode("function g() { return 7; } 5;")
    second = runTideCode("g() + 1;")
    missing = runTideCode("3;", nil, "nothing")
  )");
  ASSERT_TRUE(lua->lua);
  auto* tide = lua->tidescript.objectAs<TideScript>();
  ASSERT_TRUE(tide);
  EXPECT_EQ(tide->origin, lua->scriptName);
  EXPECT_TRUE(tide->exists("g"));
  EXPECT_EQ(tide->returnValue, rt::Value(3)) << "the last text's value";
  lua->stop();
  EXPECT_TRUE(lua->tidescript.isNull());
  EXPECT_TRUE(tide->_destroyed);
}

}  // namespace

namespace {

// A function of a mod's script called later from outside its host (as a
// timer or a tween calls it) still writes only inside the script's own mod.
TEST_F(TideHost, AFunctionCalledLaterKeepsItsScriptsWriteLimits) {
  put("mods/other/pack.json", "{}");
  put("mods/mine/scripts/later.tide",
      "function later(path) { try { File.saveContent(path, 'x'); return 'written'; } catch (e) { return '' + e; } }\n"
      "later;");
  auto s = rt::make<TideScript>(rt::Value(), "mods/mine/scripts/later.tide");
  made.push_back(s);
  ASSERT_TRUE(s->returnValue.isFunction()) << error(*s);
  rt::Ref<rt::Function> later(s->returnValue.asFunction());
  EXPECT_NE(later->call(std::vector<rt::Value>{rt::Value("mods/other/pack.json")}).toString().find("access denied"),
            std::string::npos);
  EXPECT_EQ(read("mods/other/pack.json"), "{}");
  EXPECT_EQ(later->call(std::vector<rt::Value>{rt::Value("mods/mine/made.txt")}).toString(), "written");
  EXPECT_EQ(read("mods/mine/made.txt"), "x");
}

}  // namespace
