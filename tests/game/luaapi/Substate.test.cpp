// A Lua script's own substate over the song: it is made at the next frame,
// tells every script its name at each step, takes the script's sprites by
// tag, pauses the song when asked and gives one resume when it closes. And
// the game's own screens a script makes and opens over the song, which go
// on whatever the script writes into the fields they read.
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "source/options/OptionsState.h"
#include "source/substates/PauseSubState.h"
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

// A screen a script makes by class name and opens over the running song (as
// `screen`), then the script's steps, one every third frame, with frames
// between them for the screen's own updates; the last step ends the script.
struct ScriptScreen : LuaApi {
  void openThen(const std::string& cls, const std::string& args, const std::string& steps) {
    startWith("local steps = {\n"
              "  function()\n"
              "    createInstance('screen', '" + cls + "', {" + args + "})\n"
              "    callMethod('openSubState', {instanceArg('screen')})\n"
              "  end,\n" + steps + "}\n" + R"(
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
};

// Every frame the pause menu reads its entries: whatever a script writes into
// its list and selection, the menu goes on, and a step of the selection
// brings it back into the list.
TEST_F(ScriptScreen, APauseMenuGoesOnWhateverItsListAndSelectionAreSetTo) {
  openThen("substates.PauseSubState", "", R"(
  function() setProperty('screen.curSelected', 40) end,
  function() setProperty('screen.curSelected', -3) end,
  function()
    callMethod('screen.changeSelection', {-1})
    check('to the last', getProperty('screen.curSelected'), getProperty('screen.menuItems.length') - 1)
  end,
  function() setProperty('screen.menuItems', nil) end,
  function() callMethod('screen.changeSelection', {1}); callMethod('screen.regenMenu', {}) end,
)");
}

// Its entries act on its pause track and its practice marker, which a
// script may have taken away.
TEST_F(ScriptScreen, APauseMenusEntriesGoOnWithoutItsTrackAndMarker) {
  openThen("substates.PauseSubState", "", R"(
  function() setProperty('screen.pauseMusic', nil); setProperty('screen.practiceText', nil) end,
)");
  auto* menu = play().subState ? play().subState->as<game::PauseSubState>() : nullptr;
  ASSERT_NE(menu, nullptr);
  menu->menuItems->push(rt::Value("Toggle Practice Mode"));
  auto take = [&](const std::string& entry) {
    menu->curSelected = int32_t(menu->menuItems->indexOf(rt::Value(entry)));
    // Space accepts without pausing the song that goes on under the menu.
    pixie::PxG::keys->updateKeyStates(pixie::PxKey::SPACE, true);
    frame();
    pixie::PxG::keys->updateKeyStates(pixie::PxKey::SPACE, false);
    frame();
  };
  take("Toggle Practice Mode");
  EXPECT_TRUE(play().practiceMode);
  take("Options");
  EXPECT_TRUE(until([] { return pixie::PxG::get_state()->as<game::OptionsState>() != nullptr; }, 200));
  game::OptionsState::onPlayState = false;
}

// The reset-score prompt fades its backdrop and lines in every frame.
TEST_F(ScriptScreen, AResetScorePromptGoesOnWithoutTheObjectsItWasMadeWith) {
  openThen("substates.ResetScoreSubState", "'dusklight', 0, 'bf', -1", R"(
  function() setProperty('screen.bg', nil); setProperty('screen.alphabetArray', nil) end,
  function()
    setProperty('screen.yesText', nil)
    setProperty('screen.noText', nil)
    callMethod('screen.updateOptions', {})
  end,
)");
}

// The gameplay changers' keys walk their rows and groups.
TEST_F(ScriptScreen, GameplayChangersGoOnWithoutTheirRowsAndGroups) {
  openThen("substates.GameplayChangersSubstate", "", R"(
  function()
    for _, field in ipairs({'optionsArray', 'grpOptions', 'grpTexts', 'checkboxGroup'}) do
      setProperty('screen.' .. field, nil)
    end
  end,
  function()
    callMethod('screen.changeSelection', {1})
    callMethod('screen.reloadCheckboxes', {})
    check('no rows', callMethod('screen.getOptionByName', {'Botplay'}), nil)
    callMethod('screen.getOptions', {})
    check('rows again', getProperty('screen.optionsArray.length'), 8)
  end,
)");
}

}  // namespace
