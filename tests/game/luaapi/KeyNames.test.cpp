// The key codes by name from a song's script: the named constants, both maps
// (each the other's inverse, NONE in neither) and the two conversions; and
// the same names from TideScript.
#include "source/GameClasses.h"
#include "source/kelvolua/TideScript.h"
#include "tests/game/luaapi/LuaApiFixture.h"

using namespace luaapitest;

namespace {

// The table of rows pins known codes, then the loop walks the whole name map and sends each pair
// back through the code map, fromString and toString. Names go into fromString in lower case, so
// 'space' has to give 32 just as 'SPACE' does in the map. An unknown name gives -1, the same
// number as NONE, so that result alone cannot tell the two apart.
TEST_F(LuaApi, KeyNamesAndBothMapsAreReadableByName) {
  // If the map read came back nil, the loop would run zero times and report nothing; the count of
  // 100 catches that. The write to a constant raises an error, and pcall keeps it from ending
  // onCreatePost before done().
  startWith(R"(
local key = 'pixie.input.keyboard.PxKey'
local rows = {
  {'ANY', -2}, {'NONE', -1}, {'A', 65}, {'Z', 90}, {'ZERO', 48}, {'NINE', 57}, {'SPACE', 32},
  {'PLUS', 187}, {'NUMPADPLUS', 107}, {'MINUS', 189}, {'NUMPADMINUS', 109}, {'SCROLL_LOCK', 145},
  {'WINDOWS', 15}, {'MENU', 302}, {'PRINTSCREEN', 301}, {'F12', 123}, {'NUMPADSLASH', 111},
}
function onCreatePost()
  for _, r in ipairs(rows) do
    local name, code = r[1], r[2]
    check('constant ' .. name, getPropertyFromClass(key, name), code)
    if name ~= 'NONE' then
      check('name to key ' .. name, getPropertyFromClass(key, 'nameToKeyMap.' .. name, true), code)
      check('key to name ' .. code, getPropertyFromClass(key, 'keyToNameMap.' .. code, true), name)
    end
  end
  check('NONE is in no map', getPropertyFromClass(key, 'nameToKeyMap.NONE', true), nil)
  check('no name for -1', getPropertyFromClass(key, 'keyToNameMap.-1', true), nil)

  -- The whole map as a table: every pair comes back through the other map
  -- and through the conversions.
  local all = getPropertyFromClass(key, 'nameToKeyMap')
  local count = 0
  for name, code in pairs(all or {}) do
    count = count + 1
    check('inverse of ' .. name, getPropertyFromClass(key, 'keyToNameMap.' .. code, true), name)
    check('fromString ' .. name:lower(), callMethodFromClass(key, 'fromString', {name:lower()}), code)
    check('toString ' .. code, callMethodFromClass(key, 'toString', {code}), name)
  end
  check('pairs in the map', count, 100)
  check('unknown name', callMethodFromClass(key, 'fromString', {'LSHIFT'}), -1)
  check('code without a name', callMethodFromClass(key, 'toString', {1000}), nil)

  -- A script's copy of a map is its own: changing it changes nothing else.
  setPropertyFromClass(key, 'nameToKeyMap.A', 1, true)
  check('maps stay as they are', getPropertyFromClass(key, 'nameToKeyMap.A', true), 65)
  check('constants cannot be written', (pcall(setPropertyFromClass, key, 'A', 1)), false)
  check('constant after the attempt', getPropertyFromClass(key, 'A'), 65)
  done()
end
)");
  ASSERT_TRUE(checked()) << fails() << "\n" << logged();
  EXPECT_EQ(fails(), "");
}

TEST(KeyNames, TideScriptReadsTheConstantsAndMaps) {
  // Registration comes first because constructing the TideScript already runs its code, import
  // included.
  game::GameClasses::registerAll();
  // Joining the six results into one string lets a single comparison cover them, for example 187
  // giving PLUS.
  auto s = rt::make<game::TideScript>(
      rt::Value(),
      "import pixie.input.keyboard.PxKey;"
      "[PxKey.A, PxKey.ANY, PxKey.NONE, PxKey.nameToKeyMap.get('SPACE'), PxKey.keyToNameMap.get(187),"
      " PxKey.nameToKeyMap.exists('NONE')].join(',');");
  // A failed script puts its error message in the comparison. The text is copied out before
  // destroy().
  const std::string got = s->parsingException ? s->parsingException->get_message() : s->returnValue.toString();
  s->destroy();
  EXPECT_EQ(got, "65,-2,-1,32,PLUS,false");
}

}  // namespace
