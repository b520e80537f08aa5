// Calls into the play state's scripts: which answer decides, which scripts
// see a call, what reaches the screen, and how script files are found and
// started. The scripts are stand-ins that answer from a table.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "source/backend/ScriptHost.h"
#include "source/states/ScriptDispatch.h"
#include "tests/game/backend_paths/GameFolder.h"
#include "tests/game/playstate/FakeScript.h"

using game::ScriptCall;
using game::ScriptDispatch;
using game::ScriptHost;
using Lang = ScriptHost::Language;
using rt::Value;
using scripttest::calls;
using scripttest::FakeScript;
using scripttest::script;

namespace {

const Value& STOP = ScriptHost::Function_Stop();
const Value& CONT = ScriptHost::Function_Continue();
const Value& STOP_LUA = ScriptHost::Function_StopLua();
const Value& STOP_TIDE = ScriptHost::Function_StopTideScript();
const Value& STOP_ALL = ScriptHost::Function_StopAll();

// The scripts go straight into the dispatcher's two lists, without files or factories, so these
// tests cover the passes alone.
class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The call log is shared by all the fakes and outlives a test, so entries left from the
    // previous one would break the comparisons.
    calls.clear();
    d.showError = [this](const std::string& t, int32_t c) {
      shown.push_back(t);
      // The argument arrives as a signed 32-bit number, negative for this value, so the cast
      // compares its bits.
      EXPECT_EQ(uint32_t(c), 0xFFFF0000u);
    };
  }
  // The list keeps the script alive after the local handle is gone. The returned reference is good
  // only while the script stays in a list or is held elsewhere.
  FakeScript& lua(const std::string& name, std::map<std::string, Value> answers = {}) {
    auto s = script(Lang::Lua, name, std::move(answers));
    d.luaArray->push(Value(s));
    return *s;
  }
  FakeScript& tide(const std::string& name, std::map<std::string, Value> answers = {}) {
    auto s = script(Lang::TideScript, name, std::move(answers));
    d.tidescriptArray->push(Value(s));
    return *s;
  }
  ScriptDispatch d;
  std::vector<std::string> shown;
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(Dispatch, NoScriptsAnswerContinueAndTouchNothing) {
  EXPECT_EQ(d.callOnScripts("onUpdate"), CONT);
  EXPECT_EQ(d.callOnLuas("onUpdate"), CONT);
  EXPECT_EQ(d.callOnTideScript("onUpdate"), CONT);
  d.setOnScripts("score", Value(5));
  // Setting a variable records its name only when a TideScript receives it, and here there is
  // none.
  EXPECT_EQ(d.instancesExclude->size(), 0u);
}

// Each row: what two Lua scripts and two TideScripts answer "f", the
// dispatch options, and the result and calls expected.
struct PassCase {
  const char* what;
  Value lua1, lua2, tide1, tide2;
  // When set, a stop-Lua answer no longer ends the Lua pass. It still counts as the result and
  // still keeps the TideScripts out.
  bool ignoreStops;
  std::vector<Value> skipValues;  // empty: the default
  Value result;
  Calls called;
};

// The Lua pass runs first, and the TideScripts follow only if its result is among the skipped
// values. By default that is continue, so a plain answer of 2 keeps them out just as a stop does.
// In the last two rows the result is continue but the skip list does not hold it, so again no
// TideScript is called.
TEST_F(Dispatch, TheDecidingAnswerAndWhoIsCalled) {
  const Value none;
  // A plain stop decides without ending the pass: in the first row l2 is still called, and its
  // continue does not replace the stop. Only the stop-Lua and stop-all answers cut the Lua pass
  // short, as stop-TideScript does in the other one.
  const std::vector<PassCase> cases = {
      {"a Lua stop decides and keeps the TideScripts out", STOP, CONT, STOP_TIDE, none, false, {}, STOP,
       {"l1:f", "l2:f"}},
      {"stop-Lua ends the Lua pass and the TideScripts are skipped", STOP_LUA, STOP, CONT, CONT, false, {},
       STOP_LUA, {"l1:f"}},
      {"with stop markers ignored every Lua script is called", STOP_LUA, CONT, CONT, CONT, true, {}, STOP_LUA,
       {"l1:f", "l2:f"}},
      {"stop-all also ends the Lua pass", STOP_ALL, STOP, CONT, CONT, false, {}, STOP_ALL, {"l1:f"}},
      {"the last counting Lua answer wins", Value(1), Value(2), CONT, CONT, false, {}, Value(2), {"l1:f", "l2:f"}},
      {"Lua continues, a TideScript stop-TideScript ends its pass", CONT, CONT, STOP_TIDE, STOP, false, {},
       STOP_TIDE, {"l1:f", "l2:f", "t1:f"}},
      {"the last counting TideScript answer wins", CONT, CONT, Value("a"), Value("b"), false, {}, Value("b"),
       {"l1:f", "l2:f", "t1:f", "t2:f"}},
      {"a TideScript answering null or continue leaves continue", CONT, CONT, none, CONT, false, {}, CONT,
       {"l1:f", "l2:f", "t1:f", "t2:f"}},
      {"a skipped stop does not count", STOP, CONT, CONT, CONT, false, {STOP}, CONT, {"l1:f", "l2:f"}},
      {"without continue among the skipped values a Lua continue counts", CONT, CONT, STOP, STOP, false,
       {Value(0)}, CONT, {"l1:f", "l2:f"}},
  };
  for (const PassCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh lists for each row, or the scripts of the rows before would be called as well.
    d.luaArray = rt::make<rt::Array>();
    d.tidescriptArray = rt::make<rt::Array>();
    calls.clear();
    lua("l1", {{"f", c.lua1}});
    lua("l2", {{"f", c.lua2}});
    tide("t1", {{"f", c.tide1}});
    tide("t2", {{"f", c.tide2}});
    // An empty list in a row means the default, so a row cannot ask for a call that skips nothing.
    ScriptDispatch::Values skip = c.skipValues.empty() ? ScriptDispatch::continueOnly()
                                                       : ScriptDispatch::Values(c.skipValues);
    EXPECT_EQ(d.callOnScripts("f", {}, c.ignoreStops, {}, skip), c.result);
    EXPECT_EQ(calls, c.called);
  }
}

TEST_F(Dispatch, WithoutLuaScriptsTheLuaPassStillYieldsContinue) {
  tide("t1", {{"f", STOP}});
  // With only 0 skipped, the continue of the empty Lua pass counts as an answer, and t1 is never
  // asked. The call with the default list below reaches it and returns its stop.
  const std::vector<Value> zeroOnly = {Value(0)};
  EXPECT_EQ(d.callOnScripts("f", {}, false, {}, zeroOnly), CONT);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(d.callOnScripts("f"), STOP);
}

TEST_F(Dispatch, TideScriptErrorsShowTheirFirstLineAndThePassGoesOn) {
  // The message is cut after its first line break, which stays in the text shown. The throwing
  // script gives no answer, so the 7 from t2 decides.
  tide("t1").throws["f"] = "bad thing\nat line 3\nat line 9";
  tide("t2", {{"f", Value(7)}});
  tide("t3");  // defines no "f": not called at all
  EXPECT_EQ(d.callOnScripts("f"), Value(7));
  EXPECT_EQ(calls, (Calls{"t1:f", "t2:f"}));
  EXPECT_EQ(shown, (std::vector<std::string>{"ERROR (f) - bad thing\n"}));
}

TEST_F(Dispatch, SkippedScriptsAreNeitherCalledNorGivenVariables) {
  FakeScript& a = lua("a.lua");
  FakeScript& b = lua("b.lua");
  FakeScript& t = tide("t.tide", {{"f", Value(1)}});
  const std::vector<Value> skip = {Value("a.lua"), Value("t.tide")};
  d.callOnScripts("f", {}, false, skip);
  // The script b.lua has no answer for "f" and is called all the same. A TideScript without the
  // function would be left out.
  EXPECT_EQ(calls, (Calls{"b.lua:f"}));
  d.setOnScripts("combo", Value(3), skip);
  EXPECT_FALSE(a.vars.count("combo"));
  EXPECT_FALSE(t.vars.count("combo"));
  EXPECT_EQ(b.vars["combo"], Value(3));
  EXPECT_EQ(d.instancesExclude->size(), 0u) << "no TideScript received it";
  d.setOnScripts("combo", Value(4));
  d.setOnScripts("combo", Value(5));
  EXPECT_EQ(t.vars["combo"], Value(5));
  // Two sets of the same variable leave a single entry, while the script holds the later value, 5.
  EXPECT_EQ(d.instancesExclude->items, (std::vector<Value>{Value("combo")}));
}

TEST_F(Dispatch, ClosedLuaScriptsLeaveAfterThePass) {
  // The script closes while "f" runs but is taken out of the list only after the pass. Removing it
  // at once would move b into its place during the walk.
  lua("a").closeOnCall = true;
  lua("b");
  d.callOnLuas("f");
  d.callOnLuas("g");
  EXPECT_EQ(calls, (Calls{"a:f", "b:f", "b:g"}));
  EXPECT_EQ(d.luaArray->size(), 1u);
}

TEST_F(Dispatch, ScriptsStartedDuringAPass) {
  // A Lua script started during the Lua pass is called in it; a TideScript
  // added during the TideScript pass waits for the next call.
  lua("a").duringCall = [this] { lua("late", {{"f", Value(9)}}); };
  tide("t", {{"f", CONT}}).duringCall = [this] { tide("t-late", {{"f", Value(8)}}); };
  // The Lua pass sees the list grow, so the script added by a is reached and its 9 is the last
  // counting answer. The TideScript pass below stops at the scripts it began with, and t-late is
  // not called.
  EXPECT_EQ(d.callOnLuas("f"), Value(9));
  d.callOnTideScript("f");
  EXPECT_EQ(calls, (Calls{"a:f", "late:f", "t:f"}));
}

TEST_F(Dispatch, NoteCallbacksReachTideScriptsUnlessLuaStops) {
  // Unlike callOnScripts, this path lets the TideScripts run after a plain answer such as 1 and
  // after stop-Lua. A stop, a stop-TideScript or a stop-all from Lua holds them back.
  const std::vector<std::pair<Value, bool>> rows = {
      {CONT, true}, {Value(1), true}, {STOP_LUA, true}, {STOP, false}, {STOP_TIDE, false}, {STOP_ALL, false}};
  for (const auto& [answer, tideCalled] : rows) {
    SCOPED_TRACE(answer.toString());
    d.luaArray = rt::make<rt::Array>();
    d.tidescriptArray = rt::make<rt::Array>();
    calls.clear();
    lua("l", {{"goodNoteHit", answer}});
    tide("t", {{"goodNoteHit", CONT}});
    // The result is Lua's answer even in the rows where the TideScript ran afterwards and answered
    // continue.
    EXPECT_EQ(d.callLuaThenTide("goodNoteHit", {}, {}), answer);
    EXPECT_EQ(calls.size(), tideCalled ? 2u : 1u);
  }
}

// Starting script files by name through the factories.
class ScriptFiles : public GameFolder {
 protected:
  void SetUp() override {
    GameFolder::SetUp();
    calls.clear();
    for (Lang l : {Lang::Lua, Lang::TideScript})
      ScriptHost::registerFactory(l, [this, l](const std::string& path) {
        // An answer for onCreate is needed for a TideScript to be called at all when it starts.
        auto s = script(l, path, {{"onCreate", CONT}});
        // Both error tables are read when a script is made, by its full path, so a test can fill
        // them after SetUp but before it starts the script.
        if (auto e = loadErrors.find(path); e != loadErrors.end()) s->loadError = e->second;
        if (auto e = createErrors.find(path); e != createErrors.end()) s->throws["onCreate"] = e->second;
        // This second handle keeps a script readable after the dispatcher has dropped it.
        made.push_back(s);
        return s;
      });
    d.showError = [this](const std::string& t, int32_t) { shown.push_back(t); };
  }
  // The factories capture this fixture, so they must be unregistered before it goes, or a later
  // test would call into a dead object. The scripts are destroyed first, while the game folder
  // still exists.
  void TearDown() override {
    d.destroyAll();
    made.clear();
    ScriptHost::registerFactory(Lang::Lua, nullptr);
    ScriptHost::registerFactory(Lang::TideScript, nullptr);
    GameFolder::TearDown();
  }
  static std::vector<std::string> origins(const rt::Array& list) {
    std::vector<std::string> out;
    for (const Value& v : list.items) out.push_back(v.objectAs<ScriptHost>()->get_origin());
    return out;
  }
  ScriptDispatch d;
  std::vector<rt::Ref<FakeScript>> made;
  std::map<std::string, std::string> loadErrors, createErrors;
  std::vector<std::string> shown;
};

TEST_F(ScriptFiles, NamedScriptsComeFromTheModsFirstAndStartOnce) {
  put("assets/shared/stages/lane.lua");
  put("assets/shared/stages/lane.tide");
  put("mods/stages/lane.lua");
  // Both folders hold the Lua file and the copy in mods is taken, alone. The second call returns
  // false and starts nothing, as the log below shows with one onCreate per script.
  EXPECT_TRUE(d.startLuasNamed("stages/lane.lua"));
  EXPECT_FALSE(d.startLuasNamed("stages/lane.lua"));
  EXPECT_TRUE(d.startTideScriptsNamed("stages/lane.tide"));
  EXPECT_FALSE(d.startTideScriptsNamed("stages/lane.tide"));
  EXPECT_FALSE(d.startLuasNamed("stages/none.lua"));
  EXPECT_EQ(origins(*d.luaArray), (std::vector<std::string>{"mods/stages/lane.lua"}));
  EXPECT_EQ(origins(*d.tidescriptArray), (std::vector<std::string>{"assets/shared/stages/lane.tide"}));
  EXPECT_EQ(calls, (Calls{"mods/stages/lane.lua:onCreate", "assets/shared/stages/lane.tide:onCreate"}));
}

TEST_F(ScriptFiles, FolderScriptsOfEveryFolderOnceAnyCaseOfSuffix) {
  put("assets/shared/scripts/a.LUA");
  put("assets/shared/scripts/notes.txt");
  put("mods/shared-mod/scripts/b.tide");
  put("mods/scripts/c.lua");
  folder("mods/shared-mod");
  globals({"shared-mod"});
  // The mod is now reachable in two ways, as a global one and as the current one. Searching it
  // twice would list b.tide twice.
  game::Mods::currentModDirectory = "shared-mod";  // also global: searched once
  d.startScriptsIn("scripts/");
  EXPECT_EQ(origins(*d.luaArray), (std::vector<std::string>{"assets/shared/scripts/a.LUA", "mods/scripts/c.lua"}));
  EXPECT_EQ(origins(*d.tidescriptArray), (std::vector<std::string>{"mods/shared-mod/scripts/b.tide"}));
}

TEST_F(ScriptFiles, TideScriptsThatFailToLoadOrCreateGoAgain) {
  put("assets/shared/scripts/broken.tide");
  put("assets/shared/scripts/failing.tide");
  put("assets/shared/scripts/fine.tide");
  loadErrors["assets/shared/scripts/broken.tide"] = "unexpected token";
  createErrors["assets/shared/scripts/failing.tide"] = "null access\nstack";
  // The order of the names fixes the order of the messages expected below: one for the script that
  // does not load, then two for the one whose onCreate throws.
  for (const char* n : {"broken", "failing", "fine"})
    d.startTideScriptsNamed(std::string("scripts/") + n + ".tide");
  EXPECT_EQ(origins(*d.tidescriptArray), (std::vector<std::string>{"assets/shared/scripts/fine.tide"}));
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "ERROR ON LOADING: unexpected token",
                       "ERROR (assets/shared/scripts/failing.tide: onCreate) - null access\n",
                       "ERROR (assets/shared/scripts/failing.tide: onCreate) - second error",
                   }));
  // The script was made and called before it failed, so it also has to leave the record of running
  // scripts, not just the list.
  EXPECT_FALSE(ScriptHost::running(Lang::TideScript, "assets/shared/scripts/failing.tide"));
}

TEST_F(ScriptFiles, WithoutAHostNothingRuns) {
  // A null factory takes the registered one away, so the files are there but nothing can run them.
  ScriptHost::registerFactory(Lang::Lua, nullptr);
  ScriptHost::registerFactory(Lang::TideScript, nullptr);
  put("assets/shared/scripts/a.lua");
  put("assets/shared/scripts/b.tide");
  d.startScriptsIn("scripts/");
  EXPECT_FALSE(d.startLuasNamed("scripts/a.lua"));
  EXPECT_FALSE(d.startTideScriptsNamed("scripts/b.tide"));
  EXPECT_TRUE(d.empty());
}

TEST_F(ScriptFiles, DestroyTellsEveryScriptAndEmptiesTheLists) {
  put("assets/shared/scripts/a.lua");
  put("assets/shared/scripts/b.tide");
  d.startScriptsIn("scripts/");
  // The scripts were made in the order a.lua, b.tide, so this is the TideScript. It needs an
  // onDestroy of its own to be called, while the Lua fake is called without one.
  made[1]->answers["onDestroy"] = CONT;
  // Drops the onCreate entries made by the start, leaving only what destroyAll causes.
  calls.clear();
  d.destroyAll();
  EXPECT_EQ(calls, (Calls{"assets/shared/scripts/a.lua:onDestroy", "assets/shared/scripts/b.tide:onDestroy"}));
  EXPECT_TRUE(d.empty());
  // The lists are empty by now; the handles in made still let the closed state be read.
  EXPECT_TRUE(made[0]->get_closed() && made[1]->get_closed());
  EXPECT_FALSE(ScriptHost::running(Lang::Lua, "assets/shared/scripts/a.lua"));
}
