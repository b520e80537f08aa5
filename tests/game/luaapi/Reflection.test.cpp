// Reading, writing and calling by name from a song's script: paths, classes,
// groups and lists, new instances in the shared variables, game objects as
// method arguments, and the classes the script sandbox keeps out of reach.
// The older names do the work of their newer forms and say so in debug mode
// with deprecation warnings on.
#include "pixie/PxSprite.h"
#include "source/kelvolua/ModchartSprite.h"
#include "source/objects/Character.h"
#include "tests/game/luaapi/LuaApiFixture.h"

using namespace luaapitest;
using rt::Value;

namespace {

// The script does its checks inside `onCreatePost`, and the code after the wait looks at what a
// script can't judge for itself: the real object behind a path, the draw order and the messages on
// screen. A value that reads back right in Lua could still sit somewhere else, so both sides are
// needed.
TEST_F(LuaApi, ScriptsReachFieldsClassesGroupsAndMethodsByName) {
  // Group places count from 0, unlike Lua's own tables: in the grid {{1, 2}, {3, 4}}, place 1 is
  // {3, 4} and its integer field 1 is 4. Setting a place beyond the list still hands back the
  // value given, here 5, so that answer doesn't show that a member took it. A dot would split a
  // path, so `my.sprite` is kept as `mysprite`, and the later calls must use that name. Taking out
  // the receptor at place 7, the last of eight, leaves a length of 7.
  startWith(R"(
function onCreatePost()
  setProperty('dad.x', 321)
  check('dotted get', getProperty('dad.x'), 321)
  check('alone, a tag is no field', getProperty('labSign'), nil)
  check('tag then field', getProperty('labSign.angle') ~= nil, true)
  check('game alone', getProperty('game'), nil)
  check('game.health', getProperty('game.health'), getHealth())
  check('setProperty answers true', setProperty('camZooming', false), true)
  check('undeclared field', (pcall(setProperty, 'noSuchField', 1)), false)
  check('bracket path', getProperty('unspawnNotes[0].strumTime') ~= nil, true)

  check('class field', getPropertyFromClass('states.PlayState', 'isStoryMode'), false)
  check('class set', setPropertyFromClass('states.PlayState', 'deathCounter', 4), 4)
  check('class read back', getPropertyFromClass('states.PlayState', 'deathCounter'), 4)
  check('unknown class', getPropertyFromClass('no.Such', 'x'), nil)
  for _, refused in ipairs({'Sys', 'File', 'FileSystem', 'lualink.LuaState', 'tidescript.Interp'}) do
    check('refused ' .. refused, getPropertyFromClass(refused, 'x'), nil)
    check('refused call ' .. refused, callMethodFromClass(refused, 'getEnv', {'HOME'}), nil)
    check('refused instance ' .. refused, createInstance('r' .. refused, refused, {}), false)
  end

  check('file helper kept out', callMethodFromClass('backend.CoolUtil', 'coolTextFile', {'/etc/hostname'}), nil)
  check('other helpers stay', callMethodFromClass('backend.CoolUtil', 'capitalize', {'gloom'}), 'Gloom')

  setPropertyFromGroup('strumLineNotes', 1, 'alpha', 0.5)
  check('group member', getPropertyFromGroup('strumLineNotes', 1, 'alpha'), 0.5)
  check('group beyond', getPropertyFromGroup('strumLineNotes', 99, 'alpha'), nil)
  check('list beyond', getPropertyFromGroup('unspawnNotes', 100000, 'strumTime'), nil)
  check('list set beyond', setPropertyFromGroup('unspawnNotes', 100000, 'strumTime', 5), 5)
  -- Past the integer range is no place: 2^32 + 1 does not wrap onto member 1.
  for _, far in ipairs({4294967297, 1e300, -1e300, 0/0, math.huge}) do
    check('group at ' .. tostring(far), getPropertyFromGroup('strumLineNotes', far, 'alpha'), nil)
  end
  setVar('grid', {{1, 2}, {3, 4}})
  check('integer field of a list', getPropertyFromGroup('game.grid', 1, 1), 4)
  check('a number beyond 255 is a field name', getPropertyFromGroup('game.grid', 1, 300), nil)
  check('a single name is a field only', (pcall(getPropertyFromGroup, 'grid', 1, 1)), false)

  check('createInstance', createInstance('my.sprite', 'pixie.PxSprite', {40, 50}), true)
  check('stored without dots', getProperty('mysprite.y'), 50)
  check('taken name', createInstance('mysprite', 'pixie.PxSprite', {}), false)
  addInstance('mysprite')
  addInstance('nothingHere')

  check('instanceArg', instanceArg('dad'), '##KELVOLUA_STRINGTOOBJ::dad')
  check('callMethod', type(callMethod('dad.getAnimationName')), 'string')
  check('missing method', callMethod('dad.noSuchMethod'), nil)
  callMethod('remove', {instanceArg('mysprite')})
  check('instance arg reached the object', getProperty('mysprite.exists'), true)
  removeFromGroup('strumLineNotes', 7, true)
  check('kept member taken out', getProperty('strumLineNotes.length'), 7)
  check('remove beyond', (pcall(removeFromGroup, 'strumLineNotes', 50)), false)
  done()
end
)");
  // This wait has to come first and has to end the test when it fails: `fails` also reads as empty
  // when the script stopped before its first check. An error in the script keeps `done` from
  // running, and the log printed here then tells why.
  ASSERT_TRUE(checked()) << fails() << "\n" << logged();
  EXPECT_EQ(fails(), "");
  // Read from the character itself, so the script's write must have reached the game's own field
  // and not just a value that `getProperty` finds again.
  EXPECT_DOUBLE_EQ(play().dad->x, 321);
  // Taking the sprite out of the song leaves the shared variable in place, so the object can still
  // be fetched here and asked for its place in the draw order.
  auto* made = var("mysprite").objectAs<pixie::PxSprite>();
  ASSERT_NE(made, nullptr);
  // Put behind the characters, then taken out again by the method call.
  EXPECT_EQ(order(made), -1);
  // These lines reach the screen because the prelude turns `luaDebugMode` on. They belong to calls
  // that merely answer nil, false or nothing, so the message is what tells a modder the reason.
  EXPECT_TRUE(shownLine("getPropertyFromClass: Class no.Such not found"));
  EXPECT_TRUE(shownLine("createInstance: Variable mysprite is already being used and cannot be replaced!"));
  EXPECT_TRUE(shownLine("addInstance: Can't add what doesn't exist~ (nothingHere)"));
  EXPECT_TRUE(shownLine("getPropertyFromGroup: Object #100000 from group: unspawnNotes doesn't exist!"));
  // The counter is static and the script left it at 4, so it is put back for the tests that run
  // after this one in the same process.
  game::PlayState::deathCounter = 0;
}

// What the game reads in every frame without a check (a sprite's or a
// camera's points, the play state's note lists and tween map, the settings,
// the functions scripts made for every later script) takes another value of its kind from a script, never none: the write is
// refused as a value of the wrong kind, and the song plays on drawn.
TEST_F(LuaApi, NoneIsRefusedWhereTheGameReadsWithoutACheck) {
  // The one line of this script runs as soon as the file is loaded and leaves its mark in the
  // shared variables. The file must be written before `startWith`, which starts the song at once.
  put("mods/scripts/later.lua", "setVar('laterRan', true)\n");
  // A refused write raises a Lua error, so each goes through `pcall`, and the message is searched
  // as plain text for `, got Null`. `unpack(paths)` has to stay last in its table, as anywhere
  // else Lua would keep only its first value. The fields are read back after the character swap,
  // so `dad.scale` is then that of the new opponent. The calls on tags come after all the refusals
  // because each needs one of the maps that a none would have replaced.
  startWith(R"(
function onSongStart()
  -- Each path, and a field of what it holds that must still be there.
  local paths = {'labSign.scale', 'labSign.offset', 'labSign.origin', 'labSign.scrollFactor', 'labSign.velocity',
                 'dad.scale', 'iconP1.scale', 'scoreTxt.scale', 'strumLineNotes.members[4].scale',
                 'unspawnNotes[0].offset', 'camGame.scroll', 'camGame.targetOffset'}
  makeAnimatedLuaSprite('offsets', 'notes', 0, 0)
  for _, path in ipairs({'notes', 'unspawnNotes', 'modchartTweens', 'eventNotes', 'noteTypes', 'daruverodMap',
                         'dadMap', 'gfMap', 'variables', 'modchartSprites', 'modchartTexts', 'modchartTimers',
                         'modchartSounds', 'modchartSaves', 'runtimeShaders', 'offsets.animOffsets', 'dad.animOffsets',
                         unpack(paths)}) do
    local ok, err = pcall(setProperty, path, nil)
    check(path .. ' refused', ok, false)
    check(path .. ' says why', tostring(err):find(', got Null', 1, true) ~= nil, true)
  end
  -- The chart events that swap characters and set fields by name still find their maps.
  triggerEvent('Change Character', 'dad', 'bf')
  check('the opponent swapped', getProperty('dad.curCharacter'), 'bf')
  triggerEvent('Set Property', 'camZooming', 'true')
  check('a field set by the event', getProperty('camZooming'), true)
  for _, path in ipairs(paths) do check(path .. ' kept', getProperty(path .. '.x') ~= nil, true) end
  check('notes kept', getProperty('notes.length') ~= nil, true)
  check('unspawnNotes kept', getProperty('unspawnNotes.length') > 0, true)
  check('settings refused', (pcall(setPropertyFromClass, 'backend.ClientPrefs', 'data', nil)), false)
  check('settings kept', getPropertyFromClass('backend.ClientPrefs', 'data.downScroll'), false)
  -- Every script started later reads the functions scripts made for it.
  check('script functions refused', (pcall(setPropertyFromClass, 'kelvolua.BravioLua', 'customFunctions', nil)), false)
  addLuaScript('scripts/later')
  check('a later script starts', getVar('laterRan'), true)
  runTideCode('parentLua.runtimeShaders = null;')
  check('the shader sources of the script kept', initLuaShader('none'), false)
  -- The functions of tags still find their maps.
  addOffset('offsets', 'idle', 1, 2)
  check('an offset kept', getProperty('offsets.animOffsets.idle', true) ~= nil, true)
  addOffset('dad', 'idle', 1, 2)
  check('a character offset kept', getProperty('dad.animOffsets.idle', true) ~= nil, true)
  makeLuaText('mapText', 'x', 10, 0, 0)
  check('a text kept', setTextString('mapText', 'y'), true)
  runTimer('mapTimer', 5)
  check('a timer kept', getProperty('modchartTimers.mapTimer.time', true), 5)
  playSound('Metronome_Tick', 1, 'mapSound')
  check('a sound kept', luaSoundExists('mapSound'), true)
  initSaveData('mapSave')
  setDataFromSave('mapSave', 'k', 1)
  check('a save kept', getDataFromSave('mapSave', 'k'), 1)
  setProperty('labSign.scale.x', 2)
  check('a point still takes its numbers', getProperty('labSign.scale.x'), 2)
  doTweenAlpha('fade', 'labSign', 0.5, 0.2)
  done()
end
)");
  // `onSongStart` comes later than the `onCreatePost` used by other tests, hence 2000 frames in
  // place of the default 400.
  ASSERT_TRUE(checked(2000)) << fails() << "\n" << logged();
  EXPECT_EQ(fails(), "");
  // The game reads these fields while it updates and draws, not at the moment of the write, so
  // only further frames can show that nothing was lost.
  songGoesOn("after the refused writes");
  // The tween lasts 0.2 seconds and its tag leaves the map when it ends. Waiting for that shows
  // the map still being used by the game itself and not just readable from a script.
  EXPECT_TRUE(until([&] { return play().modchartTweens->get(Value("fade")).isNull(); }, 200)) << "the tween map works on";
}

// The sound front end plays, updates and recycles through its sound list and
// gives sounds its default groups without a check: a script's none there
// took the game down at the next frame, sound or screen switch.
TEST_F(LuaApi, TheSoundFrontEndKeepsItsListAndGroups) {
  // Each entry pairs a field of the sound front end with a field inside it, so the read-back fails
  // if the outer object is gone. `pairs` promises no order, which does no harm as the three are
  // tried independently. The sound is played after the loop, when all three writes have been
  // attempted.
  startWith(R"(
function onSongStart()
  -- Each field, and one of what it holds that must still be there.
  for name, inside in pairs({list = 'length', defaultSoundGroup = 'volume', defaultMusicGroup = 'volume'}) do
    check(name .. ' refused', (pcall(setPropertyFromClass, 'pixie.PxG', 'sound.' .. name, nil)), false)
    check(name .. ' kept', getPropertyFromClass('pixie.PxG', 'sound.' .. name .. '.' .. inside) ~= nil, true)
  end
  playSound('Metronome_Tick', 1, 'tick')
  check('a sound still plays', luaSoundExists('tick'), true)
  done()
end
)");
  ASSERT_TRUE(checked(2000)) << fails() << "\n" << logged();
  EXPECT_EQ(fails(), "");
  // Playing the sound covers only the moment of the call; the list is gone through again in the
  // frames that follow.
  songGoesOn("with the sound list kept");
}

// Most old names are checked by their answer in the script and by their effect on the sprite here,
// since a function could answer true without changing anything.
TEST_F(LuaApi, DeprecatedNamesWorkAsTheirNewFormsAndWarn) {
  // The prelude has already set `luaDebugMode`, so this script adds just the second switch. `dad`
  // is an object of the game without being a script sprite, which is why the old scroll function
  // answers false for it, as the others do for the unknown tag `ghost`.
  startWith(R"(
luaDeprecatedWarnings = true
function onCreatePost()
  makeLuaSprite('old', '', 10, 20)
  luaSpriteMakeGraphic('old', 30, 30, '00FF00')
  check('scroll', setLuaSpriteScrollFactor('old', 0.5, 0.25), true)
  check('scale', scaleLuaSprite('old', 2, 3), true)
  check('get', getPropertyLuaSprite('old', 'scale.x'), 2)
  check('get missing middle', getPropertyLuaSprite('old', 'nothing.x'), nil)
  check('set', setPropertyLuaSprite('old', 'alpha', 0.5), true)
  check('camera', setLuaSpriteCamera('old', 'hud'), true)
  check('not a script sprite', setLuaSpriteScrollFactor('dad', 1, 1), false)
  check('missing set', setPropertyLuaSprite('ghost', 'x', 1), false)
  check('objectPlayAnimation missing', objectPlayAnimation('ghost', 'idle'), false)
  characterPlayAnim('opponent', 'singLEFT', true)
  done()
end
)");
  ASSERT_TRUE(checked());
  EXPECT_EQ(fails(), "");
  pixie::PxSprite* old = tagged("old");
  ASSERT_NE(old, nullptr);
  // The script gave x and y different numbers, 0.5 and 0.25 here and 2 and 3 for the scale, so a
  // call that used the first for both axes would fail.
  EXPECT_DOUBLE_EQ(old->scrollFactor->y, 0.25);
  EXPECT_DOUBLE_EQ(old->scale->y, 3);
  EXPECT_DOUBLE_EQ(old->alpha, 0.5);
  // Compared as objects: the name `hud` must have led to the play state's own camera.
  EXPECT_EQ(old->get_cameras()->get(0).asObject(), play().camHUD.get());
  // "opponent" is the player's side for this old name.
  EXPECT_EQ(play().daruverod->getAnimationName(), "singLEFT");
  // One of these is no deprecation line: a missing tag is reported under the old function's name.
  // Each line is tested with `EXPECT_TRUE` and printed on failure, so a single run names all that
  // are absent.
  for (const char* line : {"luaSpriteMakeGraphic is deprecated! Use makeGraphic instead",
                           "scaleLuaSprite is deprecated! Use scaleObject instead",
                           "getPropertyLuaSprite is deprecated! Use getProperty instead",
                           "setPropertyLuaSprite: Lua sprite with tag: ghost doesn't exist!",
                           "characterPlayAnim is deprecated! Use playAnim instead"})
    EXPECT_TRUE(shownLine(line)) << line;
}

TEST_F(LuaApi, DeprecationLinesNeedBothSwitches) {
  // Just one switch is off, as the prelude keeps `luaDebugMode` on. The silence can therefore only
  // come from `luaDeprecatedWarnings`, and the check inside makes sure the old name still did its
  // work.
  startWith(R"(
luaDeprecatedWarnings = false
function onCreatePost()
  makeLuaSprite('old', '', 0, 0)
  check('works quietly', scaleLuaSprite('old', 2, 2), true)
  done()
end
)");
  ASSERT_TRUE(checked());
  EXPECT_EQ(fails(), "");
  // The part common to the deprecation lines is looked for, so a warning from another old name
  // would fail the test too.
  EXPECT_FALSE(shownLine("is deprecated"));
}

}  // namespace
