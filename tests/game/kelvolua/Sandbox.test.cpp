// Every door a script has to the outside, tried by hostile scripts: files
// outside the game's folders, links that lead out, writes where none are
// allowed, processes, the environment, native code, precompiled chunks, and
// the libraries that hold them; and what the doors still let through.
#include <gtest/gtest.h>

#include <filesystem>

#include <lua.hpp>

#include "HostFixture.h"
#include "lualink/Convert.h"
#include "runtime/fs/PathGate.h"
#include "source/kelvolua/LuaUtils.h"

using game::ScriptSandbox;
using rt::Value;

namespace {

class SandboxTest : public hosttest::HostTest {
 protected:
  void SetUp() override {
    hosttest::HostTest::SetUp();
    put((outside / "secret.txt").string(), "secret");
    put("assets/shared/data/ok.txt", "asset text");
    put("mods/lib/helper.lua", "return {answer = 42}");
    std::filesystem::create_directory_symlink(outside, "mods/out");
    std::filesystem::create_symlink(outside / "secret.txt", "mods/secret-link.txt");
  }
  // Runs `return <expression>` as a function of a script file of the mod
  // "probe" and gives its result.
  Value probe(const std::string& expression) {
    put("mods/probe/probe.lua", "function probe() " + expression + " end");
    auto s = game::BravioLua::open("mods/probe/probe.lua");
    return s->invoke("probe");
  }
  std::string secret() const { return (outside / "secret.txt").string(); }
};

TEST_F(SandboxTest, HostileScriptsFindEveryDoorShut) {
  const std::string abs = secret();
  const char* refused[] = {
      // Files outside the asset and mod folders, by "..", absolute path or link.
      "return io.open('../secret.txt') == nil",
      "return io.open('mods/../../secret.txt') == nil",
      "return io.open('ABS') == nil",
      "return io.open('mods/out/secret.txt') == nil",
      "return io.open('mods/secret-link.txt') == nil",
      "return select(2, io.open('../secret.txt')):find('access denied') ~= nil",
      "return not pcall(io.lines, '../secret.txt')",
      "return not pcall(io.lines)",
      "return not pcall(dofile, 'ABS')",
      "return not pcall(dofile)",
      "return loadfile('../secret.txt') == nil",
      "return loadfile() == nil",
      // Writes outside "mods/" and the save folder.
      "return io.open('assets/shared/new.txt', 'w') == nil",
      "return io.open('new.txt', 'w') == nil",
      "return io.open('assets/shared/data/ok.txt', 'r+') == nil",
      "return io.open('mods/out/new.txt', 'w') == nil",
      // No processes, environment, temporary files or standard input.
      "return io.popen == nil and io.tmpfile == nil and io.input == nil and io.output == nil and io.read == nil",
      "return os.execute == nil and os.getenv == nil and os.exit == nil and os.remove == nil",
      "return os.rename == nil and os.tmpname == nil and os.setlocale == nil",
      "return not pcall(io.close)",
      // No native code, no package library, no debug beyond the traceback.
      "return package == nil and module == nil",
      "return not pcall(require, 'ffi')",
      "return not pcall(require, 'jit.util')",
      "return not pcall(require, '../secret')",
      "return not pcall(require, 'nothing.here')",
      "return require('io').popen == nil and require('os').execute == nil",
      "return require('debug').getinfo == nil and require('debug').getregistry == nil",
      "return debug.getupvalue == nil and debug.sethook == nil and debug.setmetatable == nil",
      // No precompiled chunks, whatever the mode asked for.
      "return loadstring(string.dump(function() end)) == nil",
      "return load(string.dump(function() end), 'x', 'b') == nil",
      "local d = string.dump(function() end) local done = false "
      "return load(function() if done then return nil end done = true return d end) == nil",
      // The compiler stays off (so the watchdog sees every loop).
      "jit.on() return jit.status() == false",
  };
  for (const char* code : refused) {
    std::string c = code;
    if (size_t p = c.find("ABS"); p != std::string::npos) c.replace(p, 3, abs);
    EXPECT_EQ(probe(c), Value(true)) << c;
  }
  EXPECT_FALSE(std::filesystem::exists("assets/shared/new.txt"));
  EXPECT_FALSE(std::filesystem::exists(outside / "new.txt"));
}

TEST_F(SandboxTest, WhatTheDoorsLetThrough) {
  std::string save = saveDir + "/notes.txt";
  const char* allowed[] = {
      "return io.open('assets/shared/data/ok.txt'):read('*a') == 'asset text'",
      "local n = 0 for l in io.lines('assets/shared/data/ok.txt') do n = n + 1 end return n == 1",
      "local f = io.open('mods/probe/made.txt', 'w') f:write('hi') f:close() return io.open('mods/probe/made.txt'):read('*a') == 'hi'",
      "local f = io.open('SAVE', 'w') f:write('kept') f:close() return true",
      "return require('lib.helper').answer == 42 and require('lib.helper') == require('lib.helper')",
      "return loadstring('return 1 + 1')() == 2 and load('return 3')() == 3",
      // A reader that loads again nests to a bound, not until the game's stack ran out.
      "local function f() return load(function() f() end) end local ok, e = pcall(f) "
      "return not ok and e:find('load: calls nest more than 200 deep') ~= nil",
      "return type(debug.traceback()) == 'string' and type(os.clock()) == 'number' and os.date('%Y') ~= nil",
      "return bit.band(6, 3) == 2 and coroutine.wrap(function() return 5 end)() == 5 and string.rep('a', 3) == 'aaa'",
  };
  for (const char* code : allowed) {
    std::string c = code;
    if (size_t p = c.find("SAVE"); p != std::string::npos) c.replace(p, 4, save);
    EXPECT_EQ(probe(c), Value(true)) << c << "\n" << (log.empty() ? "" : log.back());
  }
  EXPECT_EQ(read(save), "kept");
  // A script made from text alone has no mod of its own: it writes nowhere.
  auto text = script("function probe() return io.open('mods/probe/text.txt', 'w') == nil and io.open('" + saveDir +
                     "/text.txt', 'w') == nil end");
  EXPECT_EQ(text->invoke("probe"), Value(true));
  EXPECT_FALSE(std::filesystem::exists("mods/probe/text.txt"));
}

TEST_F(SandboxTest, PathDecisions) {
  using A = ScriptSandbox::Access;
  const std::string abs = (root / "mods" / "a.txt").string();
  struct Case {
    std::string path;
    A access;
    bool allowed;
  } cases[] = {
      {"assets/shared/data/ok.txt", A::Read, true},
      {"mods/lib/helper.lua", A::Read, true},
      {"./mods/lib/helper.lua", A::Read, true},
      {abs, A::Read, true},
      {abs, A::Write, true},
      {"mods/new/deeper.txt", A::Write, true},
      {saveDir + "/x.sav", A::Write, true},
      {saveDir + "/x.sav", A::Read, false},
      {"assets/shared/data/ok.txt", A::Write, false},
      {"data/ok.txt", A::Read, false},
      {"mods/../assets/shared/data/ok.txt", A::Read, false},
      {"mods\\..\\x", A::Read, false},
      {"/etc/passwd", A::Read, false},
      {secret(), A::Read, false},
      {"mods/out/secret.txt", A::Read, false},
      {"mods/secret-link.txt", A::Read, false},
      {std::string("mods/a\0b", 8), A::Read, false},
      {"", A::Read, false},
  };
  for (const Case& c : cases) {
    ScriptSandbox::Grant g = ScriptSandbox::check(c.path, c.access);
    EXPECT_EQ(g.allowed, c.allowed) << c.path << ": " << g.error;
    if (!g.allowed) {
      EXPECT_EQ(g.error.rfind("access denied: ", 0), 0u) << g.error;
    }
  }
}

// While a script of a mod runs, it writes only below its own mod's folder
// and the save folder; a script of the mods root's shared folders only below
// those; reading other mods stays allowed.
TEST_F(SandboxTest, ScriptsWriteOnlyInTheirOwnMod) {
  using A = ScriptSandbox::Access;
  folder("mods/mine/scripts");
  folder("mods/other/scripts");
  folder("mods/scripts");
  std::filesystem::create_directory_symlink(root / "mods/other", "mods/mine/into-other");
  struct Case {
    std::string origin;  // the running script's file
    std::string path;
    A access;
    bool allowed;
  } cases[] = {
      {"mods/mine/scripts/a.lua", "mods/mine/notes.txt", A::Write, true},
      {"mods/mine/scripts/a.lua", "mods/mine/scripts/b.lua", A::Write, true},
      {"mods/mine/scripts/a.lua", saveDir + "/x.sav", A::Write, true},
      {"mods/mine/scripts/a.lua", "mods/other/scripts/b.lua", A::Write, false},
      {"mods/mine/scripts/a.lua", "mods/other/pack.json", A::Write, false},
      {"mods/mine/scripts/a.lua", "mods/modsList.txt", A::Write, false},
      {"mods/mine/scripts/a.lua", "mods/mine", A::Write, false},
      {"mods/mine/scripts/a.lua", "mods/other", A::Write, false},
      {"mods/mine/scripts/a.lua", "mods/scripts/global.lua", A::Write, false},
      {"mods/mine/scripts/a.lua", "mods/mine/into-other/pack.json", A::Write, false},
      {"mods/mine/scripts/a.lua", "mods/other/scripts/b.lua", A::Read, true},
      {(root / "mods/mine/scripts/a.lua").string(), "mods/other/pack.json", A::Write, false},
      {"mods/scripts/root.lua", "mods/scripts/made.txt", A::Write, true},
      {"mods/scripts/root.lua", "mods/other/pack.json", A::Write, false},
      {"mods/scripts/root.lua", "mods/modsList.txt", A::Write, false},
      // A script of the base game writes only into the save folder.
      {"assets/shared/scripts/own.lua", "mods/other/pack.json", A::Write, false},
      {"assets/shared/scripts/own.lua", saveDir + "/x.sav", A::Write, true},
  };
  for (const Case& c : cases) {
    rt::PathGate::Script running(rt::PathGate::originOf(c.origin));
    ScriptSandbox::Grant g = ScriptSandbox::check(c.path, c.access);
    EXPECT_EQ(g.allowed, c.allowed) << c.origin << " -> " << c.path << ": " << g.error;
  }
}

TEST_F(SandboxTest, ClassesThatReachTheOutsideCannotBeNamed) {
  for (const char* name : {"Sys", "File", "FileSystem", "keel.System", "prism.net.Launcher", "prism.net.FileReference",
                           "keel.utils.Assets", "lualink.Lua_helper", "lualink.LuaState", "tidescript.Interp",
                           "tidescript.Parser", "pixie.system.debug.Window"})
    EXPECT_FALSE(ScriptSandbox::mayUseClass(name)) << name;
  for (const char* name : {"pixie.PxSprite", "states.PlayState", "backend.Paths", "Math", "StringTools"})
    EXPECT_TRUE(ScriptSandbox::mayUseClass(name)) << name;
}

TEST_F(SandboxTest, AScriptFileOutsideTheFoldersDoesNotLoad) {
  put((outside / "evil.lua").string(), "function onCreate() made = true end");
  auto s = game::BravioLua::open((outside / "evil.lua").string());
  EXPECT_FALSE(s->lua);
  EXPECT_TRUE(logged("access denied")) << (log.empty() ? "" : log.back());
}

}  // namespace

namespace {

// A Lua function of a mod's script called later from outside its host (as
// an engine callback calls it) still writes only inside the script's own mod.
TEST_F(SandboxTest, ALuaFunctionCalledLaterKeepsItsScriptsWriteLimits) {
  put("mods/other/pack.json", "{}");
  put("mods/mine/scripts/later.lua",
      "function later(path) local f, err = io.open(path, 'w') if not f then return err end "
      "f:write('x') f:close() return 'written' end");
  auto s = game::BravioLua::open("mods/mine/scripts/later.lua");
  ASSERT_TRUE(s->lua);
  lua_State* L = s->lua->get();
  lua_getglobal(L, "later");
  rt::Value fn = lualink::Convert::fromLua(L, -1);
  lua_pop(L, 1);
  ASSERT_TRUE(fn.isFunction());
  rt::Ref<rt::Function> later(fn.asFunction());
  // A callback's answer is not kept: what it wrote tells.
  later->call(std::vector<Value>{Value("mods/other/pack.json")});
  EXPECT_EQ(read("mods/other/pack.json"), "{}");
  later->call(std::vector<Value>{Value("mods/mine/made.txt")});
  EXPECT_EQ(read("mods/mine/made.txt"), "x");
}

}  // namespace
