// A Lua script's own substate over the song: it is made at the next frame,
// tells every script its name at each step, takes the script's sprites by
// tag, pauses the song when asked and gives one resume when it closes.
#include "tests/game/luaapi/LuaApiFixture.h"

using namespace luaapitest;

namespace {

TEST_F(LuaApi, ACustomSubstateTellsItsNameAndResumesTheSongOnce) {
  startWith(R"(
local updates = 0
function onCreatePost()
  makeLuaSprite('box', '', 0, 0)
  setVar('number', 3)
  openCustomSubstate('shop', true)
  check('not made yet', closeCustomSubstate(), false)
end
function onCustomSubstateCreate(name) setVar('created', name) end
function onCustomSubstateCreatePost(name)
  check('sprite by tag', insertToCustomSubstate('box', 0), true)
  check('a number is no object', (pcall(insertToCustomSubstate, 'number')), false)
  check('nothing under the tag', insertToCustomSubstate('none'), false)
end
function onCustomSubstateUpdate(name, elapsed)
  updates = updates + 1
  if updates == 3 then
    setVar('updated', name .. ':' .. type(elapsed))
    check('close', closeCustomSubstate(), true)
    check('close twice', closeCustomSubstate(), false)
  end
end
function onCustomSubstateUpdatePost(name, elapsed) setVar('updatedPost', name .. ':' .. type(elapsed)) end
function onCustomSubstateDestroy(name) setVar('destroyed', name); done() end
function onResume() setVar('resumed', (getVar('resumed') or 0) + 1) end
)");
  ASSERT_TRUE(checked()) << logged();
  frames(3);
  EXPECT_EQ(fails(), "");
  EXPECT_EQ(var("created").toString(), "shop");
  EXPECT_EQ(var("updated").toString(), "shop:number");
  EXPECT_EQ(var("updatedPost").toString(), "shop:number");
  EXPECT_EQ(var("destroyed").toString(), "shop");
  EXPECT_EQ(var("resumed").toInt(), 1);
}

}  // namespace

namespace {

// A menu a script made and opened over the running song reads its entries
// every frame: whatever the script writes into its list and selection, the
// menu goes on, and a step of the selection brings it back into the list.
TEST_F(LuaApi, APauseMenuAScriptOpensGoesOnWhateverItsListAndSelectionAreSetTo) {
  startWith(R"(
local steps = {
  function() setProperty('menu.curSelected', 40) end,
  function() setProperty('menu.curSelected', -3) end,
  function() callMethod('menu.changeSelection', {-1}); check('to the last', getProperty('menu.curSelected'), getProperty('menu.menuItems.length') - 1) end,
  function() setProperty('menu.menuItems', nil) end,
  function() callMethod('menu.changeSelection', {1}); callMethod('menu.regenMenu', {}) end,
}
local n = 0
function onUpdatePost()
  n = n + 1
  if n == 2 then
    createInstance('menu', 'substates.PauseSubState', {})
    callMethod('openSubState', {instanceArg('menu')})
  elseif n > 2 and n % 3 == 0 then
    local step = steps[n / 3]
    if step then step() else done() end
  end
end
)");
  ASSERT_TRUE(checked()) << logged();
  EXPECT_EQ(fails(), "");
  EXPECT_NE(play().subState, nullptr);
}

// The same for the reset-score prompt, whose backdrop and lines fade in
// every frame.
TEST_F(LuaApi, AResetScorePromptAScriptOpensGoesOnWithoutTheObjectsItWasMadeWith) {
  startWith(R"(
local steps = {
  function()
    createInstance('box', 'substates.ResetScoreSubState', {'dusklight', 0, 'bf', -1})
    callMethod('openSubState', {instanceArg('box')})
  end,
  function() setProperty('box.bg', nil); setProperty('box.alphabetArray', nil) end,
  function() setProperty('box.yesText', nil); setProperty('box.noText', nil); callMethod('box.updateOptions', {}) end,
}
local n = 0
function onUpdatePost()
  n = n + 1
  if n % 3 == 0 then
    local step = steps[n / 3]
    if step then step() else done() end
  end
end
)");
  ASSERT_TRUE(checked()) << logged();
  EXPECT_EQ(fails(), "");
  EXPECT_NE(play().subState, nullptr);
}

// And for the gameplay changers, whose rows and groups the keys walk.
TEST_F(LuaApi, GameplayChangersAScriptOpensGoOnWithoutTheirRowsAndGroups) {
  startWith(R"(
local steps = {
  function()
    createInstance('changers', 'substates.GameplayChangersSubstate', {})
    callMethod('openSubState', {instanceArg('changers')})
  end,
  function()
    for _, field in ipairs({'optionsArray', 'grpOptions', 'grpTexts', 'checkboxGroup'}) do
      setProperty('changers.' .. field, nil)
    end
  end,
  function()
    callMethod('changers.changeSelection', {1})
    callMethod('changers.reloadCheckboxes', {})
    check('no rows', callMethod('changers.getOptionByName', {'Botplay'}), nil)
    callMethod('changers.getOptions', {})
    check('rows again', getProperty('changers.optionsArray.length'), 8)
  end,
}
local n = 0
function onUpdatePost()
  n = n + 1
  if n % 3 == 0 then
    local step = steps[n / 3]
    if step then step() else done() end
  end
end
)");
  ASSERT_TRUE(checked()) << logged();
  EXPECT_EQ(fails(), "");
  EXPECT_NE(play().subState, nullptr);
}

}  // namespace
