// One Lua script reaches the others of the song: lists them, starts and
// stops further files, reads and sets their globals, calls their functions
// and shares variables, leaving itself out where the functions say so.
#include "pixie/PxG.h"
#include "pixie/input/gamepad/PxGamepad.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/gamepad/id/PxGamepadLayout.h"
#include "prism/ui/GameInput.h"
#include "source/kelvolua/TideScriptHost.h"
#include "tests/game/luaapi/LuaApiFixture.h"

using namespace luaapitest;
using rt::Value;

namespace {

// With the game's TideScript host, as at start-up.
class LuaApiScripts : public LuaApi {
 protected:
  void SetUp() override {
    LuaApi::SetUp();
    if (!IsSkipped()) game::TideScriptHost::install();
  }
  void TearDown() override {
    LuaApi::TearDown();
    game::ScriptHost::registerFactory(game::ScriptHost::Language::TideScript, nullptr);
  }
};

// Its messages show too: a function's message obeys the debug switch of
// the script called last.
constexpr const char* kHelper = R"(
luaDebugMode = true
digits = '123'
word = 'hello'
flagged = true
tbl = {1, 2}
mark = 0
function record(a, b) setVar('recorded', tostring(a) .. tostring(b)) end
function reportMark()
  local m = getVar('marks')
  setVar('marks', (m and m .. ',' or '') .. tostring(mark))
end
function ping() setVar('helperPinged', (getVar('helperPinged') or 0) + 1) end
)";

TEST_F(LuaApiScripts, AScriptStartsCallsAndStopsTheOthers) {
  put("mods/data/extra/helper.lua", kHelper);
  put("mods/data/extra/helper.tide", "function ping() { setVar('tidePinged', true); }\n");
  startWith(R"(
pinged = 0
function ping() pinged = pinged + 1 end
function onCreatePost()
  local me = 'mods/scripts/api.lua'
  check('self listed', table.concat(getRunningScripts(), ','):find(me, 1, true) ~= nil, true)
  check('self running', isRunning(me), true)
  check('unknown not running', isRunning('extra/nothing'), false)

  addLuaScript('extra/none')
  addLuaScript('data/extra/helper')
  check('helper running', isRunning('data/extra/helper'), true)
  local count = #getRunningScripts()
  addLuaScript('data/extra/helper')
  check('no second copy', #getRunningScripts(), count)

  check('digits read as a number', getGlobalFromScript('data/extra/helper', 'digits'), 123)
  check('text global', getGlobalFromScript('data/extra/helper', 'word'), 'hello')
  check('flag global', getGlobalFromScript('data/extra/helper', 'flagged'), true)
  check('table global', getGlobalFromScript('data/extra/helper', 'tbl'), nil)
  check('global of no script', getGlobalFromScript('extra/nothing', 'word'), nil)

  callScript('data/extra/helper', 'record', {'a', 2})
  check('called with arguments', getVar('recorded'), 'a2')
  callScript('data/extra/helper.lua', 'record')
  check('called without arguments', getVar('recorded'), 'nilnil')

  addLuaScript('data/extra/helper', true)
  setGlobalFromScript('data/extra/helper', 'mark', 7)
  callOnLuas('reportMark')
  check('every copy set', getVar('marks'), '7,7')

  setOnLuas('sharedA', 5, true)
  check('set skipping self', sharedA, nil)
  check('set reached the helper', getGlobalFromScript('data/extra/helper', 'sharedA'), 5)
  setOnLuas('sharedB', 6)
  check('set including self', sharedB, 6)

  callOnLuas('ping')
  check('call skips self by default', pinged, 0)
  callOnLuas('ping', nil, false, false)
  check('call with self', pinged, 1)
  local excluded = {'extra/other'}
  check('call answers true', callOnScripts('ping', {}, false, true, excluded), true)
  check('exclusions left as given', #excluded, 1)

  check('setVar gives the value', setVar('kept', 9), 9)
  check('never set', getVar('neverSet'), nil)

  addTideScript('data/extra/helper')
  addTideScript('data/extra/helper')
  callOnTideScript('ping')
  check('tide called', getVar('tidePinged'), true)
  check('tide remove skipped', removeTideScript('data/extra/helper', true), false)
  check('tide removed', removeTideScript('data/extra/helper'), true)
  setVar('tidePinged', false)
  callOnTideScript('ping')
  check('removed tide not called', getVar('tidePinged'), false)
  check('tide removed once', removeTideScript('data/extra/helper'), false)
  addTideScript('data/extra/helper')
  callOnTideScript('ping')
  check('tide started again', getVar('tidePinged'), true)

  check('remove skipped', removeLuaScript('data/extra/helper', true), false)
  check('removed', removeLuaScript('data/extra/helper'), true)
  check('remove unknown', removeLuaScript('extra/nothing'), false)
  done()
end
)");
  ASSERT_TRUE(checked()) << logged();
  EXPECT_EQ(fails(), "");
  const std::string resolved = "mods/data/extra/helper.lua";
  EXPECT_TRUE(shownLine("addLuaScript: Script doesn't exist!")) << shown();
  EXPECT_TRUE(shownLine("addLuaScript: The script \"" + resolved + "\" is already running!")) << shown();
  EXPECT_TRUE(shownLine("addTideScript: The script \"mods/data/extra/helper.tide\" is already running!"))
      << shown();
  EXPECT_TRUE(shownLine("removeLuaScript: Script data/extra/helper isn't running!")) << shown();
  EXPECT_TRUE(shownLine("removeLuaScript: Script extra/nothing isn't running!")) << shown();
  EXPECT_TRUE(shownLine("removeTideScript: Script data/extra/helper isn't running!")) << shown();
}

}  // namespace

namespace {

// A TideScript script of the song finds the game's helpers in its preset; a
// Lua script runs TideScript code of its own and lends classes to them all.
TEST_F(LuaApiScripts, AScriptThatRemovedItselfStillTellsItsError) {
  // The rest of its running function failed as "Runtime Error": the
  // message was read from the script's state, which it no longer had.
  startWith(R"(
function onCreatePost()
  removeLuaScript('mods/scripts/api.lua')
  error('gone but told')
end
function onUpdate() setVar('stillCalled', true) end
)");
  frames(2);
  EXPECT_TRUE(shownLine("ERROR (onCreatePost): mods/scripts/api.lua:")) << shown();
  EXPECT_TRUE(shownLine(": gone but told")) << shown();
  EXPECT_FALSE(shownLine("Runtime Error")) << shown();
  EXPECT_TRUE(play().variables->get(Value("stillCalled")).isNull());
}

// The game calls the scripts from its lists: a script that puts other lists
// there during that pass (none reads as empty ones) leaves the pass going
// over the lists it began with; the list it freed ended the game.
TEST_F(LuaApiScripts, AScriptThatReplacesTheScriptListsDuringAPassLeavesTheSongGoing) {
  put("mods/scripts/after.lua", "function onUpdate() setVar('afterCalled', (getVar('afterCalled') or 0) + 1) end\n");
  startWith(R"(
function onUpdate()
  if not replaced then
    replaced = true
    setProperty('tidescriptArray', nil)
    setProperty('luaArray', nil)
  end
end
)");
  songGoesOn("after the script lists were replaced");
  EXPECT_TRUE(play().scripts.luaArray->items.empty());
}

// A script asking its Lua script by name for the message of an error takes
// at most what the running call holds: past it, the status text alone (each
// ask took a value below the call and wrecked the stack under the script).
TEST_F(LuaApiScripts, AnErrorMessageAskedByNameTakesNothingBelowTheRunningCall) {
  startWith(R"(
function onCreatePost()
  local kept = {1, 2, 3}
  local last = runTideCode("var out = []; for (i in 0...20) out.push(parentLua.getErrorMessage(2)); return out[19];")
  check('the status text', last, 'Runtime Error')
  check('what the function holds', #kept, 3)
  done()
end
)");
  ASSERT_TRUE(checked()) << fails() << "\n" << logged();
  EXPECT_EQ(fails(), "");
  songGoesOn("after the error messages asked by name");
}

TEST_F(LuaApiScripts, TideScriptPresetAndTheLuaScriptsTideScript) {
  put("mods/scripts/probe.tide", R"(
var fails = [];
function check(name, got, want) { if (got != want) fails.push(name + ': got ' + got + ', want ' + want); }
function onCreatePost() {
  check('setVar', setVar('tv', 5), 5);
  check('getVar', getVar('tv'), 5);
  check('removeVar', removeVar('tv'), true);
  check('removeVar again', removeVar('tv'), false);
  check('getVar none', getVar('tv'), null);
  check('lower-case key name', keyboardJustPressed('space'), null);
  check('key name', keyboardJustPressed('SPACE'), false);
  check('lane', keyJustPressed('LEFT'), false);
  check('action', keyPressed('accept'), false);
  check('no gamepad stick', gamepadAnalogX(3), 0);
  check('no gamepad button', gamepadPressed(3, 'A'), false);
  check('any gamepad', anyGamepadPressed('a'), false);
  check('rgb', PxColor.fromRGB(300, -5, 128), -65408);
  check('hsl', PxColor.fromHSL(120, 1, 0.5), PxColor.LIME);
  check('no colour', PxColor.fromString('nope'), 0);
  addTideLibrary('PxText', 'pixie.text');
  check('library', PxText != null, true);
  addTideLibrary('NoSuchThing');
  check('no library', NoSuchThing, null);
  check('marker', Function_Stop, '##KELVOLUA_FUNCTIONSTOP');
  check('build target', buildTarget, 'windows');
  check('game', game == PlayState.instance, true);
  check('no parent', parentLua, null);
  check('substate name', customSubstateName, 'unnamed');
  check('no mod folder', getModSetting('x'), null);
  debugPrint('tide says hi');
  setVar('tideFails', fails.join('\n'));
}
function fromLua() { return PxText != null; }
)");
  startWith(R"(
function onCreatePost()
  check('brought variable', runTideCode('speed', {speed = 3, [' pad '] = 1}), 3)
  check('brought by its trimmed name', runTideCode('pad'), nil)
  check('value of the text', runTideCode('5'), 5)
  check('function called', runTideCode('function f(a) { return a * 2; }', nil, 'f', {21}), 42)
  check('later variables ignored', runTideCode('speed', {speed = 9}), 3)
  check('no such function', runTideCode('7', nil, 'g'), 7)
  check('an object gives nil', runTideCode('function s() { return new PxSprite(); }', nil, 's'), nil)
  check('a list comes back', #runTideCode('function l() { return [1, 2]; }', nil, 'l'), 2)
  check('function again', runTideFunction('f', {4}), 8)
  check('without a name', (pcall(runTideFunction)), false)
  addTideLibrary('PxText', 'pixie.text')
  check('lent class', runTideCode('PxText != null'), true)
  check('lent to the song script', callOnTideScript('fromLua'), true)
  done()
end
)");
  ASSERT_TRUE(checked()) << logged();
  EXPECT_EQ(fails(), "");
  EXPECT_EQ(var("tideFails").toString(), "");
  EXPECT_TRUE(shownLine("tide says hi")) << shown();
  EXPECT_TRUE(shownLine("getModSetting: Argument #2 is null and script is not inside a packed Mod folder!")) << shown();
  EXPECT_TRUE(shownLine("mods/scripts/api.lua - No TideScript function named: g")) << shown();

}

// A pad connected with its bottom face button held and its left stick
// pushed right: the gamepad queries of both languages find it.
TEST_F(LuaApiScripts, GamepadQueriesFindAHeldButton) {
  put("mods/scripts/pad.tide", R"(
function padState() {
  setVar('tide held', gamepadPressed(0, 'A'));
  setVar('tide stick', gamepadAnalogX(0));
  setVar('tide any', anyGamepadPressed('a'));
}
)");
  startWith(R"(
function onCreatePost() done() end
function padState()
  setVar('lua held', gamepadPressed(0, 'A'))
  setVar('lua stick', gamepadAnalogX(0))
  setVar('lua any', anyGamepadPressed('a'))
end
)");
  ASSERT_TRUE(checked()) << logged();
  pixie::PxGamepad* pad = pixie::PxG::gamepads->createByID(0);
  ASSERT_NE(pad, nullptr);
  auto device = rt::make<prism::GameInputDevice>("1", "pad");
  device->enabled = true;
  pad->_device = device;
  device->setButton(pixie::PxGamepadLayout::A - pixie::PxGamepadLayout::NUM_AXES, true);
  device->setAxis(pixie::PxGamepadLayout::LEFT_STICK_X, 0.7);
  ASSERT_TRUE(until([&] { return pixie::PxG::gamepads->anyPressed(pixie::PxGamepadInputID::A); }, 20));
  play().callOnScripts("padState", Value(rt::make<rt::Array>()), false, Value(), Value());
  for (const char* language : {"lua", "tide"}) {
    SCOPED_TRACE(language);
    const std::string l(language);
    EXPECT_EQ(var(l + " held").toString(), "true");
    EXPECT_NEAR(var(l + " stick").toFloat(), 0.7, 1e-6);
    EXPECT_EQ(var(l + " any").toString(), "true");
  }
  pixie::PxG::gamepads->removeByID(0);
}

}  // namespace
