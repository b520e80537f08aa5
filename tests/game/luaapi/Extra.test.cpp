// The scripts' own saves, files, text helpers, random numbers and input
// queries in a running song. Saves outlive the process that wrote them;
// files stay inside the asset and mod folders whatever path a script names.
#include "pixie/PxG.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/PxSharedObject.h"
#include "runtime/fs/File.h"
#include "source/backend/Achievements.h"
#include "source/backend/CoolUtil.h"
#include "tests/game/luaapi/LuaApiFixture.h"
#include "tests/pixie/util/SaveFixture.h"

using namespace luaapitest;
using rt::Value;

namespace {

constexpr const char* kChild = "PX_LUAAPI_CHILD";

TEST_F(LuaApi, SavesFilesTextsAndRandomNumbers) {
  startWith(R"(
function onCreatePost()
  check('unopened save', getDataFromSave('never', 'x', 7), 7)
  initSaveData('apiSave')
  initSaveData('apiSave', 'elsewhere')
  setDataFromSave('apiSave', 'score', 42)
  setDataFromSave('apiSave', 'gone', nil)
  check('field set to nil', getDataFromSave('apiSave', 'gone', 5), nil)
  check('missing field', getDataFromSave('apiSave', 'other', 'd'), 'd')
  flushSaveData('apiSave')
  initSaveData('erased')
  setDataFromSave('erased', 'a', 1)
  eraseSaveData('erased')
  check('erased', getDataFromSave('erased', 'a', 0), 0)

  check('save', saveFile('scripts/test.txt', 'hello'), true)
  check('exists', checkFileExists('scripts/test.txt'), true)
  check('read', getTextFromFile('scripts/test.txt'), 'hello')
  check('base asset', checkFileExists('data/dusklight/dusklight.json'), true)
  check('delete', deleteFile('scripts/test.txt'), true)
  check('deleted', checkFileExists('scripts/test.txt'), false)
  check('delete again', deleteFile('scripts/test.txt'), false)
  check('no folder', saveFile('nowhere/at/all.txt', 'x'), false)
  check('climbing out', saveFile('../escape.txt', 'x'), false)
  check('absolute outside', saveFile('/tmp/luaapi-escape.txt', 'x', true), false)
  check('read outside', getTextFromFile('../../../../etc/hostname'), nil)
  check('exists outside', checkFileExists('/etc/hostname', true), false)
  check('present outside by name', runTideCode("return Paths.present('/');"), false)
  check('present by name', runTideCode("return Paths.present('mods/scripts/api.lua');"), true)
  check('script outside by name', runTideCode("return Type.resolveClass('kelvolua.BravioLua').findScript('/proc/self/stat', '');"), nil)
  check('script by name', runTideCode("return Type.resolveClass('kelvolua.BravioLua').findScript('mods/scripts/api');"), 'mods/scripts/api.lua')
  check('list outside', #directoryFileList('/etc'), 0)
  check('list missing', #directoryFileList('mods/none'), 0)
  check('list', table.concat(directoryFileList('mods/scripts'), ','), 'api.lua')
  check('folders are not made', saveFile('data/new.txt', 'x'), false)

  local pieces = stringSplit('a,,b', ',')
  check('split', #pieces .. pieces[1] .. pieces[2] .. pieces[3], '3ab')
  check('split chars', table.concat(stringSplit('abc', ''), '-'), 'a-b-c')
  check('trim', stringTrim('\t x y \n'), 'x y')
  check('starts', stringStartsWith('gloomtale', 'gloom'), true)
  check('ends', stringEndsWith('gloomtale', 'gloom'), false)
  check('fixed int', getRandomInt(5, 5, '1'), 5)
  for i = 1, 30 do
    local n = getRandomInt(1, 3, '2')
    if n == 2 or n < 1 or n > 3 then check('excluded int', n, 'not 2') end
    local f = getRandomFloat(0.5, 0.75)
    if f < 0.5 or f > 0.75 then check('float range', f, 'in range') end
  end
  check('never', getRandomBool(0), false)
  check('always', getRandomBool(100), true)

  check('key held', keyboardPressed('SPACE'), false)
  check('lower-case key name', keyboardPressed('space'), nil)
  check('action', keyJustPressed('left'), false)
  check('no action', keyPressed(), false)
  check('no gamepad', gamepadAnalogX(5), 0)
  check('no gamepad button', gamepadPressed(0, 'A'), false)
  check('any gamepad', anyGamepadPressed('a'), false)
  done()
end
)");
  ASSERT_TRUE(checked()) << logged();
  EXPECT_EQ(fails(), "");
  EXPECT_FALSE(fs::exists("/tmp/luaapi-escape.txt"));
  EXPECT_FALSE(fs::exists(root / "escape.txt"));
  EXPECT_TRUE(shownLine("getDataFromSave: Save file not initialized: never"));
  EXPECT_TRUE(shownLine("initSaveData: Save file already initialized: apiSave"));
  EXPECT_TRUE(shownLine("saveFile: Error trying to save ../escape.txt"));

  // A new process of this program opens the save again and finds the value.
  EXPECT_EQ(savetest::runInChild("LuaApi.DISABLED_SaveReadBackInANewProcess", kChild, "1"), 0);
}

// A script's save under another spelling of the game's own save (an empty
// or "." folder, slashes around the name) was another store over the game's
// file: it read the player's preferences, its erase deleted the file and its
// exit flush could write over it; a file function wrote over it as well.
// Such a bind and such a write are refused; the game's own flush, asked for
// by a script's call, still writes.
TEST_F(LuaApi, AScriptNeverTakesTheFileOfTheGamesOwnSave) {
  pixie::PxSave& game = *pixie::PxG::save;
  ASSERT_TRUE(game.bind("bravio", game::CoolUtil::getSavePath()));
  game.data->set("playerKept", Value(31));
  ASSERT_TRUE(game.flush());
  game.data->set("flushedForTheScript", Value(true));
  if (!game::Achievements::exists("roadkill_enthusiast")) game::Achievements::init();
  const std::string file = pixie::PxSharedObject::getPath(game::CoolUtil::getSavePath(), "bravio");
  startWith("local gameFile = '" + file + "'\n" + R"(
function onCreatePost()
  for _, alias in ipairs({{'bravio', ''}, {'/bravio', '.'}, {'bravio/', './'}}) do
    initSaveData(alias[1], alias[2])
    check('read ' .. alias[1], getDataFromSave(alias[1], 'playerKept', 'none'), 'none')
    setDataFromSave(alias[1], 'playerKept', 0)
    flushSaveData(alias[1])
    eraseSaveData(alias[1])
  end
  check('written over', saveFile(gameFile, 'garbage', true), false)
  initSaveData('ownSave', '')
  setDataFromSave('ownSave', 'mine', 5)
  flushSaveData('ownSave')
  check('own save', getDataFromSave('ownSave', 'mine'), 5)
  check('own file', saveFile(gameFile:gsub('bravio.sol$', 'ownSave.sol'), 'oy4:minei6g', true), true)
  setAchievementScore('roadkill_enthusiast', 3)
  done()
end
)");
  ASSERT_TRUE(checked()) << logged();
  EXPECT_EQ(fails(), "");
  EXPECT_TRUE(pixie::PxG::log->contains("is the file of the game's own save \"bravio\""));
  ASSERT_TRUE(fs::exists(file));
  auto stored = [&] { return pixie::PxSharedObject::codec.read(savetest::readFile(file)); };
  EXPECT_EQ(stored().get("playerKept").toInt(), 31);
  EXPECT_TRUE(stored().get("flushedForTheScript").toBool());
  EXPECT_TRUE(game.get_isBound());
  // The exit flush writes the game's fields last, whatever a script's store holds.
  pixie::PxSharedObject::onExit();
  EXPECT_EQ(stored().get("playerKept").toInt(), 31);
}

TEST_F(LuaApi, DISABLED_SaveReadBackInANewProcess) {
  if (!std::getenv(kChild)) GTEST_SKIP() << "run by SavesFilesTextsAndRandomNumbers";
  startWith(R"(
function onCreatePost()
  initSaveData('apiSave')
  check('saved by the first process', getDataFromSave('apiSave', 'score'), 42)
  done()
end
)");
  ASSERT_TRUE(checked()) << logged();
  EXPECT_EQ(fails(), "");
}

}  // namespace
