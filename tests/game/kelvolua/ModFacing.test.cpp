// The view mods' scripts have of the game, walked whole: every reflected class
// of the program and every member it declares, as a mod's script reaches it,
// and every host function a Lua script and a TideScript start with (the Lua
// API and its libraries, the TideScript preset), against the reviewed list
// in docs/mod-facing.txt. A class, member or host function that reaches mods
// without being listed fails here (list it, or keep it from mods in
// ModFacing or the host), and so does a listed one that no longer reaches
// them. With PX_MOD_FACING_OUT set to a path the test writes the view there,
// in the list's form.
//
// Beside it, the policy's own answers: what a script may name and make, the
// derived accessors, and the own-mod rule for script objects.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "HostFixture.h"
#include "pixie/PixieClasses.h"
#include "runtime/ClassInfo.h"
#include "runtime/Reflect.h"
#include "runtime/RuntimeClasses.h"
#include "runtime/ScriptView.h"
#include "runtime/fs/File.h"
#include "runtime/fs/PathGate.h"
#include "runtime/text/StringTools.h"
#include "source/GameClasses.h"
#include "source/kelvolua/BravioLua.h"
#include "source/kelvolua/ModFacing.h"
#include "source/kelvolua/TideScript.h"
#include "source/kelvolua/TideScriptHost.h"
#include "tidescript/TideScriptClasses.h"
#include "tidescriptBase/Globals.h"
#include "tidescriptBase/Interp.h"
#include "tidescriptBase/TideScriptBaseClasses.h"

namespace {

using game::ModFacing;
using rt::ScriptAccess;

std::string listPath() { return std::string(PX_SOURCE_DIR) + "/docs/mod-facing.txt"; }

void registerEverything() {
  rt::RuntimeClasses::registerAll();
  pixie::PixieClasses::registerAll();
  tidescript::TideScriptClasses::registerAll();
  tidescriptBase::TideScriptBaseClasses::registerAll();
  game::GameClasses::registerAll();
  ModFacing::install();
}

const char* propertyWord(const rt::PropertyInfo& p) {
  switch (rt::ScriptView::of(p)) {
    case ScriptAccess::Hidden: return nullptr;
    case ScriptAccess::Own: return "own";
    case ScriptAccess::Read: return "r";
    default: return p.writable() ? "rw" : "r";
  }
}

// One line a class and one a member it declares that mods reach.
std::set<std::string> modFacingView() {
  std::set<std::string> out;
  for (const rt::ClassInfo* c : rt::registry::allClasses()) {
    std::set<std::string> members;
    for (bool statics : {false, true}) {
      const char* kind = statics ? "static" : "field";
      for (const std::string& n : statics ? c->staticFields() : c->instanceFields())
        if (const rt::PropertyInfo* p = c->findOwnProperty(n); p && p->isStatic == statics)
          if (const char* word = propertyWord(*p)) members.insert(c->name + "." + n + " " + kind + " " + word);
      for (const std::string& n : c->methodNames(statics)) {
        const rt::MethodInfo* m = c->findMethod(n);
        if (!m || m->owner != c || m->isStatic != statics) continue;
        const ScriptAccess a = rt::ScriptView::of(*m);
        if (a == ScriptAccess::Hidden) continue;
        members.insert(c->name + "." + n + "() " + (statics ? "static" : "method") + (a == ScriptAccess::Own ? " own" : a == ScriptAccess::Opened ? " opened" : a == ScriptAccess::Alive ? " alive" : " call"));
      }
    }
    // A closed class whose members are all kept from mods does not reach them.
    if (!ModFacing::mayName(c->name) && members.empty()) continue;
    out.insert(c->name + (ModFacing::mayName(c->name) ? "" : " unnamed") + (ModFacing::mayMake(*c) ? " make" : ""));
    out.insert(members.begin(), members.end());
  }
  return out;
}

// The host functions of a Lua script: its global functions and those of its
// library tables, as "host lua name()" and "host lua table.name()".
void luaHostFunctions(lua_State* L, std::set<std::string>& out) {
  lua_pushnil(L);
  while (lua_next(L, LUA_GLOBALSINDEX)) {
    if (lua_type(L, -2) == LUA_TSTRING) {
      const std::string name = lua_tostring(L, -2);
      if (lua_isfunction(L, -1)) {
        out.insert("host lua " + name + "()");
      } else if (lua_istable(L, -1) && name != "_G") {
        lua_pushnil(L);
        while (lua_next(L, -2)) {
          if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1))
            out.insert("host lua " + name + "." + lua_tostring(L, -2) + "()");
          lua_pop(L, 1);
        }
      }
    }
    lua_pop(L, 1);
  }
}

// What a TideScript starts with: "host tide name()" for a function, "host
// tide name class <class>" for a class it names, "host tide name" for a value.
void tideHostNames(const game::TideScript& tide, std::set<std::string>& out) {
  for (const std::string& name : tide.interp->variables->keys()) {
    const rt::Value v = tide.interp->variables->get(name);
    if (v.isFunction()) out.insert("host tide " + name + "()");
    else if (v.isClass()) out.insert("host tide " + name + " class " + v.asClass()->name);
    else out.insert("host tide " + name);
  }
}

class ModFacingHosts : public hosttest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    registerEverything();
    game::TideScriptHost::install();
  }
  void TearDown() override {
    game::ScriptHost::registerFactory(game::ScriptHost::Language::TideScript, nullptr);
    tidekit::VUzirud::global->clear();
    HostTest::TearDown();
  }
};

TEST_F(ModFacingHosts, EveryReachedMemberAndHostFunctionIsListed) {
  std::set<std::string> view = modFacingView();
  ASSERT_GT(view.size(), 1000u) << "the walk found too few classes";
  {
    rt::Ref<game::BravioLua> lua = script("x = 1");
    ASSERT_TRUE(lua->state());
    std::set<std::string> hosts;
    luaHostFunctions(lua->state(), hosts);
    auto tide = rt::make<game::TideScript>(rt::Value(), "var x = 1;");
    ASSERT_TRUE(tide->interp);
    tideHostNames(*tide, hosts);
    tide->destroy();
    lua->stop();
    ASSERT_GT(hosts.size(), 200u) << "the walk found too few host functions";
    EXPECT_TRUE(hosts.count("host lua callScript()") && hosts.count("host lua io.open()") &&
                hosts.count("host tide createGlobalCallback()"));
    view.insert(hosts.begin(), hosts.end());
  }
  if (const char* out = std::getenv("PX_MOD_FACING_OUT")) {
    std::string text =
        "# What mods' scripts reach of the reflected classes: written by the ModFacing test\n"
        "# (PX_MOD_FACING_OUT), reviewed with every change. A class line says whether a\n"
        "# script may make it; a member line its kind and what a script may do: rw, r,\n"
        "# own (on its own mod's objects only), opened (on a screen the game has open:\n"
        "# opened, not yet closed), alive (on an object not destroyed), call. A host\n"
        "# line names a function (or a value) a Lua script or a TideScript starts with.\n";
    for (const std::string& line : view) text += line + "\n";
    rt::File::saveContent(out, text);
  }
  std::set<std::string> listed;
  for (const std::string& line : rt::StringTools::split(rt::File::getContent(listPath()), "\n"))
    if (!line.empty() && line[0] != '#') listed.insert(line);
  std::string unlisted, gone;
  for (const std::string& l : view)
    if (!listed.count(l)) unlisted += "\n  " + l;
  for (const std::string& l : listed)
    if (!view.count(l)) gone += "\n  " + l;
  EXPECT_TRUE(unlisted.empty()) << "reach mods' scripts but are not in docs/mod-facing.txt (list them, or keep them "
                                   "from mods in source/kelvolua/ModFacing.cpp):"
                                << unlisted;
  EXPECT_TRUE(gone.empty()) << "listed in docs/mod-facing.txt but no longer reach mods' scripts:" << gone;
}

TEST(ModFacing, TrustBearingClassesAndMembersAreKeptFromMods) {
  registerEverything();
  // Not found by name.
  for (const char* name : {"keel.Application", "substates.Prompt", "states.ModsMenuState",
                           "states.editors.NoteSplashDebugState", "tidescriptBase.Interp", "pixie.system.debug.console.Console",
                           "lualink.LuaState", "tidescript.Interp"})
    EXPECT_FALSE(ModFacing::mayName(name)) << name;
  // Named, not made.
  for (const char* name : {"tidekit.VUzirud", "kelvolua.TideScript", "kelvolua.BravioLua", "keel.Window",
                           "prism.events.KeyboardEvent", "prism.events.MouseEvent", "Main", "backend.ZestraGame",
                           "pixie.PxGame", "prism.display.Stage"}) {
    rt::ClassInfo* c = rt::registry::findClass(name);
    ASSERT_TRUE(c) << name;
    EXPECT_TRUE(ModFacing::mayName(name)) << name;
    EXPECT_FALSE(ModFacing::mayMake(*c)) << name;
  }
  for (const char* name : {"pixie.PxSprite", "pixie.text.PxText", "objects.Character", "pixie.util.PxTimer"})
    EXPECT_TRUE(ModFacing::mayMake(*rt::registry::findClass(name))) << name;

  struct Member {
    const char* cls;
    const char* name;
    bool method;
    ScriptAccess access;
  } members[] = {
      {"tidescriptBase.Interp", "maxSteps", false, ScriptAccess::Hidden},
      {"tidescriptBase.Interp", "maxSeconds", false, ScriptAccess::Hidden},
      {"tidekit.VUzirud", "globalVariables", false, ScriptAccess::Hidden},
      {"tidekit.VUzirud", "interp", false, ScriptAccess::Read},
      {"tidekit.VUzirud", "call", true, ScriptAccess::Own},
      {"tidekit.VUzirud", "set_defaultDebug", true, ScriptAccess::Hidden},  // follows its read-only property
      {"tidekit.VUzirud", "get_defaultDebug", true, ScriptAccess::Full},
      {"kelvolua.BravioLua", "call", true, ScriptAccess::Own},
      {"kelvolua.BravioLua", "set", true, ScriptAccess::Own},
      {"backend.Mods", "ignoreModFolders", false, ScriptAccess::Hidden},
      {"backend.Mods", "globalMods", false, ScriptAccess::Hidden},
      {"backend.Mods", "currentModDirectory", false, ScriptAccess::Read},
      {"keel.Window", "alert", true, ScriptAccess::Hidden},
      {"keel.Window", "fullscreen", false, ScriptAccess::Read},
      {"keel.Application", "quit", true, ScriptAccess::Hidden},
      {"substates.Prompt", "okc", false, ScriptAccess::Hidden},
      {"prism.net.SharedObject", "__localPath", false, ScriptAccess::Read},
      {"prism.net.SharedObject", "__name", false, ScriptAccess::Read},
      {"prism.text.Font", "__path", false, ScriptAccess::Read},
      {"states.MainMenuState", "donateURL", false, ScriptAccess::Read},
      {"backend.WeekData", "setDirectoryFromWeek", true, ScriptAccess::Hidden},
      {"pixie.PxSprite", "x", false, ScriptAccess::Full},
      {"pixie.PxG", "reset", true, ScriptAccess::Hidden},
      {"pixie.PxGame", "create", true, ScriptAccess::Hidden},
      {"pixie.PxGame", "step", true, ScriptAccess::Hidden},
      {"pixie.PxGame", "onEnterFrame", true, ScriptAccess::Hidden},
      {"pixie.PxGame", "resizeGame", true, ScriptAccess::Full},
      // The program's own start: a second game over the running one.
      {"Main", "init", true, ScriptAccess::Hidden},
      {"Main", "setupGame", true, ScriptAccess::Hidden},
      // An engine object's methods are called while it is not destroyed; what ends it or names it always.
      {"pixie.PxSprite", "draw", true, ScriptAccess::Alive},
      {"pixie.PxBasic", "kill", true, ScriptAccess::Full},
      {"pixie.PxBasic", "destroy", true, ScriptAccess::Own},
      {"pixie.PxSubState", "_created", false, ScriptAccess::Read},
      // A game screen's methods wait until it is open; the engine's own states' do not.
      {"states.FreeplayState", "positionHighscore", true, ScriptAccess::Opened},
      {"states.stages.Eerie", "lightningStrikeShit", true, ScriptAccess::Opened},
      {"states.FreeplayState", "persistentUpdate", false, ScriptAccess::Full},
      {"pixie.PxSubState", "close", true, ScriptAccess::Alive},
  };
  for (const Member& m : members) {
    rt::ClassInfo* c = rt::registry::findClass(m.cls);
    ASSERT_TRUE(c) << m.cls;
    ScriptAccess got = ScriptAccess::Unjudged;
    if (m.method) {
      const rt::MethodInfo* info = c->findMethod(m.name);
      ASSERT_TRUE(info) << m.cls << "." << m.name;
      got = rt::ScriptView::of(*info);
    } else {
      const rt::PropertyInfo* info = c->findProperty(m.name);
      ASSERT_TRUE(info) << m.cls << "." << m.name;
      got = rt::ScriptView::of(*info);
    }
    EXPECT_EQ(int(got), int(m.access)) << m.cls << "." << m.name;
  }
}

TEST(ModFacing, AScriptFileBelongsToItsModAndReachesItsOwnModsAndTheBaseGamesScripts) {
  struct Case {
    const char* origin;
    const char* mod;
  } cases[] = {
      {"mods/lanternlab/scripts/a.lua", "mods/lanternlab"},
      {"mods/lanternlab/data/song/x.tide", "mods/lanternlab"},
      {"mods/scripts/root.lua", "mods"},
      {"mods/root.lua", "mods"},
      {"assets/shared/scripts/own.lua", "assets"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ModFacing::modOf(c.origin), c.mod) << c.origin;
  EXPECT_EQ(ModFacing::modOf((std::filesystem::current_path() / "mods/victim/s.lua").string()), "mods/victim");
  // Whose scripts a script reaches: its own mod's and the base game's.
  struct Reach {
    const char* caller;
    const char* callee;
    bool reaches;
  } reaches[] = {
      {"mods/lanternlab/scripts/a.lua", "mods/lanternlab/data/song/b.tide", true},
      {"mods/lanternlab/scripts/a.lua", "mods/victim/scripts/v.lua", false},
      {"mods/lanternlab/scripts/a.lua", "mods/scripts/root.lua", false},
      {"mods/lanternlab/scripts/a.lua", "assets/shared/scripts/own.lua", true},
      {"assets/shared/scripts/own.lua", "mods/victim/scripts/v.lua", true},
      {"mods/lanternlab/scripts/a.lua", "", true},
      {"", "mods/victim/scripts/v.lua", false},
  };
  for (const Reach& r : reaches) EXPECT_EQ(ModFacing::mayReach(r.caller, r.callee), r.reaches) << r.caller << " " << r.callee;
}

}  // namespace

namespace {

// The by-name door trusts no one by default: with no script running and no
// word from the program, a caller sees what mods see (a chart's event, a
// note type, a watch entry may be acting on a mod's data); the program's
// own code says so to reach the whole registry, and a script's code run
// inside that sees the view again.
TEST(ModFacing, TheByNameDoorIsModFacingUnlessTheProgramSaysSo) {
  registerEverything();
  const rt::Value mods(rt::registry::findClass("backend.Mods"));
  rt::ClassInfo* menu = rt::registry::findClass("states.ModsMenuState");
  ASSERT_TRUE(menu);
  auto viewOnly = [&](const char* when) {
    EXPECT_TRUE(rt::reflect::getProperty(mods, "ignoreModFolders").isNull()) << when;
    EXPECT_THROW(rt::reflect::setProperty(mods, "currentModDirectory", rt::Value("victim")), rt::Exception) << when;
    EXPECT_THROW(rt::reflect::createInstance(*menu, {}), rt::Exception) << when;
  };
  viewOnly("no one said who asks");
  {
    rt::ScriptView::Program program;
    EXPECT_FALSE(rt::reflect::getProperty(mods, "ignoreModFolders").isNull());
    {
      rt::PathGate::Script running(rt::PathGate::originOf("mods/lanternlab/scripts/a.lua"));
      viewOnly("a script's code inside the program's own");
    }
    EXPECT_FALSE(rt::reflect::getProperty(mods, "ignoreModFolders").isNull()) << "the program's again";
  }
  viewOnly("after the program's own");
}

}  // namespace
