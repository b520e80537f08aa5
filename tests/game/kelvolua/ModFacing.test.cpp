// The view mods' scripts have of the reflection registry, walked whole: every
// reflected class of the program and every member it declares, as a mod's
// script reaches it, against the reviewed list in docs/mod-facing.txt. A class
// or member that reaches mods without being listed fails here (list it, or
// keep it from mods in ModFacing), and so does a listed one that no longer
// reaches them. With PX_MOD_FACING_OUT set to a path the test writes the view
// there, in the list's form.
//
// Beside it, the policy's own answers: what a script may name and make, the
// derived accessors, and the own-mod rule for script objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "pixie/PixieClasses.h"
#include "runtime/ClassInfo.h"
#include "runtime/RuntimeClasses.h"
#include "runtime/ScriptView.h"
#include "runtime/fs/File.h"
#include "runtime/fs/PathGate.h"
#include "runtime/text/StringTools.h"
#include "source/GameClasses.h"
#include "source/kelvolua/BravioLua.h"
#include "source/kelvolua/ModFacing.h"
#include "tidescript/TideScriptClasses.h"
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
        members.insert(c->name + "." + n + "() " + (statics ? "static" : "method") + (a == ScriptAccess::Own ? " own" : " call"));
      }
    }
    // A closed class whose members are all kept from mods does not reach them.
    if (!ModFacing::mayName(c->name) && members.empty()) continue;
    out.insert(c->name + (ModFacing::mayName(c->name) ? "" : " unnamed") + (ModFacing::mayMake(*c) ? " make" : ""));
    out.insert(members.begin(), members.end());
  }
  return out;
}

TEST(ModFacing, EveryReachedMemberIsListed) {
  registerEverything();
  const std::set<std::string> view = modFacingView();
  ASSERT_GT(view.size(), 1000u) << "the walk found too few classes";
  if (const char* out = std::getenv("PX_MOD_FACING_OUT")) {
    std::string text =
        "# What mods' scripts reach of the reflected classes: written by the ModFacing test\n"
        "# (PX_MOD_FACING_OUT), reviewed with every change. A class line says whether a\n"
        "# script may make it; a member line its kind and what a script may do: rw, r,\n"
        "# own (on its own mod's objects only), call.\n";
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
                           "prism.events.KeyboardEvent", "prism.events.MouseEvent"}) {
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
      {"pixie.PxSprite", "x", false, ScriptAccess::Full},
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

TEST(ModFacing, AScriptFileBelongsToItsModAndCodeOfNoFileToNone) {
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
}

}  // namespace
