// Tweens and timers under tags as a song's script runs them: replaced tags
// report nothing, receptors are chosen by index modulo their count, timers
// count their loops down, looping tweens report every cycle until
// cancelled, and a missing options table fails the call.
#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/system/frontEnds/PluginFrontEnd.h"
#include "pixie/PxG.h"
#include "pixie/input/mouse/PxMouseEvent.h"
#include "pixie/input/mouse/PxMouseEventManager.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "tests/game/luaapi/LuaApiFixture.h"

using namespace luaapitest;
using rt::Value;

namespace {

TEST_F(LuaApi, TweensAndTimersReportUnderTheirTags) {
  startWith(R"(
local finished, loops, pulses = {}, {}, 0
function onCreatePost()
  makeLuaSprite('box', '', 100, 100)
  makeGraphic('box', 40, 40, 'FF0000')
  addLuaSprite('box', true)
  doTweenX('move', 'box', 900, 0.3, 'linear')
  doTweenX('move', 'box', 600, 0.3, 'linear')
  doTweenY('lost', 'noSuchThing', 10, 0.3)
  noteTweenAngle('turn', -3, 45, 0.2)
  noteTweenX('lane', 9, 123, 0.2)
  runTimer('thrice', 0.1, 3)
  runTimer('endless', 0.05, 0)
  runTimer('dropped', 0.05)
  cancelTimer('dropped')
  cancelTween('neverMade')
  startTween('pulse', 'box.scale', {x = 2}, 0.1, {type = 'looping', onComplete = 'onPulse'})
  check('startTween without options', (pcall(startTween, 'p2', 'box', {x = 1}, 1)), false)
  check('startTween without values', (pcall(startTween, 'p3', 'box', nil, 1, {})), true)
  doTweenColor('tint', 'box', '0x00FF00', 0.2)
end
function onTweenCompleted(tag, obj)
  finished[#finished + 1] = tag .. ':' .. tostring(obj)
  table.sort(finished)
  setVar('finished', table.concat(finished, ','))
end
function onTimerCompleted(tag, count, left)
  if tag == 'endless' then
    if left <= -3 then cancelTimer('endless'); setVar('endlessLeft', left) end
    return
  end
  loops[#loops + 1] = tag .. ':' .. count .. ':' .. left
  setVar('loops', table.concat(loops, ','))
end
function onPulse(tag, obj)
  pulses = pulses + 1
  setVar('pulses', pulses .. ':' .. obj)
  if pulses == 3 then cancelTween(tag); done() end
end
)");
  ASSERT_TRUE(checked());
  frames(30);
  EXPECT_EQ(fails(), "");
  EXPECT_EQ(var("finished").toString(), "lane:nil,move:box,tint:box,turn:nil");
  EXPECT_EQ(var("loops").toString(), "thrice:3:2,thrice:3:1,thrice:3:0");
  EXPECT_EQ(var("endlessLeft").toInt(), -3);
  EXPECT_EQ(var("pulses").toString(), "3:box.scale");
  EXPECT_TRUE(shownLine("doTweenY: Couldnt find object: noSuchThing"));
  EXPECT_TRUE(shownLine("startTween: No values on 2nd argument!"));

  pixie::PxSprite* box = tagged("box");
  ASSERT_NE(box, nullptr);
  EXPECT_DOUBLE_EQ(box->x, 600);
  EXPECT_EQ(uint32_t(box->color) & 0xFFFFFF, 0x00FF00u);
  auto& receptors = play().strumLineNotes->members;
  ASSERT_EQ(receptors.size(), 8u);
  EXPECT_DOUBLE_EQ(receptors[1]->as<pixie::PxSprite>()->x, 123);
  EXPECT_DOUBLE_EQ(receptors[0]->as<pixie::PxSprite>()->angle, 45);
  // Only the demo song's own sign swing is still running.
  for (const auto& [tag, tween] : play().modchartTweens->entries()) EXPECT_EQ(tag.toString(), "labSwing");
  EXPECT_EQ(play().modchartTimers->size(), 0u);
}

// A tween of a field its object lacks, or of one that holds no number, fails
// as it begins, in the frame: it stops alone with a message on the play
// screen, and the other tweens and the song go on.
TEST_F(LuaApi, ATweenOfAFieldTheObjectLacksStopsAloneWithAMessage) {
  startWith(R"(
function onCreatePost()
  makeLuaSprite('box', '', 100, 100)
  makeGraphic('box', 40, 40, 'FF0000')
  addLuaSprite('box', true)
  startTween('typo', 'box', {alhpa = 0}, 0.2, {})
  startTween('picture', 'box', {graphic = 1}, 0.2, {})
  doTweenX('move', 'box', 300, 0.1, 'linear')
end
function onTweenCompleted(tag) if tag == 'move' then done() end end
)");
  ASSERT_TRUE(checked());
  EXPECT_TRUE(shownLine("A tween stopped: The object does not have the property \"alhpa\"")) << shown();
  EXPECT_TRUE(shownLine("A tween stopped: The property \"graphic\" is not numeric.")) << shown();
  ASSERT_NE(tagged("box"), nullptr);
  EXPECT_DOUBLE_EQ(tagged("box")->x, 300);
  songGoesOn("after the failed tweens");
}

// A backward tween, stored as persist and backward, leaves its tag when it
// completes, as a one-shot does; a persist tween keeps its tag.
TEST_F(LuaApi, ABackwardTweenLeavesItsTagWhenItCompletes) {
  startWith(R"(
local ended = 0
function onCreatePost()
  makeLuaSprite('box', '', 100, 100)
  addLuaSprite('box', true)
  startTween('back', 'box', {angle = 90}, 0.1, {type = 'backward', onComplete = 'onEnded'})
  startTween('kept', 'box', {y = 50}, 0.1, {type = 'persist', onComplete = 'onEnded'})
end
function onEnded() ended = ended + 1; if ended == 2 then done() end end
)");
  ASSERT_TRUE(checked());
  frame();
  EXPECT_FALSE(play().modchartTweens->exists(Value("back")));
  EXPECT_TRUE(play().modchartTweens->exists(Value("kept")));
}

// What a script's onDestroy starts under a tag ends with its song: the song
// started again does not hear of a timer or a tween it never started.
TEST_F(LuaApi, TweensAndTimersOfOnDestroyEndWithTheSong) {
  startWith(R"(
function onCreatePost()
  makeLuaSprite('box', '', 100, 100)
  addLuaSprite('box', true)
  setVar('heard', 'start')
  done()
end
function onDestroy()
  runTimer('late', 0.05)
  doTweenX('lateMove', 'box', 300, 0.05)
end
function onTimerCompleted(tag) setVar('heard', getVar('heard') .. ' timer:' .. tag) end
function onTweenCompleted(tag) setVar('heard', getVar('heard') .. ' tween:' .. tag) end
)");
  ASSERT_TRUE(checked());
  pixie::PxG::resetState();
  frames(30);
  ASSERT_NE(game::PlayState::instance, nullptr);
  EXPECT_EQ(var("heard").toString(), "start");
}

// A tween started again under its own tag from its completion callback keeps
// the tag: the completed one leaves the map, the new one stays under it, and
// cancelTween stops it. (The new tag was dropped after the callback, so the
// cancel missed and the new tween ran to its end and reported again.)
TEST_F(LuaApi, ATweenStartedAgainFromItsCompletionKeepsItsTag) {
  startWith(R"(
local runs, lanes, frame, cancelled = 0, 0, 0, nil
function onCreatePost()
  makeLuaSprite('box', '', 100, 100)
  addLuaSprite('box', true)
  startTween('again', 'box', {x = 300}, 0.05, {onComplete = 'again'})
  noteTweenX('lane', 0, 50, 0.05)
end
function again(tag)
  runs = runs + 1
  if runs == 1 then startTween(tag, 'box', {x = 600}, 0.5, {onComplete = 'again'}) end
end
function onTweenCompleted(tag)
  if tag ~= 'lane' then return end
  lanes = lanes + 1
  if lanes == 1 then noteTweenX(tag, 0, 500, 0.5) end
end
function onUpdatePost()
  frame = frame + 1
  if runs == 1 and lanes == 1 and not cancelled then
    cancelled = frame
    cancelTween('again')
    cancelTween('lane')
  end
  if cancelled and frame == cancelled + 45 then
    check('startTween runs', runs, 1)
    check('noteTween runs', lanes, 1)
    done()
  end
end
)");
  ASSERT_TRUE(checked());
  EXPECT_EQ(fails(), "");
  EXPECT_LT(tagged("box")->x, 600) << "the cancelled tween stopped on its way";
  EXPECT_LT(play().strumLineNotes->members[0]->as<pixie::PxSprite>()->x, 500);
}

// The managers the engine counts every frame are read by scripts, never
// replaced: with none, or one of a script's, every later timer and tween of
// the game went uncounted (a countdown or a menu's wait never ended).
TEST_F(LuaApi, TheEngineTimerAndTweenManagersAreNotAScriptsToReplace) {
  startWith(R"(
function onCreatePost()
  makeLuaSprite('box', '', 100, 100)
  addLuaSprite('box', true)
  pcall(setPropertyFromClass, 'pixie.util.PxTimer', 'globalManager', nil)
  pcall(setPropertyFromClass, 'pixie.tweens.PxTween', 'globalManager', nil)
  pcall(setPropertyFromClass, 'pixie.input.mouse.PxMouseEvent', 'globalManager', nil)
  runTimer('after', 0.1)
  doTweenX('afterTween', 'box', 300, 0.1)
end
function onTimerCompleted(tag) setVar('timer', tag) end
function onTweenCompleted(tag) setVar('tween', tag) end
function onUpdatePost() if getVar('timer') and getVar('tween') then done() end end
)");
  ASSERT_TRUE(checked()) << shown();
  // Still the ones the plugin list counts.
  auto counted = [](pixie::PxBasic* manager) {
    for (size_t i = 0; i < pixie::PxG::plugins->list.size(); ++i)
      if (pixie::PxG::plugins->list[i].get() == manager) return true;
    return false;
  };
  EXPECT_TRUE(counted(pixie::PxTimer::globalManager.get()));
  EXPECT_TRUE(counted(pixie::PxTween::globalManager.get()));
  EXPECT_TRUE(counted(pixie::PxMouseEvent::globalManager.get()));
}

}  // namespace
