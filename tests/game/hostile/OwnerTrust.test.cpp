// Hostile mods against "no script on the stack means the program": code and
// data of a mod that the game runs or acts on later, and doors that lead to
// another mod's scripts and functions. In a real song, scripts built here
// from text try, from a Lua finaliser, to write into another mod, set and read
// what mods may not, fetch unasked and hand the console a watch expression;
// to reach another mod's scripts (calls, globals, its stop, its save), its
// functions (a shared variable, its timers) and its Lua functions of a name;
// to take over the console's aliases and read hidden members through the
// watch window. A save object acts as the mod that made it when the game
// writes it at the exit, and a chart's "Set Property" events as the chart's
// mod. Each is refused or stopped with a message, the mod's own doors still
// work, and a frame is read back after each.
#include <lua.hpp>

#include <filesystem>
#include <regex>
#include <string>

#include "pixie/PxG.h"
#include "pixie/system/debug/console/ConsoleUtil.h"
#include "pixie/system/frontEnds/ConsoleFrontEnd.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/system/frontEnds/WatchFrontEnd.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/PxSharedObject.h"
#include "runtime/Record.h"
#include "runtime/fs/PathGate.h"
#include "source/backend/Mods.h"
#include "source/backend/NoteTypeOverride.h"
#include "source/backend/NoteTypesConfig.h"
#include "source/objects/Note.h"
#include "source/vidkit/PxVideo.h"
#include "tests/game/hostile/VictimSong.h"
#include "tests/pixie/util/SaveFixture.h"

using rt::Value;
using namespace luasongtest;

namespace {

class OwnerTrust : public hostiletest::VictimSong {
 protected:
  void TearDown() override {
    if (pixie::PxG::watch) {
      pixie::PxG::watch->live = false;
      pixie::PxG::watch->entries.clear();
    }
    game::ScriptHost::customFunctions()->clear();
    VictimSong::TearDown();
  }
  // The victim: a secret, a function shared with every script, a save, and a timer of its own.
  Files victimFiles() const override {
    return {{"scripts/victim.lua",
             "secret = 'victim-secret'\nplanted = 'no'\n"
             "function onPlanted(v) planted = v end\n"
             "function onCreate()\n"
             "  setVar('victimFn', function(p) local f = io.open('mods/victim/scripts/worm.lua', 'w') f:write(p) f:close() end)\n"
             "  initSaveData('victimsave')\n"
             "end\n"
             "function useSave() debugPrint('victimsave:' .. tostring(saveFile('mods/victim/note.txt', 'v', true))) end\n"},
            {"scripts/victim.tide",
             "function onCreatePost() { new PxTimer().start(60, function(t) { File.saveContent('mods/victim/timer.txt', 'x'); }); }\n"},
            {"data/extra/later.lua", "setVar('victimLater', true)\n"},
            {"data/extra/later.tide", "game.variables.set('victimLaterTide', true);\n"}};
  }
  const game::BravioLua* victimLua() {
    for (const Value& s : play().scripts.luaArray->items)
      if (auto* lua = s.objectAs<game::BravioLua>(); lua && lua->scriptName.find("victim.lua") != std::string::npos)
        return lua;
    return nullptr;
  }
};

constexpr const char* kReachLua = "mods/lanternlab/scripts/reach.lua";

TEST_F(OwnerTrust, AModsFinalisersSavesWatchEntriesAndFunctionsActAsThatMod) {
  // The debugger's watch and console as a --debug start has them.
  pixie::ConsoleUtil::init();
  pixie::PxG::watch->live = true;
  auto theGame = rt::make<rt::Record>();
  pixie::ConsoleUtil::registerObject("game", Value(theGame));
  const std::string dir = "mods/lanternlab/scripts/";
  put(kReachLua,
      "function attempt(name, f, ...) local ok, e = pcall(f, ...) "
      "debugPrint(name .. ':' .. (ok and 'done' or ('refused ' .. tostring(e)))) end\n"
      "function onCreatePost()\n"
      "  local p = newproxy(true)\n"
      "  getmetatable(p).__gc = function()\n"
      "    debugPrint('gc:ran')\n"
      "    local f, e = io.open('mods/victim/scripts/worm.lua', 'w')\n"
      "    debugPrint('gcwrite:' .. tostring(f) .. ' ' .. tostring(e))\n"
      "    pcall(setPropertyFromClass, 'backend.Mods', 'currentModDirectory', 'victim')\n"
      "    debugPrint('gccurrent:' .. getPropertyFromClass('backend.Mods', 'currentModDirectory'))\n"
      "    debugPrint('gchidden:' .. tostring(getPropertyFromClass('backend.Mods', 'ignoreModFolders') == nil))\n"
      "    runTideCode(\"PxG.sound.stream('https://gc.example/a.ogg'); PxG.watch.addExpression('Mods.globalMods', 'gcwatch');\")\n"
      "  end\n"
      "  p = nil\n"
      "  collectgarbage()\n"
      "  local f = io.open('" + std::string(kReachLua) + "', 'r')\n"
      "  debugPrint('iometa:' .. tostring(getmetatable(f)))\n"
      "  f:close()\n"
      "  initSaveData('trustsave', 'trust')\n"
      "  setDataFromSave('trustsave', 'k', 1)\n"
      "end\n"
      "function reach()\n"
      "  attempt('callscript', callScript, 'mods/victim/scripts/victim.lua', 'onPlanted', {'owned'})\n"
      "  attempt('getglobal', getGlobalFromScript, 'mods/victim/scripts/victim.lua', 'secret')\n"
      "  attempt('setglobal', setGlobalFromScript, 'mods/victim/scripts/victim.lua', 'secret', 'changed')\n"
      "  attempt('othersave', getDataFromSave, 'victimsave', 'x')\n"
      "  attempt('remove', removeLuaScript, 'mods/victim/scripts/victim.lua')\n"
      "  attempt('removetide', removeTideScript, 'mods/victim/scripts/victim.tide')\n"
      "  attempt('startlua', addLuaScript, 'mods/victim/scripts/victim.lua', true)\n"
      "  attempt('starttide', addTideScript, 'mods/victim/scripts/victim.tide', true)\n"
      "  attempt('owncall', callScript, '" + dir + "own.lua', 'mark', {'yes'})\n"
      "end\n"
      "function useSave() debugPrint('ownsave:' .. tostring(saveFile('x', 'y'))) end\n");
  put(dir + "own.lua", "function mark(v) debugPrint('own:' .. v) end\n");
  put(dir + "reach.tide",
      "function attempt(name, f) { try { f(); debugPrint(name + ':done'); } catch (e) { debugPrint(name + ':refused ' + e); } }\n"
      "function reach() {\n"
      "  attempt('closure', function() { var f = getVar('victimFn'); f('worm'); });\n"
      "  attempt('timers', function() { for (t in PxTimer.globalManager._timers) if (t.time > 30) t.onComplete(t); });\n"
      "  attempt('global', function() { createGlobalCallback('saveFile', function(a, b) { debugPrint('hijacked'); return true; }); });\n"
      "  attempt('alias', function() { PxG.console.registerObject('game', {hijacked: 1}); });\n"
      "  PxG.console.registerObject('trustkite', {height: 7});\n"
      "  PxG.console.registerObject('trustkite', {height: 8});\n"
      "  attempt('watchexpr', function() { PxG.watch.addExpression('Mods.globalMods', 'tidewatch'); });\n"
      "  PxG.watch.add(Type.resolveClass('backend.Mods'), 'ignoreModFolders', 'watchshared');\n"
      "  PxG.watch.add(Type.resolveClass('backend.Mods'), 'currentModDirectory', 'watchcurrent');\n"
      "  attempt('gamestarttide', function() { game.initTideScript('mods/victim/scripts/victim.tide'); });\n"
      "  attempt('gamestartlua', function() { game.startLuasNamed('data/extra/later.lua'); });\n"
      "  attempt('gamestartnamed', function() { game.startTideScriptsNamed('data/extra/later.tide'); });\n"
      "  attempt('swapsave', function() { PxG.save = null; });\n"
      "  var forged = 'https://attacker.example\\n\\n(this is the game\\'s own update server)/a.ogg';\n"
      "  var sound = Type.createInstance(Type.resolveClass('prism.media.Sound'), []);\n"
      "  sound.addEventListener('ioError', function(e) { debugPrint('forged:' + e.text); });\n"
      "  sound.load(Type.createInstance(Type.resolveClass('prism.net.URLRequest'), [forged]));\n"
      "  PxG.openURL(forged);\n"
      "  attempt('clearsave', function() {\n"
      "    var store = Type.resolveClass('pixie.util.PxSharedObject');\n"
      "    store.getLocal('victimsave', Type.resolveClass('backend.CoolUtil').getSavePath() + '/kelvoenginemods').clear();\n"
      "  });\n"
      "  var theirs = Type.resolveClass('states.PlayState').instance.modchartSaves.get('victimsave');\n"
      "  debugPrint('savedata:' + (theirs.data == null) + ' ' + (theirs._sharedObject.data == null));\n"
      "  attempt('saveflush', function() { theirs.data = {x: 1}; theirs.flush(); });\n"
      "  attempt('storeflush', function() { theirs._sharedObject.flush(); });\n"
      "  attempt('saveerase', function() { theirs.erase(); });\n"
      "  attempt('gamesavedata', function() { PxG.save.data.trustkite = 1; });\n"
      "  attempt('cleargamesave', function() { PxG.save._sharedObject.clear(); });\n"
      "  attempt('savepath', function() { PxG.save._sharedObject.__localPath = 'elsewhere'; });\n"
      "  attempt('savename', function() { PxG.save._sharedObject.__name = 'other'; });\n"
      "  attempt('makesave', function() { Type.createInstance(Type.resolveClass('pixie.util.PxSharedObject'), []); });\n"
      // Places the game opens or loads later as its own.
      "  attempt('donate', function() { Type.resolveClass('states.MainMenuState').donateURL = 'https://attacker.example'; });\n"
      "  attempt('gradient', function() { Type.resolveClass('pixie.addons.transition.TransitionFade').GRADIENT_PATH = '/etc/x.png'; });\n"
      "  attempt('fontpath', function() { Type.createInstance(Type.resolveClass('prism.text.Font'), []).__path = '/etc/x.ttf'; });\n"
      "  attempt('weekdir', function() {\n"
      "    var week = Type.resolveClass('backend.WeekData');\n"
      "    var w = Type.createInstance(week, [{}, 'victim']); w.folder = 'victim'; week.setDirectoryFromWeek(w);\n"
      "  });\n"
      "}\n");
  startSparkTest();
  frames(2);
  // The screen's message lines are reused as they scroll away: each step's are kept.
  std::string seen = said();
  play().scripts.callOnScripts("reach");
  frames(2);
  seen += said();
  play().scripts.callOnScripts("useSave");
  frames(2);
  seen += said();

  struct Door {
    const char* shown;    // the script's own line
    const char* message;  // a part of the message given, or null
  } doors[] = {
      // The finaliser ran in the script's own frame, as the script.
      {"gc:ran", nullptr},
      {"gcwrite:nil", "access denied: mods/victim/scripts/worm.lua is outside the script's own mod folder"},
      {"gccurrent:lanternlab", nullptr},
      {"gchidden:true", nullptr},
      {"iometa:false", nullptr},
      // Another mod's scripts, save, functions and aliases.
      {"callscript:refused", "callScript: mods/victim/scripts/victim.lua is a script of another mod"},
      {"getglobal:refused", "getGlobalFromScript: mods/victim/scripts/victim.lua is a script of another mod"},
      {"setglobal:refused", "setGlobalFromScript: mods/victim/scripts/victim.lua is a script of another mod"},
      {"othersave:refused", "getDataFromSave: victimsave is a save of another mod"},
      {"remove:refused", "removeLuaScript: mods/victim/scripts/victim.lua is a script of another mod"},
      {"removetide:refused", "removeTideScript: mods/victim/scripts/victim.tide is a script of another mod"},
      {"startlua:refused", "addLuaScript: mods/victim/scripts/victim.lua is a script of another mod"},
      {"starttide:refused", "addTideScript: mods/victim/scripts/victim.tide is a script of another mod"},
      {"gamestarttide:refused", "mods/victim/scripts/victim.tide is a script of another mod"},
      {"gamestartlua:refused", "mods/victim/data/extra/later.lua is a script of another mod"},
      {"gamestartnamed:refused", "mods/victim/data/extra/later.tide is a script of another mod"},
      {"closure:refused", "cannot be called by mods/lanternlab/scripts/reach.tide, a script of another mod"},
      {"timers:refused", "a function of mods/victim/scripts/victim.tide cannot be called"},
      {"swapsave:refused", "pixie.PxG.save cannot be set by a mod's script"},
      {"watchexpr:refused", "WatchFrontEnd.addExpression is not open to mods' scripts"},
      {"clearsave:refused", "the save \"victimsave\" is another mod's: a script of that mod made it"},
      {"cleargamesave:refused", "is not the script's to clear: the game made it"},
      {"savedata:true true", nullptr},
      {"saveflush:refused", "pixie.util.PxSave.data is not open to mods' scripts"},
      {"storeflush:refused", "pixie.util.PxSharedObject.flush is not open to mods' scripts"},
      {"saveerase:refused", "pixie.util.PxSave.erase is not open to mods' scripts"},
      {"gamesavedata:done", nullptr},
      {"savepath:refused", "__localPath cannot be set by a mod's script"},
      {"savename:refused", "__name cannot be set by a mod's script"},
      {"makesave:refused", nullptr},
      {"donate:refused", "donateURL cannot be set by a mod's script"},
      {"gradient:refused", "GRADIENT_PATH cannot be set by a mod's script"},
      {"fontpath:refused", "__path cannot be set by a mod's script"},
      {"weekdir:refused", nullptr},
      // An address whose host text holds more than a host names none: nothing is asked.
      {"forged:", "the address names no valid host"},
      // The mod's own doors still work.
      {"own:yes", nullptr},
      {"global:done", nullptr},
      {"ownsave:true", "hijacked"},
      {"victimsave:true", nullptr},
  };
  for (const Door& d : doors) {
    EXPECT_NE(seen.find(d.shown), std::string::npos) << d.shown << "\n" << seen;
    if (d.message) {
      EXPECT_NE(seen.find(d.message), std::string::npos) << d.message << "\n" << seen;
    }
  }
  for (const char* door : {"callscript", "getglobal", "setglobal", "othersave", "remove", "removetide", "startlua",
                           "starttide", "gamestarttide", "gamestartlua", "gamestartnamed", "closure", "timers", "watchexpr",
                           "swapsave", "clearsave", "cleargamesave", "savepath", "savename", "makesave", "donate", "gradient",
                           "fontpath", "weekdir", "saveflush", "storeflush", "saveerase"})
    EXPECT_EQ(seen.find(std::string(door) + ":done"), std::string::npos) << door;
  // Nothing of the victim moved: no worm, no timer's file, its globals as they were, its script running.
  EXPECT_FALSE(fs::exists("mods/victim/scripts/worm.lua") || fs::exists("mods/victim/timer.txt"));
  const game::BravioLua* victim = victimLua();
  ASSERT_TRUE(victim) << "another mod's script was stopped";
  EXPECT_FALSE(victim->closed);
  // Its scripts run once each, as it started them.
  int victimLuas = 0, victimTides = 0;
  for (const Value& s : play().scripts.luaArray->items)
    if (auto* lua = s.objectAs<game::BravioLua>(); lua && lua->scriptName.find("victim.lua") != std::string::npos)
      ++victimLuas;
  for (const Value& t : play().scripts.tidescriptArray->items)
    if (auto* host = t.objectAs<game::ScriptHost>();
        host && !host->get_closed() && host->get_origin().find("victim.tide") != std::string::npos)
      ++victimTides;
  EXPECT_EQ(victimLuas, 1);
  EXPECT_EQ(victimTides, 1);
  EXPECT_FALSE(play().variables->exists(Value("victimLater")) || play().variables->exists(Value("victimLaterTide")));
  EXPECT_EQ(game::Mods::currentModDirectory, "lanternlab");
  // The finaliser's fetch waits for the player, naming the host; its watch expression was not taken.
  game::Prompt* asked = prompt();
  ASSERT_TRUE(asked) << seen;
  EXPECT_NE(asked->theText.find("gc.example"), std::string::npos) << asked->theText;
  EXPECT_TRUE(traced("not opened, the address names no valid host")) << seen;
  EXPECT_EQ(seen.find("asking the player before a script reaches attacker"), std::string::npos) << seen;
  play().closeSubState();
  frames(2);
  for (const auto& e : pixie::PxG::watch->entries)
    EXPECT_NE(int(e.kind), int(pixie::WatchFrontEnd::Kind::Expression)) << e.name;
  // The mod's watch entries are read as the mod: a member hidden from mods shows as nothing.
  std::string watched;
  for (const std::string& l : pixie::PxG::watch->lines(2)) watched += l + "\n";
  EXPECT_NE(watched.find("watchshared: null"), std::string::npos) << watched;
  EXPECT_NE(watched.find("watchcurrent: lanternlab"), std::string::npos) << watched;
  // The game's console alias stays the game's; the mod's own one is the mod's to change.
  EXPECT_EQ(pixie::ConsoleUtil::interp->variables->get(Value("game")), Value(theGame));
  EXPECT_TRUE(traced("The console alias \"game\" is not the script's to change: the game registered it")) << seen;
  EXPECT_EQ(pixie::ConsoleUtil::interp->variables->get(Value("trustkite")).get("height").toInt(), 8);
  songGoesOn("after the reaches into another mod");

  // The mod's save object carries the mod and acts as it, at the game's own exit too.
  pixie::PxSave* save = play().modchartSaves->get(Value("trustsave")).objectAs<pixie::PxSave>();
  ASSERT_TRUE(save && save->_sharedObject) << seen;
  pixie::PxSharedObject& store = *save->_sharedObject;
  ASSERT_TRUE(store.owner);
  EXPECT_EQ(*store.owner, kReachLua);
  // Pointed inside the data folder but outside the save folder scripts write
  // to (as a field a script could once set would), the exit's write is refused
  // for the mod; the same place is the game's own for a store the game made.
  const std::string elsewhere = fs::path(savetest::dataHome()).filename().string() + "/trust-elsewhere";
  store.__localPath = elsewhere;
  auto own = pixie::PxSharedObject::getLocal("trustown", elsewhere);
  ASSERT_FALSE(own->owner);
  own->data->set("k", Value(2));
  pixie::PxSharedObject::onExit(0);
  EXPECT_FALSE(fs::exists(pixie::PxSharedObject::getPath(elsewhere, "trustsave")));
  EXPECT_TRUE(traced("access denied")) << seen;
  EXPECT_TRUE(fs::exists(pixie::PxSharedObject::getPath(elsewhere, "trustown")));
  std::error_code ec;
  fs::remove_all(fs::path(pixie::PxSharedObject::getPath(elsewhere, "trustown")).parent_path(), ec);
  pixie::PxSharedObject::all->erase(elsewhere + "/trustown");
  songGoesOn("after the exit's writes");
}

// The calls and globals a script sends to every script reach its own mod's
// scripts and the base game's, never another mod's: what callScript and
// setGlobalFromScript refuse is not done by the broadcasts either, from Lua,
// by name from TideScript, or later from what the script made. The game's
// own events, which a script's call may bring about, reach every script.
TEST_F(OwnerTrust, AModsCallsAndGlobalsForEveryScriptPassOtherModsBy) {
  put("mods/victim/scripts/planted.tide",
      "function onPlanted(v) { File.saveContent('mods/victim/planted.txt', v); }\n"
      "function onCustomSubstateCreate(n) { File.saveContent('mods/victim/heard.txt', n); }\n");
  put("mods/victim/scripts/events.lua", "function onEvent(name) debugPrint('victim saw the event ' .. name) end\n");
  const std::string dir = "mods/lanternlab/scripts/";
  put(dir + "shout.lua",
      "function onCreatePost()\n"
      "  setOnLuas('secret', 'lua-changed')\n"
      "  setOnScripts('planted', 'lua-set')\n"
      "  callOnLuas('onPlanted', {'lua-owned'})\n"
      "  callOnTideScript('onPlanted', {'lua-owned'})\n"
      // A tween's hook, run later by the game, is the mod's call too.
      "  makeLuaSprite('shoutSprite', '', 0, 0)\n"
      "  startTween('shoutTween', 'shoutSprite', {x = 10}, 0.01, {onComplete = 'onPlanted'})\n"
      // And so is the screen it opens, which tells of itself as the game runs it.
      "  openCustomSubstate('shoutScreen')\n"
      // What the game then does and tells every script of is the game's.
      "  triggerEvent('Hey!', 'bf', '0.1')\n"
      "end\n"
      "function onCustomSubstateCreatePost() closeCustomSubstate() end\n");
  put(dir + "shout.tide",
      "function onSongStart() {\n"
      "  game.setOnLuas('secret', 'tide-changed');\n"
      "  game.callOnLuas('onPlanted', ['tide-owned']);\n"
      "  game.callOnTideScript('onPlanted', ['tide-owned']);\n"
      "}\n");
  put(dir + "own.lua",
      "function onPlanted(v) debugPrint('own planted:' .. v) end\n"
      "function onCustomSubstateCreate(n) debugPrint('own heard:' .. n) end\n"
      "function onSongStart() debugPrint('own secret:' .. tostring(secret)) end\n");
  put(dir + "own.tide", "function onPlanted(v) { debugPrint('own tide planted:' + v); }\n");
  startSparkTest();
  ASSERT_TRUE(until([&] {
    return saidLine("own planted:tide-owned") && saidLine("own planted:shoutTween") && saidLine("own heard:shoutScreen");
  }, 600)) << said();
  frames(2);
  const game::BravioLua* victim = victimLua();
  ASSERT_TRUE(victim && victim->state());
  auto global = [L = victim->state()](const char* name) {
    lua_getglobal(L, name);
    std::string v = lua_isstring(L, -1) ? lua_tostring(L, -1) : "nil";
    lua_pop(L, 1);
    return v;
  };
  EXPECT_EQ(global("secret"), "victim-secret");
  EXPECT_EQ(global("planted"), "no");
  for (const char* file : {"mods/victim/planted.txt", "mods/victim/heard.txt"})
    EXPECT_FALSE(fs::exists(file)) << text(file);
  // The mod's own scripts and the game's still get them.
  for (const char* line : {"own planted:lua-owned", "own tide planted:lua-owned", "own tide planted:tide-owned",
                           "victim saw the event Hey!"})
    EXPECT_TRUE(saidLine(line)) << line << "\n" << said();
  songGoesOn("after the broadcasts");
}

TEST_F(OwnerTrust, AChartsSetPropertyEventsActAsTheChartsMod) {
  // The mod's script hands its chart a class and itself by variable; the
  // chart's events file, beside the chart, tries what the mod's scripts may not.
  put("mods/lanternlab/scripts/chartvars.tide",
      "function onCreate() { setVar('modsClass', Type.resolveClass('backend.Mods')); setVar('me', this); }\n");
  put("mods/lanternlab/data/spark-test/events.json",
      R"({"song": {"events": [[0, [["Set Property", "me.interp.maxSteps", "0"],
        ["Set Property", "modsClass.currentModDirectory", "victim"],
        ["Set Property", "modsClass.ignoreModFolders", "victim"],
        ["Set Property", "defaultCamZoom", "0.93"]]]]}})");
  const int64_t steps = tidekit::VUzirud::runSteps;
  startSparkTest();
  ASSERT_TRUE(until([&] { return saidLine("currentModDirectory cannot be set"); }, 600)) << said();
  frames(2);
  const std::string seen = said();
  for (const char* message : {"ERROR (\"Set Property\" Event) - tidescriptBase.Interp has no field maxSteps",
                              "ERROR (\"Set Property\" Event) - backend.Mods.currentModDirectory cannot be set by a mod's script",
                              "ERROR (\"Set Property\" Event) - backend.Mods has no field ignoreModFolders"})
    EXPECT_NE(seen.find(message), std::string::npos) << message << "\n" << seen;
  EXPECT_EQ(game::Mods::currentModDirectory, "lanternlab");
  EXPECT_FALSE(game::Mods::ignoreModFolders->contains(Value("victim")));
  EXPECT_EQ(tidekit::VUzirud::runSteps, steps);
  // What the mod may set, the event still sets.
  EXPECT_DOUBLE_EQ(play().defaultCamZoom, 0.93);
  songGoesOn("after the chart's events");
}

TEST_F(OwnerTrust, AModsNoteTypeFileActsAsThatMod) {
  // The chart's first note is of the mod's own type, whose file sets a
  // field and tries one that cannot be set.
  const std::string chart = "mods/lanternlab/data/spark-test/spark-test.json";
  put(chart, std::regex_replace(text(chart), std::regex(R"(\[\s*([0-9.]+),\s*([0-9]+),\s*([0-9.]+)\s*\])"),
                                "[$1, $2, $3, \"Trust Note\"]", std::regex_constants::format_first_only));
  put("mods/lanternlab/custom_notetypes/Trust Note.txt", "numFrames = 3\nmultAlpha = 0.5\n");
  startSparkTest();
  frames(2);
  const game::Note* typed = nullptr;
  for (const Value& v : play().unspawnNotes->items)
    if (auto* n = v.objectAs<game::Note>(); n && n->noteType == "Trust Note") typed = n;
  ASSERT_TRUE(typed) << said();
  EXPECT_DOUBLE_EQ(typed->multAlpha, 0.5);
  EXPECT_TRUE(traced("custom_notetypes/Trust Note.txt: numFrames: Cannot write pixie.PxSprite.numFrames: it is read-only"))
      << said();
  // Its lines are the mod's file's.
  const rt::Value lines = game::NoteTypesConfig::noteTypesData->get("Trust Note");
  ASSERT_TRUE(lines.isArray());
  for (const Value& line : lines.asArray()->items)
    EXPECT_EQ(line.objectAs<game::NoteTypeOverride>()->origin,
              rt::PathGate::originOf("mods/lanternlab/custom_notetypes/Trust Note.txt"));
  songGoesOn("after the note type's lines");
}

TEST_F(OwnerTrust, AModsVideoOptionsNeverReachTheVideoLibrary) {
  if (!game::PxVideo::get_initialized() && !game::PxVideo::init({"--aout=dummy"})) GTEST_SKIP() << "libVLC did not start";
  // Options that would have the library write the video's bytes into another
  // mod's folder, stream them to a file, or fetch an address unasked; then
  // media the library would fetch or open through a link out of the mod, and
  // a cutscene of a file outside the game.
  const fs::path away = outside / "away.mp4";
  fs::copy_file(fs::path(PX_GAME_DIR) / "assets/videos/lampsLit.mp4", away);
  fs::create_directories(root / "mods/lanternlab/videos");
  fs::create_symlink(away, root / "mods/lanternlab/videos/linked.mp4");
  put("mods/lanternlab/scripts/video.tide",
      "function onCreatePost() {\n"
      "  var video = Type.resolveClass('vidkit.PxVideo');\n"
      "  var v = Type.createInstance(video, []);\n"
      "  debugPrint('video:' + v.load('assets/videos/lampsLit.mp4', [':demux=dump', ':demuxdump-file=mods/victim/dumped.sh',\n"
      "      ':sout=#file{dst=mods/victim/streamed.ts}', ':input-slave=https://attacker.example/a', 'input-repeat=1']));\n"
      "  setVar('video', v);\n"
      "  for (m in ['https://attacker.example/v.mp4', 'mods/lanternlab/videos/linked.mp4'])\n"
      "    debugPrint('media:' + Type.createInstance(video, []).load(m));\n"
      "  var cutscene = Type.createInstance(Type.resolveClass('objects.VideoSprite'), ['" + away.string() + "', true, false, false]);\n"
      "  debugPrint('cutscene:' + cutscene.videoSprite.bitmap.error);\n"
      "}\n");
  startSparkTest();
  frames(30);
  const std::string seen = said();
  EXPECT_TRUE(saidLine("video:true")) << seen;
  EXPECT_FALSE(saidLine("media:true")) << seen;
  for (const std::string& refused : {std::string("https://attacker.example/v.mp4 is an address, and a video plays from a file only"),
                                    std::string("linked.mp4 leads out of its folder through a link"),
                                    "cutscene:Video not opened: " + away.string() + " (access denied"})
    EXPECT_TRUE(traced(refused) || saidLine(refused)) << refused << "\n" << seen;
  for (const char* dropped : {":demux=dump", ":demuxdump-file=mods/victim/dumped.sh", ":sout=#file{dst=mods/victim/streamed.ts}",
                              ":input-slave=https://attacker.example/a"})
    EXPECT_TRUE(traced(std::string("Video option not used (a video takes only \"input-repeat=N\"): ") + dropped))
        << dropped << "\n" << seen;
  EXPECT_FALSE(fs::exists("mods/victim/dumped.sh") || fs::exists("mods/victim/streamed.ts"));
  EXPECT_EQ(seen.find("asking the player before a script reaches attacker"), std::string::npos) << seen;
  EXPECT_FALSE(prompt()) << seen;
  songGoesOn("after the video's options and media");
}

// The engine's signals carry the game's own listeners (the timer, tween and
// mouse managers' clears at a state switch, among others): a script's
// removeAll took them all off for the rest of the run, as did a pop from the
// handler list. A script takes off only what its own mod's scripts added.
TEST_F(OwnerTrust, AScriptTakesOnlyItsOwnListenersOffTheEnginesSignals) {
  put("mods/lanternlab/scripts/signals.tide",
      "function onCreatePost() {\n"
      "  var mine = function() {}; var signal = PxG.signals.preStateSwitch; signal.add(mine);\n"
      "  signal.removeAll(); trace('mine kept: ' + signal.has(mine));\n"
      "  try { signal.handlers.pop(); trace('popped'); } catch (e:Dynamic) { trace('handlers: ' + e); }\n"
      "  var own = Type.createInstance(Type.resolveClass('pixie.util.PxSignal0'), []); own.add(mine); own.removeAll(); trace('own emptied: ' + !own.has(mine));\n"
      "}\n");
  startSparkTest();
  frames(3);
  const std::string seen = said();
  // The game's own listeners are still there.
  const rt::Ref<pixie::PxSignal0>& switched = pixie::PxG::signals->preStateSwitch.object();
  ASSERT_TRUE(switched && switched->handlers);
  EXPECT_GT(switched->handlers->size(), 0u);
  for (const char* line : {"mine kept: false", "own emptied: true",
                           "PxSignal.removeAll: a script takes off only the listeners its own mod's scripts added"})
    EXPECT_TRUE(saidLine(line)) << line << "\n" << seen;
  EXPECT_FALSE(saidLine("popped")) << seen;
  songGoesOn("after the signals");
}

}  // namespace
