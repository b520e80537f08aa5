// Hostile mods against the limits, each built from text as a global script
// of the mod (or as the chart itself): a pattern that would freeze the game,
// a finaliser that never ends, memory without end, a callback that takes
// its frame and more, memory kept a little each frame, a chart of absurd
// tempo and sustains. Each is stopped with its message while the song goes
// on and frames are still drawn.
#include <chrono>
#include <iterator>
#include <string>
#include <vector>

#include "pixie/PxBasic.h"
#include "pixie/PxG.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "runtime/ScriptView.h"
#include "source/backend/ChartLimits.h"
#include "support/Patience.h"
#include "tests/game/hostile/HostileSong.h"

using namespace luasongtest;

namespace {

class HostileLimits : public hostiletest::HostileSong {
 protected:
  // For scripts whose work is heavy, not endless: the time a call and the
  // mod's scripts together may take is no limit on a busy machine.
  static void roomForHeavyScripts() {
    tidekit::VUzirud::runSeconds = 60;
    rt::FrameShare::seconds = 1;
  }
  void SetUp() override {
    HostileSong::SetUp();
    if (IsSkipped()) return;
    lualink::Watchdog::budgetSeconds = 0.3;
    lualink::LuaState::memoryLimit = size_t(32) << 20;
    // Room for the doubling text to reach its own limit first.
    tidekit::VUzirud::memoryLimit = size_t(128) << 20;
  }
};

TEST_F(HostileLimits, EachHostileScriptIsStoppedWithItsMessageAndTheSongGoesOn) {
  struct Case {
    const char* name;
    const char* script;
    const char* message;
    // The hogs run in a budget of their own (the mods root's shared
    // folders): a mod's time share, once passed, stops all its scripts,
    // and the cases that take frames to reach their limits would go with them.
    bool apart = false;
  };
  const Case cases[] = {
      {"pattern.lua", "function onCreatePost() string.find(('a'):rep(40), ('a*'):rep(40) .. 'b') end", "ran longer than"},
      {"memory.lua", "function onCreatePost() local t = {} while true do t[#t + 1] = ('x'):rep(1000) .. #t end end",
       "32 MiB of memory"},
      {"caughtmemory.lua",
       "function onCreatePost() while true do pcall(function() local s = 'x' while true do s = s .. s end end) end end",
       "32 MiB of memory"},
      // The hogs spin on the wall clock, as the limits count: a spin on the
      // process's CPU clock (os.clock) takes many times longer on a busy
      // machine and meets the time limit of one call first. Lua's wall clock
      // has whole seconds: the hog holds each frame up to the next one.
      {"hog.lua", "function onUpdate() local t = os.time() while os.time() == t do end end", "frame time", true},
      {"hogging.tide", "import Timer;\nfunction onUpdate() { var t = Timer.stamp(); while (Timer.stamp() - t < 0.45) {} }",
       "frame time", true},
      {"doubling.tide", "function onCreatePost() { var s = 'x'; while (true) s = s + s; }", "Text too long"},
      {"hoard.tide", "var k = []; function onCreatePost() { var s = 'x'; while (true) try { s = s + s; } catch (e) { k.push(s.substr(1) + k.length); } }",
       "Script memory limit reached"},
      // A little kept each frame, never much in one run.
      {"hoarder.tide",
       "var k = []; var big = 'x'; for (i in 0...20) big = big + big;\n"
       "function onUpdate() { for (i in 0...25) k.push(big + k.length); }",
       "onUpdate used more than 128 MiB of memory"},
      {"toplevel.tide", "var s = 'x'; while (true) s = [s, s].join('');", "its top level used more than 128 MiB"},
      {"hostdoubling.tide", "function onCreatePost() { var s = 'x'; while (true) s = [s, s].join(''); }",
       "onCreatePost used more than 128 MiB of memory"},
      // Text the program pads to a size the script gives: built whole, and
      // once a character at a time from the front, before any limit saw it.
      {"padding.tide", "function onCreatePost() { StringTools.hex(0, 2147483647); }", "StringTools.hex would take 2047 MiB"},
      {"padded.tide", "function onCreatePost() { StringTools.rpad('', 'ab', 2000000000); }", "StringTools.rpad would take"},
  };
  // Room for each call (a loaded machine is slow) while the hog's frames add up past their share.
  lualink::Watchdog::budgetSeconds = 2;
  const std::string dir = "mods/lanternlab/scripts/";
  for (const Case& c : cases) put((c.apart ? std::string("mods/scripts/") : dir) + c.name, c.script);
  startSparkTest();
  // One message names the script and what stopped it.
  const auto named = [](const std::string& all, const Case& c) {
    for (size_t from = all.find(c.name); from != std::string::npos; from = all.find(c.name, from + 1)) {
      const size_t begin = all.rfind('\n', from), end = all.find('\n', from);
      const size_t b = begin == std::string::npos ? 0 : begin;
      if (all.substr(b, end - b).find(c.message) != std::string::npos) return true;
    }
    return false;
  };
  // Each hog is stopped within a few seconds of its frames, the Lua one
  // first: while it runs, the TideScript one's calls come a second apart and
  // count as a pause. Each keeps the other's pauses under a second as long
  // as the rest of a frame takes under half of one. Frames until every
  // message is there, with one generous limit.
  std::vector<bool> seen(std::size(cases));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(int(pxtest::kPatience));
  for (bool all = false; !all && std::chrono::steady_clock::now() < until;) {
    frame();
    const std::string text = said();
    all = true;
    for (size_t i = 0; i < std::size(cases); ++i) all = (seen[i] = seen[i] || named(text, cases[i])) && all;
  }
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_TRUE(seen[i]) << cases[i].name << "\n" << said();
  songGoesOn("after the hostile scripts");
}

TEST_F(HostileLimits, SoundsTheFrontEndMakesForAScriptCountAsTheScripts) {
  // The front end's list keeps every sound it made, for good: a script
  // loading sounds in a loop took the program's memory without end, and
  // kept it after its song.
  tidekit::VUzirud::memoryLimit = size_t(8) << 20;
  // The memory limit is what stops it: its time, even on a slow build of a
  // busy machine, is not to come first.
  tidekit::VUzirud::runSeconds = 120;
  rt::FrameShare::seconds = 120;
  put("mods/lanternlab/scripts/loader.tide",
      "function onCreatePost() { var s = Type.createInstance(Type.resolveClass('prism.media.Sound'), []);\n"
      "  while (true) PxG.sound.load(s); }");
  startSparkTest();
  frame();
  EXPECT_TRUE(saidLine("loader.tide was stopped: onCreatePost used more than 8 MiB of memory")) << said();
  EXPECT_LT(size_t(pixie::PxG::sound->list->length), (size_t(8) << 20) / sizeof(pixie::PxSound));
  songGoesOn("after the sounds");
}

TEST_F(HostileLimits, ABacktrackingPatternEndsWithItsScriptsTime) {
  // The regular expressions bound each try at one place of the text, not
  // the search: this pattern backtracks just under that bound at every
  // place of its 4096 characters, minutes in one call. It ends once its
  // script's time is spent, as the script's own loops do.
  tidekit::VUzirud::runSeconds = 0.3;
  struct Case {
    const char* name;
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"backtrack.tide",
       "import EReg;\nfunction onCreatePost() { var s = 'a'; for (i in 0...12) s = s + s;\n"
       "  new EReg('(*NO_START_OPT)(?:a|a){1,18}b', '').match(s); }",
       "backtrack.tide:3: EReg: the match was stopped: the script ran out of time"},
      {"backtrack.lua",
       "function onCreatePost() createInstance('pattern', 'EReg', {'(*NO_START_OPT)(?:a|a){1,18}b', ''})\n"
       "  callMethod('pattern.match', {string.rep('a', 4096)}) end",
       "backtrack.lua:2: CALLBACK ERROR! EReg: the match was stopped: the script ran out of time"},
  };
  for (const Case& c : cases) put(std::string("mods/lanternlab/scripts/") + c.name, c.script);
  startSparkTest();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(int(pxtest::kPatience));
  for (const Case& c : cases) {
    while (!saidLine(c.message) && std::chrono::steady_clock::now() < until) frame();
    EXPECT_TRUE(saidLine(c.message)) << c.name << "\n" << said();
  }
  songGoesOn("after the patterns");
}

TEST_F(HostileLimits, AValueThatHoldsItselfOrNestsDeepIsShownAndFreed) {
  // Each made the game's text-making recurse without end (a crash of the
  // whole game) or for 2^60 steps; the chain a million deep, let go, was
  // freed by frees within frees down the stack until it crashed.
  struct Case {
    const char* name;
    const char* build;  // makes `v`
    const char* said;
  };
  const Case cases[] = {
      {"itself", "var v = []; v.push(v); v.push(1);", "itself: [[...],1]"},
      {"joined", "var v = []; v.push(v); v = v.join(',');", "joined: [...]"},
      {"record", "var v = {x: 1}; v.x = v;", "record: { x: {...} }"},
      {"deep", "var v = []; for (i in 0...1000) v = [v]; v = ('' + v).length;", "deep: 405"},
      {"freed", "var v = []; for (i in 0...1000000) v = [v]; v = null; v = 'gone';", "freed: gone"},
      {"doubled", "var v = [1]; for (i in 0...60) v = [v, v]; v = ('' + v).length < 1000000;", "doubled: true"},
  };
  roomForHeavyScripts();
  for (const Case& c : cases)
    put(std::string("mods/lanternlab/scripts/") + c.name + ".tide",
        std::string("function onCreatePost() { ") + c.build + " trace('" + c.name + ": ' + v); }");
  startSparkTest();
  frames(3);
  for (const Case& c : cases) EXPECT_TRUE(saidLine(c.said)) << c.name << "\n" << said();
  songGoesOn("after the texts");
}

TEST_F(HostileLimits, WhatAScriptCallsByNameWithNothingOrOnAMenuNeverOpenedEndsWellEnough) {
  // Each crashed the game: a method of the engine's given null where it
  // takes an object, and the methods of a menu a script made and called
  // before it was ever opened (nothing of it built).
  struct Case {
    const char* name;
    const char* call;
  };
  const Case cases[] = {
      {"bounds", "var c = Type.resolveClass('pixie.graphics.tile.PxDrawTrianglesItem');"
                 "Reflect.callMethod(c, Reflect.field(c, 'inflateBounds'), [null, 1, 2]);"},
      {"swap", "var c = Type.resolveClass('pixie.util.PxArrayUtil'); Reflect.callMethod(c, Reflect.field(c, 'swap'), [null, 1, 2]);"},
      {"button", "Type.createInstance(Type.resolveClass('pixie.ui.PxTypedButton'), []).updateStatus(null);"},
      {"story", "Type.createInstance(Type.resolveClass('states.StoryMenuState'), []).update(0.016);"},
      {"awards", "Type.createInstance(Type.resolveClass('states.AchievementsMenuState'), [])._changeSelection();"},
      {"member", "var c = Type.resolveClass('pixie.group.PxTypedSpriteGroup');"
                 "Reflect.callMethod(c, Reflect.field(c, 'activeTransform'), [null, true]);"},
      {"sound", "PxG.sound.destroySound(null);"},
      // Doubled past what an int holds, the number went negative and the loop never ended.
      {"power", "var c = Type.resolveClass('pixie.graphics.atlas.PxAtlas');"
                "Reflect.callMethod(c, Reflect.field(c, 'getNextPowerOfTwo'), [2147483647]);"},
      // Not a state: told to the script, where at the next frame's switch it ended the game.
      {"switch", "PxG.switchState(0);"},
      {"drag", "var c = Type.resolveClass('pixie.PxObject'); Reflect.callMethod(c, Reflect.field(c, 'allowCollisionDrag'), [1, null, null]);"},
      {"font", "var c = Type.resolveClass('pixie.graphics.frames.bmfont.BMFontChar'); Reflect.callMethod(c, Reflect.field(c, 'fromXml'), [null]);"},
      {"load", "PxG.sound.loadHelper(null, 1, null, true);"},
      {"credits", "Type.createInstance(Type.resolveClass('states.CreditsState'), []).update(0.016);"},
      {"controls", "Type.createInstance(Type.resolveClass('options.ControlsSubState'), []).addCenteredText(null, [], 0);"},
      {"lightning", "Type.createInstance(Type.resolveClass('states.stages.Eerie'), []).lightningStrikeShit();"},
      {"overlap", "var c = Type.resolveClass('pixie.PxObject'); Reflect.callMethod(c, Reflect.field(c, 'computeOverlapX'), [null, null]);"},
      {"glyphs", "var c = Type.resolveClass('pixie.graphics.frames.bmfont.BMFontChar'); Reflect.callMethod(c, Reflect.field(c, 'listFromBytes'), [null]);"},
      {"offsets", "Type.createInstance(Type.resolveClass('options.NoteOffsetState'), []).beatHit();"},
      {"formats", "Type.createInstance(Type.resolveClass('pixie.text.PxText'), [0, 0, 100, 'x']).applyFormats(null, false);"},
      // A screen's methods, and its create (which froze the free play list), on one never opened.
      {"highscore", "Type.createInstance(Type.resolveClass('states.FreeplayState'), []).positionHighscore();"},
      {"listed", "Type.createInstance(Type.resolveClass('states.FreeplayState'), []).create();"},
      {"attract", "Type.createInstance(Type.resolveClass('states.AttractState'), []).create();"},
      {"texts", "Type.createInstance(Type.resolveClass('options.NoteOffsetState'), []).createTexts();"},
      {"over", "Type.createInstance(Type.resolveClass('substates.GameOverSubstate'), []).endBullshit();"},
      // The game object made again ended the game; its frame run from a script ran inside the script.
      {"again", "PxG.game.create();"},
      {"frame", "PxG.game.step(); PxG.game.onEnterFrame(null); PxG.game.draw();"},
  };
  for (const Case& c : cases)
    put(std::string("mods/lanternlab/scripts/") + c.name + ".tide",
        std::string("function onCreatePost() { try { ") + c.call + " } catch (e:Dynamic) {} trace('" + c.name + ": past'); }");
  startSparkTest();
  frames(3);
  for (const Case& c : cases) EXPECT_TRUE(saidLine(std::string(c.name) + ": past")) << c.name << "\n" << said();
  songGoesOn("after the calls");
}

TEST_F(HostileLimits, AScreensMethodsWaitUntilTheGameOpensIt) {
  // Its fields a script sets before the switch; its methods, which read what
  // opening it builds, are told apart from those of the screen that is open.
  put("mods/lanternlab/scripts/early.tide",
      "import states.FreeplayState;\nfunction onCreatePost() {\n"
      "  var f = new FreeplayState(); f.persistentUpdate = true;\n"
      "  try { f.positionHighscore(); } catch (e:Dynamic) { trace('menu: ' + e); }\n"
      "  trace('found: ' + Reflect.field(f, 'changeSelection'));\n"
      "  trace('open: ' + (PlayState.instance.getLuaObject('none') == null) + ' ' + f.persistentUpdate); }");
  startSparkTest();
  frames(3);
  EXPECT_TRUE(saidLine("menu: states.FreeplayState.positionHighscore is called on a screen the game has opened; this "
                       "one is not open yet")) << said();
  EXPECT_TRUE(saidLine("found: null")) << said();
  EXPECT_TRUE(saidLine("open: true true")) << said();
  songGoesOn("after the early calls");
}

TEST_F(HostileLimits, AnEngineObjectsMethodsAreRefusedOnceItIsDestroyed) {
  // A destroyed sprite's draw, a destroyed text's formats read what destroy
  // let go, and ended the game. Each call says why it is refused; what ends
  // or names the object still answers, its fields still read, and a live
  // one of the same class is called as before.
  put("mods/lanternlab/scripts/gone.tide",
      "import pixie.PxSprite; import pixie.text.PxText; import pixie.group.PxTypedGroup;\n"
      "function onCreatePost() {\n"
      "  var s = new PxSprite(0, 0); var t = new PxText(0, 0, 100, 'x'); var g = new PxTypedGroup();\n"
      "  PlayState.instance.add(s); PlayState.instance.add(t);\n"
      "  s.destroy(); t.destroy(); g.destroy();\n"
      "  for (call in [function() s.draw(), function() t.draw(), function() t.setFormat(null, 8),\n"
      "               function() t.clearFormats(), function() g.add(new PxSprite())])\n"
      "    try { call(); trace('ran'); } catch (e:Dynamic) { trace('refused: ' + e); }\n"
      "  s.destroy(); s.kill(); trace('ends: ' + s.exists + ' ' + s.x + ' ' + (Reflect.field(s, 'draw') == null));\n"
      "  var live = new PxSprite(0, 0); live.makeGraphic(4, 4); trace('live: ' + live.width); }");
  startSparkTest();
  frames(3);
  for (const char* call : {"pixie.PxSprite.draw", "pixie.text.PxText.draw", "pixie.text.PxText.setFormat",
                           "pixie.text.PxText.clearFormats", "pixie.group.PxTypedGroup.add"})
    EXPECT_TRUE(saidLine(std::string("refused: ") + call + " is called on an object that was destroyed")) << call << "\n"
                                                                                                        << said();
  EXPECT_FALSE(saidLine("ran")) << said();
  EXPECT_TRUE(saidLine("ends: false 0 true")) << said();
  EXPECT_TRUE(saidLine("live: 4")) << said();
  songGoesOn("after the calls");
}

TEST_F(HostileLimits, AnEngineObjectsPropertiesReadAndSetOnceItIsDestroyedLeaveTheSongGoing) {
  // A destroyed text's font, size or style set by a script, or a destroyed
  // camera's view read, reached what destroy had let go and ended the game.
  // Every engine class a script may make, made and destroyed: each of its
  // members read, and set to a few values, by name.
  roomForHeavyScripts();
  std::string classes;
  for (const rt::ClassInfo* c : rt::registry::allClasses())
    if (c->isSubclassOf(pixie::PxBasic::staticClass()) && c->canCreate() && rt::ScriptView::mayMake(*c))
      classes += (classes.empty() ? "'" : ", '") + c->name + "'";
  put("mods/lanternlab/scripts/gone.tide",
      "import pixie.text.PxText;\nvar classes = [" + classes + "];\n"
      "function onCreatePost() {\n"
      "  var n = 0;\n"
      "  for (name in classes) {\n"
      "    var o = null;\n"
      "    try { o = Type.createInstance(Type.resolveClass(name), []); } catch (e:Dynamic) { continue; }\n"
      "    if (o == null) continue;\n"
      "    try { o.destroy(); } catch (e:Dynamic) { continue; }\n"
      "    for (f in Type.getInstanceFields(Type.getClass(o))) {\n"
      "      try { Reflect.getProperty(o, f); } catch (e:Dynamic) {}\n"
      "      for (v in [0, -1, 1e9, 'x', null, true]) try { Reflect.setProperty(o, f, v); } catch (e:Dynamic) {}\n"
      "    }\n"
      "    n++;\n"
      "  }\n"
      "  trace('destroyed and set: ' + n);\n"
      "  var t = new PxText(0, 0, 100, 'x'); t.destroy();\n"
      "  t.font = 'y'; t.size = 30; t.text = 'z'; t.exists = true;\n"
      "  try { t.set_font('y'); trace('ran'); } catch (e:Dynamic) { trace('refused: ' + e); }\n"
      "  trace('kept: ' + t.text + ' ' + t.exists + ' ' + t.size); }");
  startSparkTest();
  frames(3);
  EXPECT_TRUE(saidLine("destroyed and set: ")) << said();
  EXPECT_FALSE(saidLine("destroyed and set: 0")) << said();
  // Writes do nothing: the text keeps what it had and stays gone; reads answer.
  EXPECT_TRUE(saidLine("refused: pixie.text.PxText.set_font is called on an object that was destroyed")) << said();
  EXPECT_TRUE(saidLine("kept: x false 0")) << said();
  songGoesOn("after the destroyed objects' members were set");
}

TEST_F(HostileLimits, AScreensMethodsAreRefusedOnceTheGameClosedIt) {
  // Kept in the chart, which outlives the song's restart, the last play
  // state and its closed pause menu are called after the game destroyed them:
  // the play state's score bop read the score text it had let go and ended
  // the game. Each call says why it is refused and the song goes on.
  put("mods/lanternlab/scripts/kept.tide",
      "import substates.PauseSubState;\nvar n = 0;\n"
      "function onCreatePost() {\n"
      "  if (PlayState.SONG.kept != null) return;\n"
      "  PlayState.SONG.kept = PlayState.instance; PlayState.SONG.pause = new PauseSubState();\n"
      "  PlayState.instance.openSubState(PlayState.SONG.pause); }\n"
      "function onUpdatePost(e) {\n"
      "  if (PlayState.SONG.kept == PlayState.instance) {\n"
      "    if (++n == 2) PlayState.instance.closeSubState(); else if (n == 4) PxG.resetState(); return; }\n"
      "  if (PlayState.SONG.called) return; PlayState.SONG.called = true;\n"
      "  var old = PlayState.SONG.kept; var pause = PlayState.SONG.pause;\n"
      "  for (call in [function() old.doScoreBop(), function() old.startCountdown(), function() old.moveCamera(true),\n"
      "               function() pause.regenMenu(), function() pause.changeSelection(1)])\n"
      "    try { call(); trace('ran'); } catch (e:Dynamic) { trace('refused: ' + e); }\n"
      "  trace('absent: ' + Reflect.field(old, 'endSong') + ' ' + old.songScore);\n"
      "  old.updateScore(); trace('bound: done'); }");
  startSparkTest();
  frames(12);
  for (const char* call : {"states.PlayState.doScoreBop", "states.PlayState.startCountdown", "states.PlayState.moveCamera",
                           "substates.PauseSubState.regenMenu", "substates.PauseSubState.changeSelection"})
    EXPECT_TRUE(saidLine(std::string("refused: ") + call +
                         " is called on a screen the game has open; this one is closed")) << call << "\n" << said();
  EXPECT_FALSE(saidLine("ran")) << said();
  // Its fields still read; the behaviours it held were its own and do nothing now.
  EXPECT_TRUE(saidLine("absent: null 0")) << said();
  EXPECT_TRUE(saidLine("bound: done")) << said();
  songGoesOn("after the calls on the closed screens");
}

TEST_F(HostileLimits, AScreensCreateIsTheGamesToRun) {
  // Run again on the open play state, its create built the song a second
  // time over the first and ended the game; a substate's built its menu twice.
  put("mods/lanternlab/scripts/again.tide",
      "import substates.PauseSubState;\n"
      "function onCreatePost() {\n"
      "  var p = new PauseSubState(); PlayState.instance.openSubState(p); PlayState.SONG.pause = p; }\n"
      "function onUpdatePost(e) {\n"
      "  if (PlayState.SONG.tried) return; PlayState.SONG.tried = true;\n"
      "  for (screen in [PlayState.instance, PlayState.SONG.pause, PxG.state])\n"
      "    try { screen.create(); trace('created again'); } catch (e:Dynamic) { trace('again: ' + e); }\n"
      "  trace('read: ' + Reflect.field(PlayState.instance, 'create'));\n"
      "  PlayState.instance.closeSubState(); }");
  startSparkTest();
  frames(4);
  EXPECT_FALSE(saidLine("created again")) << said();
  EXPECT_TRUE(saidLine("again: states.PlayState.create is not open to mods' scripts")) << said();
  EXPECT_TRUE(saidLine("again: substates.PauseSubState.create is not open to mods' scripts")) << said();
  EXPECT_TRUE(saidLine("read: null")) << said();
  songGoesOn("after the second creates");
}

TEST_F(HostileLimits, AChartSetToANumberPlaysTheFallbackChart) {
  // The song started again on it ended the game, its chart read for fields it had not.
  put("mods/lanternlab/scripts/numbered.tide",
      "function onCreatePost() { if (PlayState.SONG.song != 'warmup') { PlayState.SONG = 0; PxG.resetState(); } }");
  startSparkTest();
  frames(5);
  EXPECT_TRUE(saidLine("PlayState.SONG holds Int, not a song: the fallback chart is played")) << said();
  songGoesOn("on the fallback chart");
}

TEST_F(HostileLimits, AGroupSortedByACarelessComparisonStaysWhole) {
  // A comparison that is not consistent took the sort of a large group out
  // of its list, and one that changes the group as it runs had the sort go
  // on in a list that was gone: each crashed the game.
  struct Case {
    const char* name;
    int members;
    const char* compare;
    const char* said;
  };
  const Case cases[] = {
      {"random", 2000, "return Std.random(3) - 1;", "random: 2000"},
      {"removing", 2000, "g.remove(a, true); return 1;", "removing: "},
      {"clearing", 20, "g.clear(); for (i in 0...100) g.add(new PxSprite(0, 0)); return -1;", "clearing: 100"},
      {"growing", 2000, "if (g.length < 3000) { g.members = []; for (i in 0...1000) g.add(new PxSprite(0, 0)); } return 1;",
       "growing: "},
      // A sound one still sorts, stably.
      {"sound", 30, "return a.x < b.x ? -1 : (a.x > b.x ? 1 : 0);", "sound: 0,7,14,21,28,1,8,15,22,29,2,9,16,23,3,10"},
  };
  roomForHeavyScripts();
  for (const Case& c : cases)
    put(std::string("mods/lanternlab/scripts/") + c.name + ".tide",
        std::string("import pixie.group.PxTypedGroup;\nimport pixie.PxSprite;\nfunction onCreatePost() {\n") +
            "  var g = new PxTypedGroup(); for (i in 0..." + std::to_string(c.members) +
            ") g.add(new PxSprite(i % 7, i));\n  g.sort(function(o, a, b) { " + c.compare + " });\n  trace('" + c.name +
            ": ' + (g.length == 30 ? [for (m in g.members) m.y].join(',') : '' + g.length)); }");
  startSparkTest();
  frames(3);
  for (const Case& c : cases) EXPECT_TRUE(saidLine(c.said)) << c.name << "\n" << said();
  songGoesOn("after the sorts");
}

TEST_F(HostileLimits, SizesAndCountsAScriptSetsAreHeldToABoundAndTold) {
  // Each was built or looped over as asked: a grid of 2^31 one-pixel cells
  // a side froze the game; a bar of 2^31 pixels a side, a line count or a
  // trail of 2^31 sprites, a spectrogram of a billion rows each frame, a
  // vector or a gradient of 2^31 numbers, a pie dial of 2^31 frames or a
  // tile transition of a billion tiles a side took its memory and time; a
  // shader file of 64 MiB was read whole for the graphics driver.
  struct Case {
    const char* name;
    const char* script;
    const char* said;  // the result the script traces, when it has one
    const char* told;  // what the bound tells
  };
  const Case cases[] = {
      {"grid.tide",
       "import pixie.addons.display.PxGridOverlay;\nfunction onCreatePost() {\n"
       "  var g = PxGridOverlay.createGrid(1, 1, 2147483647, 2147483647, true, 0, -1);\n"
       "  trace('grid: ' + g.width + ' x ' + g.height); }",
       "grid: 4096 x 4096", "PxGridOverlay.createGrid: a bitmap of 2147483647 x 2147483647 pixels is larger"},
      {"lines.tide",
       "import bravio.audio.visualize.SpectogramSprite;\nfunction onCreatePost() {\n"
       "  var s = new SpectogramSprite(null, -1, 720, 2147483647); trace('lines: ' + s.length); }",
       "lines: 4096", "SpectogramSprite: 2147483647 line sprites are more than 4096"},
      {"trail.tide",
       "import pixie.addons.effects.PxTrail;\nimport pixie.PxSprite;\nfunction onCreatePost() {\n"
       "  var t = new PxTrail(new PxSprite(), null, 2147483647); trace('trail: ' + t.length); }",
       "trail: 4096", "PxTrail: 2147483647 more copies would be more than 4096"},
      {"dial.tide",
       "import pixie.addons.display.PxPieDial;\nfunction onCreatePost() {\n"
       "  var d = new PxPieDial(0, 0, 100000, -1, 2147483647); trace('dial: ' + d.pieFrames + ' x ' + d.frameWidth); }",
       "dial: 3600 x 68", "PxPieDial: 2147483647 frames are more than the 3600 a dial has at most"},
      {"tiles.tide",
       "import pixie.addons.transition.TransitionTiles;\nimport pixie.addons.transition.TransitionData;\n"
       "import pixie.math.PxRect;\nfunction onCreatePost() {\n"
       "  var t = new TransitionTiles(new TransitionData('tiles', -1, 1, null, {asset: null, width: 1, height: 1},\n"
       "    new PxRect(0, 0, 1e9, 1e9))); trace('tiles: ' + t._grpSprites.length); }",
       "tiles: 16384", "TransitionTiles: a region of 1000000000 x 1000000000 tiles is more than the 16384 made at most"},
      {"rows.tide",
       "import bravio.audio.visualize.PolygonSpectogram;\nfunction onSongStart() {\n"
       "  game.add(new PolygonSpectogram(PxG.sound.music, -1, 720, 1e9)); }",
       nullptr, "PolygonSpectogram: 720000000000 rows (detail x daHeight) are more than 16384"},
      {"vector.tide",
       "import prism.FloatVector;\nfunction onCreatePost() { var v = new FloatVector();\n"
       "  try { v.set(2147483646, 1); } catch (e:Dynamic) { trace('vector: ' + e); }\n"
       "  try { v.length = 2147483647; } catch (e:Dynamic) {} trace('vector length: ' + v.length); }",
       "vector length: 0", "vector: FloatVector.set would take"},
      // Read by the Lua functions' own search, and by the play state's for TideScript.
      {"bar.tide",
       "import pixie.ui.PxBar;\nfunction onCreatePost() { var b = new PxBar(0, 0, null, 2147483647, 2147483647);\n"
       "  b.barHeight = 2147483647; b.createFilledBar(0xFF000000, 0xFFFFFFFF);\n"
       "  trace('bar: ' + b.barWidth + ' x ' + b.pixels.width + ' x ' + b.pixels.height); }",
       "bar: 4096 x 1 x 8192", "new PxBar: a bitmap of 2147483647 x 2147483647 pixels is larger"},
      {"gradient.tide",
       "import pixie.util.PxColor;\nfunction onCreatePost() {\n"
       "  try { PxColor.gradient(0xFF000000, 0xFFFFFFFF, 2147483647); }\n"
       "  catch (e:Dynamic) { trace('gradient: ' + e); } }",
       nullptr, "gradient: PxColor.gradient would take"},
      {"shader.lua", "function onCreatePost() initLuaShader('huge') end", nullptr,
       "huge.frag\": it is larger than the 1048576 bytes such a file may have; the shader's default source is used"},
      {"shader.tide", "function onCreatePost() { game.createRuntimeShader('vast'); }", nullptr,
       "vast.frag\": it is larger than the 1048576 bytes such a file may have; the shader's default source is used"},
  };
  roomForHeavyScripts();
  const std::string dir = "mods/lanternlab/";
  for (const Case& c : cases) put(dir + "scripts/" + c.name, c.script);
  for (const char* shader : {"shaders/huge.frag", "shaders/vast.frag"}) {
    put(dir + shader, "");
    fs::resize_file(root / dir / shader, 64 << 20);  // sparse: no disk taken
  }
  startSparkTest();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(int(pxtest::kPatience));
  for (const Case& c : cases) {
    while (!saidLine(c.told) && std::chrono::steady_clock::now() < until) frame();
    EXPECT_TRUE(saidLine(c.told)) << c.name << "\n" << said();
    if (c.said) {
      EXPECT_TRUE(saidLine(c.said)) << c.name << "\n" << said();
    }
  }
  // The rows are told just after the song starts, where its clock may still
  // be set back to its music's, late on a busy machine: past that first.
  while (game::Conductor::songPosition < 1000 && std::chrono::steady_clock::now() < until) {
    frame();
    prism::Lib::application()->runFrames(1);  // the music, which the clock follows, plays on
  }
  songGoesOn("after the sizes");
}

TEST_F(HostileLimits, TextAndListHelpersGivenWhatNeverEndsAreHeldToTheModsRoom) {
  // Each took the game down: a list of two thousand copies of one text of
  // a megabyte joined, turned into text or written as JSON (two
  // gigabytes), an endless amount grouped for ever, a text
  // whose every letter was replaced by the whole text (a terabyte), a text
  // cut into its millions of characters or read as as many numbers
  // (gigabytes of pieces), the indents of a million levels kept level by
  // level, a list that holds one list twice sixty deep written out once per
  // way to each leaf, and a nesting cleared level within level past the end
  // of the stack.
  struct Case {
    const char* name;
    const char* script;
    const char* said;
    // In a budget of its own (the mods root's shared folders): the texts
    // the others hold leave too little of their mod's room for its own.
    bool apart = false;
  };
  const Case cases[] = {
      {"money.tide",
       "import pixie.util.PxStringUtil;\n"
       "function onCreatePost() { trace('money: ' + PxStringUtil.formatMoney(Math.POSITIVE_INFINITY)); }",
       "money: Infinity"},
      {"money.lua",
       "function onCreatePost() debugPrint('lua money: ' .. "
       "callMethodFromClass('pixie.util.PxStringUtil', 'formatMoney', {-math.huge, false})) end",
       "lua money: -Infinity"},
      {"replaced.lua",
       "function onCreatePost() local s = ('x'):rep(1048576)\n"
       "  callMethodFromClass('StringTools', 'replace', {s, 'x', s}) end",
       "StringTools.replace would take 1048576 MiB"},
      {"split.lua", "function onCreatePost() stringSplit(('x'):rep(12000000), '') end",
       "StringTools.split would take 1110 MiB"},
      {"split.tide", "function onCreatePost() { var s = 'x'; for (i in 0...24) s = s + s; s.split(''); }",
       "split.tide:1: StringTools.split would take"},
      {"numbers.tide",
       "import pixie.util.PxStringUtil;\n"
       "function onCreatePost() { var s = ','; for (i in 0...23) s = s + s; PxStringUtil.toIntArray(s); }",
       "numbers.tide:2: PxStringUtil.toIntArray would take", true},
      {"replaced.tide",
       "function onCreatePost() { var s = 'x'; for (i in 0...20) s = s + s; StringTools.replace(s, 'x', s); }",
       "replaced.tide:1: StringTools.replace would take 1048576 MiB of memory"},
      {"indents.tide", "import laxjson.FancyStyle;\nfunction onCreatePost() { new FancyStyle().charTimesN(1000000); }",
       "FancyStyle.charTimesN would take"},
      {"shared.tide",
       "import laxjson.LaxJSON;\n"
       "function onCreatePost() { var v = [1]; for (i in 0...60) v = [v, v]; LaxJSON.encode(v); }",
       "LaxJSON.encode would take"},
      {"unshared.tide",
       "import laxjson.LaxJSON;\n"
       "function onCreatePost() { var v = {a: 1}; for (i in 0...60) v = {a: v, b: v}; LaxJSON.encode(v, null, false); }",
       "LaxJSON.encode would take"},
      {"joined.tide",
       "function onCreatePost() { var s = 'x'; for (i in 0...20) s = s + s; var a = [];\n"
       "  for (i in 0...2000) a.push(s); a.join(''); }",
       "joined.tide:2: Array.join would take"},
      {"listed.tide",
       "function onCreatePost() { var s = 'x'; for (i in 0...20) s = s + s; var a = [];\n"
       "  for (i in 0...2000) a.push(s); trace('listed: ' + a); }",
       "listed.tide:2: Array.toString would take"},
      {"encoded.tide",
       "import laxjson.LaxJSON;\n"
       "function onCreatePost() { var s = 'x'; for (i in 0...20) s = s + s; var a = [];\n"
       "  for (i in 0...2000) a.push(s); LaxJSON.encode(a); }",
       "encoded.tide:3: LaxJSON.encode would take"},
      {"cleared.tide",
       "import pixie.util.PxArrayUtil;\n"
       "function onCreatePost() { var v = []; for (i in 0...300000) v = [v]; PxArrayUtil.clearArray(v, true);\n"
       "  trace('cleared: ' + v.length); }",
       "cleared: 0"},
  };
  roomForHeavyScripts();
  // The writing and the nesting take their time up to their limits, which
  // a smaller room makes shorter; each together with the others stays
  // within the mod's share of the frame time on a busy machine.
  rt::ModBudget::memoryLimit = size_t(96) << 20;
  rt::FrameShare::seconds = 10;
  for (const Case& c : cases)
    put(std::string(c.apart ? "mods/scripts/" : "mods/lanternlab/scripts/") + c.name, c.script);
  startSparkTest();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(int(pxtest::kPatience));
  for (const Case& c : cases) {
    while (!saidLine(c.said) && std::chrono::steady_clock::now() < until) frame();
    EXPECT_TRUE(saidLine(c.said)) << c.name << "\n" << said();
  }
  songGoesOn("after the helpers");
}

TEST_F(HostileLimits, AFinaliserThatNeverEndsDoesNotHangLeavingTheSong) {
  put("mods/lanternlab/scripts/undying.lua",
      "keep = {} for i = 1, 3 do local p = newproxy(true) getmetatable(p).__gc = function() while true do end end "
      "keep[i] = p end\n"
      "function onCreatePost() local p = newproxy(true) getmetatable(p).__gc = function() while true do end end "
      "p = nil collectgarbage() end");
  startSparkTest();
  songGoesOn("with the finalisers queued");
  // Leaving the song closes the script's state: its finalisers are stopped, not waited for.
  stopGame();
  freshPlayState();
}

TEST_F(HostileLimits, AScriptThatCallsItselfThroughTheGameEndsAtTheNestingLimit) {
  // Each crashed the game: every round nests a call of the game (or of a
  // TideScript script) inside a call into Lua, until the game's own stack
  // ran out.
  const std::string dir = "mods/lanternlab/scripts/";
  put(dir + "itself.lua",
      "function again(n) deepest = n callScript(scriptName, 'again', {n + 1}) end\n"
      "function onCreatePost() again(0) debugPrint('itself ended at ' .. deepest) end");
  put(dir + "ping.lua",
      "function ping(n) callScript('" + dir + "pong.lua', 'pong', {n + 1}) end\n"
      "function onCreatePost() ping(0) debugPrint('ping ended') end");
  put(dir + "pong.lua", "function pong(n) deepest = n callScript('" + dir + "ping.lua', 'ping', {n}) end");
  put(dir + "copies.lua", "copy = (copy or 0) + 1 addLuaScript(scriptName, true)");
  put(dir + "bridge.lua",
      "function again(n) return runTideFunction('back', {n + 1}) end\n"
      "function onCreatePost() runTideCode('function back(n) { return parentLua.call(\"again\", [n]); }')\n"
      "  again(0) debugPrint('bridge ended') end");
  startSparkTest();
  frames(2);
  EXPECT_TRUE(saidLine("itself ended at 199")) << said();
  EXPECT_TRUE(saidLine("ping ended")) << said();
  EXPECT_TRUE(saidLine("CALLBACK ERROR! callScript: script calls nest more than 200 deep")) << said();
  EXPECT_TRUE(saidLine("CALLBACK ERROR! addLuaScript: script calls nest more than 200 deep")) << said();
  EXPECT_TRUE(saidLine("bridge ended")) << said();
  EXPECT_TRUE(saidLine("CALLBACK ERROR! runTideFunction: script calls nest more than 200 deep")) << said();
  songGoesOn("after the nested calls");
}

TEST_F(HostileLimits, AChartOfAbsurdTempoAndSustainsIsHeldToItsLimits) {
  std::string notes;
  for (int i = 0; i < 20000; ++i) notes += (i ? "," : "") + std::string("[") + std::to_string(1000 + i * 10) + ", " +
                                          std::to_string(i % 8) + ", 1e9, 0]";
  std::string sections = R"({"sectionNotes": [)" + notes + R"(], "mustHitSection": true, "sectionBeats": 4},
      {"sectionNotes": [], "changeBPM": true, "bpm": 1e308, "sectionBeats": 4})";
  // A lower limit than the game's keeps the test quick; the cut is the same.
  const size_t savedLimit = game::ChartLimits::maxNotes;
  game::ChartLimits::maxNotes = 5000;
  rt::Value song = chart(sections);
  song.set("bpm", rt::Value(1e308));
  song.set("speed", rt::Value(1e-300));
  start(song);
  frames(5);
  EXPECT_LE(play().unspawnNotes->size() + play().notes->members.size(), game::ChartLimits::maxNotes);
  EXPECT_LE(game::Conductor::get_bpm(), game::ChartLimits::kMaxBpm);
  EXPECT_TRUE(traced("is outside 1 to 1000")) << said();
  EXPECT_TRUE(traced("notes (sustain pieces included)")) << said();
  songGoesOn("the absurd chart");
  game::ChartLimits::maxNotes = savedLimit;
}

}  // namespace
