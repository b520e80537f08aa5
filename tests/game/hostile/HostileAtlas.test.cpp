// A mod's scripts at the texture-atlas animation classes by name, in the
// ways a modder's code goes wrong with them: a colour matrix made to a size
// past the mod's memory or multiplied for longer than a call may take, a
// property list nested a hundred thousand deep, an atlas sprite made with a
// path that leads out of the game. Each is answered
// in the script while the song goes on.
#include <string>
#include <vector>

#include "pixie/PxG.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pxanimate/ExportKit.h"
#include "pxanimate/PxAnimate.h"
#include "runtime/fs/PathGate.h"
#include "tests/game/hostile/HostileSong.h"

using namespace luasongtest;

namespace {

using HostileAtlas = hostiletest::HostileSong;

// An export of one piece in `folder`, with its picture; its sprite map names
// `image` as the picture.
void putExport(const std::string& folder, const std::string& image = "spritemap1.png") {
  using namespace pxatest;
  std::filesystem::create_directories(folder);
  rt::File::saveBytes(folder + "/spritemap1.png", Sheet(16, 16).fill(0, 0, 8, 8, 0xFFFF0000).png());
  rt::File::saveContent(folder + "/spritemap1.json", spriteMap(image, {sprite("piece", 0, 0, 8, 8)}));
  rt::File::saveContent(folder + "/Animation.json",
                        animation({layer("l", {pxatest::frame(0, 3, {asi("piece", 2, 3)})})}, {}, 12));
}

}  // namespace

TEST_F(HostileAtlas, AtlasClassesByNameAnswerTheScriptAndTheSongGoesOn) {
  const std::string dir = "mods/lanternlab/scripts/";
  put(dir + "matrix.tide",
      "import pxanimate.motion.DynamicMatrix;\n"
      "function onCreatePost() {\n"
      "  try { new DynamicMatrix(100000, 100000); trace('matrix: made'); } catch (e:Dynamic) { trace('matrix: ' + e); }\n"
      "  var m = new DynamicMatrix(2, 2);\n"
      "  try { m.create(3000000, 3000000); trace('create: made'); } catch (e:Dynamic) { trace('create: ' + e); }\n"
      "  trace('kept: ' + m.getWidth());\n"
      "  var a = new DynamicMatrix(2000, 2000);\n"
      "  a.multiply(new DynamicMatrix(2000, 2000));\n"
      "}\n");
  put(dir + "plist.tide",
      "import pxanimate.frames.PropertyList;\n"
      "function onCreatePost() {\n"
      "  var open = [];\n"
      "  var close = [];\n"
      "  for (i in 0...100000) { open.push('<array>'); close.push('</array>'); }\n"
      "  var text = '<plist><dict><key>a</key>' + open.join('') + close.join('') + '</dict></plist>';\n"
      "  try { PropertyList.parse(text); trace('plist: read'); } catch (e:Dynamic) { trace('plist: ' + e); }\n"
      "}\n");
  tidekit::VUzirud::runSeconds = 1;
  startSparkTest();
  frames(20);
  EXPECT_TRUE(saidLine("matrix: A matrix of 100000 x 100000 values would take")) << said();
  EXPECT_TRUE(saidLine("create: A matrix of 3000000 x 3000000 values would take")) << said();
  EXPECT_TRUE(saidLine("kept: 2")) << said();
  // A product of eight billion terms ends the call when its time is spent.
  EXPECT_TRUE(saidLine("matrix.tide:8: DynamicMatrix.multiply: the script's time ran out in a product of 2000 x 2000"))
      << said();
  EXPECT_TRUE(saidLine("plist: The property list nests deeper than 1000 levels")) << said();
}

// Made by name with a path, the atlas sprite loaded the export there, past
// the path gate: the "Animation.json" and sprite maps of any folder on the
// disk were read into the script's hands. A path the gate refuses now makes
// a sprite without an export; the mod's own export still loads.
TEST_F(HostileAtlas, AnAtlasSpriteMadeByNameLoadsOnlyWhatThePathGateLets) {
  const std::string away = (outside / "elsewhere").string();
  putExport(away);
  putExport("mods/lanternlab/images/box");
  static std::vector<std::string> opened;
  opened.clear();
  rt::PathGate::watch = [](std::string_view path, rt::PathGate::Access) { opened.emplace_back(path); };
  put("mods/lanternlab/scripts/made.tide",
      "import pxanimate.PxAnimate;\nimport kelvolua.ModchartAnimateSprite;\n"
      "function onCreatePost() {\n"
      "  for (path in ['" + away + "', '../elsewhere', 'mods/lanternlab/images/box']) {\n"
      "    var a = new PxAnimate(0, 0, path);\n"
      "    var m = new ModchartAnimateSprite(0, 0, path);\n"
      "    trace('made: ' + path + ' ' + (a.frames != null) + ' ' + (m.frames != null));\n"
      "  }\n"
      "}\n");
  startSparkTest();
  frames(5);
  rt::PathGate::watch = nullptr;
  EXPECT_TRUE(saidLine("made: " + away + " false false")) << said();
  EXPECT_TRUE(saidLine("made: ../elsewhere false false")) << said();
  EXPECT_TRUE(saidLine("made: mods/lanternlab/images/box true true")) << said();
  for (const std::string& path : opened) EXPECT_EQ(path.find("elsewhere"), std::string::npos) << path;
}

// An animation of indices makes a key frame, an element and its parameters
// for every index, and a text of a few megabytes lists a million of them: the
// list is asked of the mod's room first. One past the room is refused with a
// message, a short one is made, and the song goes on.
TEST_F(HostileAtlas, AnAnimationOfMoreIndicesThanTheModsRoomIsRefused) {
  putExport("mods/lanternlab/images/box");
  put("mods/lanternlab/scripts/many.lua",
      "function onCreatePost()\n"
      "  makePxAnimateSprite('box', 0, 0, 'box')\n"
      "  addAnimationBySymbolIndices('box', 'many', 'main', string.rep('0,', 1000000))\n"
      "  addAnimationBySymbolIndices('box', 'few', 'main', '0, 2, 1')\n"
      "  debugPrint('went on')\n"
      "end\n");
  rt::ModBudget::memoryLimit = size_t(64) << 20;  // the fixture puts it back
  startSparkTest();
  frames(5);
  bool refused = false;
  for (const auto& entry : pixie::PxG::log->entries)
    refused = refused || entry.text.find("An animation of 1000001 frames would take") != std::string::npos;
  EXPECT_TRUE(refused);
  auto* box = play().variables->get(rt::Value("box")).objectAs<pxanimate::PxAnimate>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->anim->getByName("many").isNull());
  EXPECT_FALSE(box->anim->getByName("few").isNull());
  EXPECT_TRUE(saidLine("went on")) << said();
}

// The image of an atlas a script loads by name meets the file policy as the
// atlas's own path does, whether the script names it or the atlas's data
// does (a sprite map's "meta" image leading out with ".."): a picture
// anywhere on the disk was read into the script's hands.
TEST_F(HostileAtlas, AnAtlasImageOutsideTheModIsNotRead) {
  using namespace pxatest;
  const std::filesystem::path away = outside / "pictures";
  std::filesystem::create_directories(away);
  rt::File::saveBytes((away / "private.png").string(), Sheet(16, 16).fill(0, 0, 8, 8, 0xFFFF0000).png());
  const std::string leak = "mods/lanternlab/images/leak", own = "mods/lanternlab/images/own";
  putExport(leak, "../../../../../pictures/private.png");
  putExport(own);
  put("mods/lanternlab/scripts/leak.tide",
      "import pxanimate.PxAnimate;\nimport pxanimate.frames.PxAnimateFrames;\n"
      "function onCreatePost() {\n"
      "  var map = {ATLAS: {SPRITES: [{SPRITE: {name: 'p', x: 0, y: 0, w: 8, h: 8}}]}, meta: {image: 'x.png'}};\n"
      "  trace('named: ' + (PxAnimateFrames.fromAnimateAtlas(map, '" + (away / "private.png").string() + "') != null));\n"
      "  trace('leak: ' + (new PxAnimate(0, 0, '" + leak + "').frames != null));\n"
      "  trace('own: ' + (new PxAnimate(0, 0, '" + own + "').frames != null));\n"
      "}\n");
  startSparkTest();
  frames(5);
  EXPECT_TRUE(saidLine("named: false")) << said();
  EXPECT_TRUE(saidLine("leak: false")) << said();
  EXPECT_TRUE(saidLine("own: true")) << said();
}
