// The engine's colour table by name from a song's script: read whole and by
// entry, and a script's copy of it its own.
#include "tests/game/luaapi/LuaApiFixture.h"

using namespace luaapitest;

namespace {

TEST_F(LuaApi, TheColourTableIsReadableByNameAndAScriptsCopyIsItsOwn) {
  startWith(R"(
local colour = 'pixie.util.PxColor'
function onCreatePost()
  check('red', getPropertyFromClass(colour, 'colorLookup.RED', true), -65536)
  local all = getPropertyFromClass(colour, 'colorLookup')
  local count = 0
  for name, value in pairs(all or {}) do count = count + 1 end
  check('names in the table', count, 15)
  -- Writing into the table, or into a copy read whole, changes nothing the
  -- next read (this script's or another mod's) sees.
  setPropertyFromClass(colour, 'colorLookup.RED', 5, true)
  all.BLUE = 6
  check('red stays', getPropertyFromClass(colour, 'colorLookup.RED', true), -65536)
  check('blue stays', getPropertyFromClass(colour, 'colorLookup.BLUE', true), -16776961)
  check('colour text', PxColor('red'), -65536)
  done()
end
)");
  ASSERT_TRUE(checked()) << fails() << "\n" << logged();
  EXPECT_EQ(fails(), "");
}

}  // namespace
