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
