// The script object: results of calls and the return markers, errors with
// their positions (each once on screen and in the log, every repeat on screen
// in debug mode), closing, loading from
// text or file, the watchdog stopping an endless function, per-script and
// shared functions, and the exception path of a game function.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <vector>

#include "HostFixture.h"
#include "source/backend/Paths.h"
#include "pixie/graphics/PxGraphic.h"
#include "runtime/fs/PathGate.h"
#include "lualink/Lua_helper.h"
#include "runtime/Exception.h"
#include "runtime/sys/Log.h"
#include "source/kelvolua/LuaUtils.h"

using game::BravioLua;
using game::LuaUtils;
using rt::Value;

namespace {

class ScriptTest : public hosttest::HostTest {};

TEST_F(ScriptTest, CallResultsAndMarkers) {
  auto s = script(
      "function none() end\n"
      "function nilOne() return nil end\n"
      "function two() return 1, 2 end\n"
      "function stop() return Function_Stop end\n"
      "function text() return 'x' end\n"
      "function args(a, b, c) return {a, b, c} end\n"
      "notAFunction = {}\n");
  struct Case {
    const char* func;
    Value want;
  } cases[] = {
      {"none", Value(LuaUtils::Function_Continue)},   {"nilOne", Value(LuaUtils::Function_Continue)},
      {"two", Value(1)},                              {"stop", Value(LuaUtils::Function_Stop)},
      {"text", Value("x")},                           {"missing", Value(LuaUtils::Function_Continue)},
      {"notAFunction", Value(LuaUtils::Function_Continue)},
  };
  for (const Case& c : cases) EXPECT_EQ(s->invoke(c.func).toString(), c.want.toString()) << c.func;
  Value args[] = {Value(1), Value(), Value(2.5)};
  Value r = s->invoke("args", rt::Args(args, 3));
  ASSERT_TRUE(r.isArray());
  EXPECT_EQ(r.at(0), Value(1));
  EXPECT_TRUE(r.at(1).isNull());
  EXPECT_EQ(r.at(2), Value(2.5));
  // Without debug mode no line reached the screen.
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(s->lastCalledFunction, "args");
  EXPECT_EQ(BravioLua::lastCalledScript.get(), s.get());
}

// Each name differs from the one before in one place only: a first, middle
// or last byte, across the lengths the name compare reads in words.
TEST_F(ScriptTest, TheFunctionCalledLastIsNamedExactly) {
  auto s = script("function count(...) return select('#', ...) end\n");
  for (const char* name : {"a", "b", "onStep", "onStap", "onUpdate", "onUpdatf", "pnUpdatf", "onUpdatePost",
                           "onUpdatePast", "onUpdatePasu", "onCountdownTick1", "onCountdownTack1",
                           "onCountdownTick1x", "onCountdownTick1y", "onCountdownTick1y"}) {
    s->invoke(name);
    EXPECT_EQ(s->lastCalledFunction, name);
  }
  // More arguments than a state keeps free slots for all arrive.
  std::vector<Value> many(40, Value(1.5));
  EXPECT_EQ(s->invoke("count", rt::Args(many.data(), many.size())).toString(), "40");
}

TEST_F(ScriptTest, ErrorsShowWithTheirPositions) {
  auto s = script(
      "luaDebugMode = true\n"
      "function broken()\n"
      "  local t = nil\n"
      "  return t.x\n"
      "end\n"
      "notAFunction = 5\n");
  EXPECT_EQ(s->invoke("broken").toString(), LuaUtils::Function_Continue);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].color, game::ScriptMessages::RED);
  EXPECT_EQ(lines[0].text.rfind("ERROR (broken): ", 0), 0u) << lines[0].text;
  EXPECT_NE(lines[0].text.find(":4: attempt to index"), std::string::npos) << lines[0].text;
  EXPECT_TRUE(logged("ERROR (broken)"));
  s->invoke("notAFunction");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].text, "ERROR (notAFunction): attempt to call a number value");
  // The script stays usable.
  EXPECT_EQ(s->invoke("broken").toString(), LuaUtils::Function_Continue);
  EXPECT_TRUE(s->lua);
}

// A function that fails in every frame: its error reaches the screen and
// the log once, debug mode or not; a new error of the script is told too.
TEST_F(ScriptTest, ARunTimeErrorIsToldOnceOnScreenAndInTheLog) {
  auto s = script(
      "function onUpdate()\n"
      "  local t = nil\n"
      "  return t.x\n"
      "end\n"
      "function other() error('other thing') end\n");
  for (int frame = 0; frame < 30; ++frame) EXPECT_EQ(s->invoke("onUpdate").toString(), LuaUtils::Function_Continue);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].color, game::ScriptMessages::RED);
  EXPECT_EQ(lines[0].text.rfind("ERROR (onUpdate): ", 0), 0u) << lines[0].text;
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("ERROR (onUpdate)") != std::string::npos; }), 1);
  s->invoke("other");
  s->invoke("other");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].text.find("other thing"), std::string::npos) << lines[1].text;
}

// Scripts that fail to load are named in one box; a song started again
// (a restart, the week's next song) meets the same failures and logs them,
// but the box names only the ones it has not shown.
TEST(ScriptLoadFailures, TheBoxNamesEachFailureOncePerRun) {
  std::vector<std::string> boxes;
  game::ScriptMessages::alert = [&](const std::string& message, const std::string&) { boxes.push_back(message); };
  auto songStart = [](std::initializer_list<const char*> failing) {
    for (const char* f : failing) game::ScriptMessages::loadFailed(f, std::string(f) + ": unexpected symbol");
    game::ScriptMessages::alertLoadFailures();
  };
  songStart({"mods/m/a.lua", "mods/m/b.lua"});
  songStart({"mods/m/a.lua", "mods/m/b.lua"});
  songStart({"mods/m/a.lua", "mods/m/c.lua"});
  game::ScriptMessages::alert = nullptr;
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "mods/m/a.lua: unexpected symbol\nmods/m/b.lua: unexpected symbol\n");
  EXPECT_EQ(boxes[1], "mods/m/c.lua: unexpected symbol\n");
}

// A load failure's log line is placed at the file and line its text starts
// with; a TideScript text's column after the line is not left in the message.
TEST(ScriptLoadFailures, TheLogLineTakesThePlaceTheTextStartsWith) {
  struct Case {
    const char* text;
    const char* file;
    int32_t line;
    const char* message;
  };
  const Case cases[] = {
      {"mods/m/a.tide:3:14: Unexpected ;", "mods/m/a.tide", 3, "Unexpected ;"},
      {"mods/m/a.lua:12: unexpected symbol near 'x'", "mods/m/a.lua", 12, "unexpected symbol near 'x'"},
      {"mods/m/a.tide:2: Null Function Pointer", "mods/m/a.tide", 2, "Null Function Pointer"},
  };
  for (const Case& c : cases) {
    std::string file, message;
    int32_t line = -1;
    rt::Log::setHook([&](std::string_view f, int32_t l, std::string_view m) {
      file = f;
      line = l;
      message = m;
    });
    game::ScriptMessages::log("mods/m/other.tide", c.text);
    rt::Log::setHook(nullptr);
    EXPECT_EQ(file, c.file) << c.text;
    EXPECT_EQ(line, c.line) << c.text;
    EXPECT_EQ(message, c.message) << c.text;
  }
}

TEST_F(ScriptTest, AFileScriptIsNamedByItsPathAndErrorsLogFileAndLine) {
  put("mods/lab/scripts/oops.lua", "function onCreate()\n  made = true\nend\nfunction bad()\n  error('boom')\nend\n");
  // Blanks around the path: the field is trimmed, but the file test takes the
  // path as given, so this is source text (which does not load).
  auto blank = BravioLua::open("  mods/lab/scripts/oops.lua  ");
  EXPECT_EQ(blank->scriptName, "mods/lab/scripts/oops.lua");
  EXPECT_FALSE(blank->lua);
  auto s = BravioLua::open("mods/lab/scripts/oops.lua");
  EXPECT_FALSE(s->modFolder);  // "lab" is neither the current nor a global mod
  ASSERT_TRUE(s->lua);
  s->invoke("bad");
  // The position leads the line once.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "mods/lab/scripts/oops.lua:5: ERROR (bad): boom");

  game::Mods::currentModDirectory = "lab";
  auto inMod = BravioLua::open("mods/lab/scripts/oops.lua");
  EXPECT_EQ(inMod->modFolder.value_or(""), "lab");
  EXPECT_TRUE(logged("lua file loaded succesfully:mods/lab/scripts/oops.lua"));
  auto text = script("x = 1");
  EXPECT_EQ(text->name(), "unknown");
  EXPECT_TRUE(logged("lua file loaded succesfully:unknown"));
}

TEST_F(ScriptTest, AScriptThatFailsToLoadHasNoStateAndNoCreate) {
  auto s = script("function onCreate() created = true end\nthis is not lua");
  EXPECT_FALSE(s->lua);
  EXPECT_TRUE(logged("unknown:2: '=' expected near 'is'")) << testing::PrintToString(log);
  EXPECT_FALSE(logged("[string")) << testing::PrintToString(log);
  EXPECT_EQ(s->invoke("onCreate").toString(), LuaUtils::Function_Continue);
  // A table raised as the error has no text: the script counts as loaded.
  auto odd = script("function onCreate() created = true end\nerror({})");
  ASSERT_TRUE(odd->lua);
  EXPECT_TRUE(odd->getBool("created"));
}

TEST_F(ScriptTest, CloseEndsTheScriptAfterTheCurrentCall) {
  auto s = script("function onUpdate() close() return 'last' end");
  EXPECT_EQ(s->invoke("onUpdate").toString(), "last");
  EXPECT_TRUE(s->closed);
  EXPECT_FALSE(s->lua);
  EXPECT_EQ(s->invoke("onUpdate").toString(), LuaUtils::Function_Continue);
  EXPECT_TRUE(logged("Closing script unknown"));
}

TEST_F(ScriptTest, AnEndlessFunctionIsStoppedWithAMessageNamingTheScript) {
  double saved = lualink::Watchdog::budgetSeconds;
  lualink::Watchdog::budgetSeconds = 0.05;
  put("mods/loop.lua", "function later() return 1 end\nfunction onUpdate()\n  local n = 0\n  while true do n = n + 1 end\nend");
  auto s = BravioLua::open("mods/loop.lua");
  EXPECT_EQ(s->invoke("onUpdate").toString(), LuaUtils::Function_Continue);
  lualink::Watchdog::budgetSeconds = saved;
  ASSERT_FALSE(lines.empty());
  // The message says where the loop runs, not only which callback.
  EXPECT_EQ(lines.back().text.rfind("Script mods/loop.lua was stopped: onUpdate ran longer than", 0), 0u)
      << lines.back().text;
  EXPECT_NE(lines.back().text.find(" and was stopped (line 4)"), std::string::npos) << lines.back().text;
  EXPECT_TRUE(s->closed);
  EXPECT_EQ(s->invoke("later").toString(), LuaUtils::Function_Continue);
}

TEST_F(ScriptTest, GameFunctionsLocalAndSharedAndTheirErrors) {
  auto a = script("");
  auto b = script("");
  a->addLocalCallback("whoami", rt::fn([](rt::Args) { return Value("a"); }));
  b->addLocalCallback("whoami", rt::fn([](rt::Args) { return Value("b"); }));
  a->addCallback("boom", rt::fn([](rt::Args) -> Value { throw rt::Exception("boom"); }));
  lualink::Lua_helper::add_callback(b->state(), "boom", lualink::Lua_helper::find("boom"));
  auto run = [](BravioLua& s, const char* code) {
    s.set("code", Value(code));
    lua_State* L = s.state();
    luaL_loadstring(L, ("function probe() " + std::string(code) + " end").c_str());
    lua_pcall(L, 0, 0, 0);
    return s.invoke("probe");
  };
  EXPECT_EQ(run(*a, "return whoami()").toString(), "a");
  EXPECT_EQ(run(*b, "return whoami()").toString(), "b");
  Value caught = run(*b, "local ok, m = pcall(function() boom() end) return m");
  EXPECT_NE(caught.toString().find(": CALLBACK ERROR! boom"), std::string::npos) << caught.toString();
  // A shared registration of the name afterwards answers every script.
  a->addCallback("whoami", rt::fn([](rt::Args) { return Value("shared"); }));
  lualink::Lua_helper::add_callback(b->state(), "whoami", lualink::Lua_helper::find("whoami"));
  EXPECT_EQ(run(*b, "return whoami()").toString(), "shared");
}

TEST_F(ScriptTest, AnImageAScriptAsksForAndNoFolderHasIsNamedInItsMessages) {
  rt::PathGate::runAs(rt::PathGate::originOf("mods/m/scripts/sprites.lua"), [] {
    EXPECT_FALSE(game::Paths::image("nowhere"));
    return Value();
  });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "No images/nowhere.png in mods/ and assets/shared/");
  EXPECT_EQ(lines[0].color, game::ScriptMessages::RED);
  // Asked for by the game itself, it goes to the log only.
  EXPECT_FALSE(game::Paths::image("nowhere"));
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_TRUE(logged("No images/nowhere.png in mods/ and assets/shared/"));
}

TEST_F(ScriptTest, DebugSwitchesAreReadFromTheScriptCalledLast) {
  auto quiet = script("function f() end");
  auto loud = script("luaDebugMode = 'true' function f() end");
  loud->invoke("f");
  quiet->luaTrace("shown, because the script called last is in debug mode");
  quiet->invoke("f");
  quiet->luaTrace("not shown");
  quiet->luaTrace("forced", true);
  loud->invoke("f");
  loud->set("luaDeprecatedWarnings", Value(false));
  loud->luaTrace("deprecated", false, true);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].text, "forced");
}

TEST_F(ScriptTest, TheGlobalsDescribeTheGame) {
  auto s = script("function probe() return {version, buildTarget, luaDebugMode, Function_StopAll, screenWidth, scriptName} end");
  Value r = s->invoke("probe");
  EXPECT_EQ(r.at(0).toString(), "0.1");
  EXPECT_EQ(r.at(1).toString(), "windows");
  EXPECT_EQ(r.at(2), Value(false));
  EXPECT_EQ(r.at(3).toString(), "##KELVOLUA_FUNCTIONSTOPALL");
  EXPECT_EQ(r.at(5).toString().rfind("function probe", 0), 0u);
}

}  // namespace
