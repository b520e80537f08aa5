// A mod's scripts at the tile maps, path finders, paths and tile blocks by
// name, in the ways a modder's code goes wrong with them: a search record
// kept across a load of its map or given lists of its own, a tile count past
// the mod's memory, a walker let go by its own path's callback, a velocity
// step before any frame, a random source that changes its map, a map bitmap
// scaled past what a bitmap holds, a block of one-pixel tiles. Each is
// answered in the script while the song goes on.
#include <string>

#include "tests/game/hostile/HostileSong.h"

using namespace luasongtest;

namespace {

using HostileTiles = hostiletest::HostileSong;

}  // namespace

TEST_F(HostileTiles, TileMapsPathsAndFindersByNameAnswerTheScriptAndTheSongGoesOn) {
  const std::string dir = "mods/lanternlab/scripts/";
  // The base map has no graphics: its load stops at the first graphics
  // hook, with the grid already read, which is all a search needs.
  put(dir + "record.tide",
      "import pixie.tile.PxBaseTilemap;\nimport pixie.path.PxDiagonalPathfinder;\n"
      "import pixie.path.PxTypedPathfinderData;\n"
      "function onCreatePost() {\n"
      "  var map = new PxBaseTilemap();\n"
      "  var early = new PxTypedPathfinderData(map, 0, 8);\n"
      "  try { map.loadMapFromArray([0, 0, 0, 0, 0, 0, 0, 0, 0], 3, 3, null); } catch (e:Dynamic) {}\n"
      "  var finder = new PxDiagonalPathfinder(0);\n"
      "  var emptied = new PxTypedPathfinderData(map, 0, 8);\n"
      "  emptied.moves = [];\n"
      "  trace('record: ' + finder.compute(early) + ' ' + finder.compute(emptied) + ' ' +\n"
      "        map.computePathDistance(0, 8, 0)[8]);\n"
      "  map.totalTiles = 2000000000;\n"
      "  try { map.computePathData(0, 8, 0); trace('huge: searched'); } catch (e:Dynamic) { trace('huge: ' + e); }\n"
      "}\n");
  put(dir + "walker.tide",
      "import pixie.PxSprite;\nimport pixie.path.PxPath;\n"
      "var p = new PxPath();\nvar told = false;\n"
      "function onCreatePost() {\n"
      "  var s = new PxSprite(0, 0);\n"
      "  s.makeGraphic(4, 4, 0xFFFFFFFF);\n"
      "  add(s);\n"
      "  s.path = p;\n"
      "  p.onComplete = function(q) { s.destroy(); };\n"
      "  p.add(30, 2).add(60, 2).start(null, 300);\n"
      "}\n"
      "function onUpdatePost(e) { if (p.finished && !told) { told = true; trace('walker: done'); } }\n");
  put(dir + "graphic.tide",
      "import pixie.tile.PxBaseTilemap;\nimport prism.display.BitmapData;\n"
      "function onCreatePost() {\n"
      "  var map = new PxBaseTilemap();\n"
      "  for (scale in [2147483647, 8192]) {\n"
      "    try { map.loadMapFromGraphic(new BitmapData(1, 1, true, 0xFF000000), false, scale, null, null); }\n"
      "    catch (e:Dynamic) { trace('graphic: ' + e); }\n"
      "  }\n"
      "}\n");
  put(dir + "random.tide",
      "import pixie.tile.PxBaseTilemap;\n"
      "function onCreatePost() {\n"
      "  var map = new PxBaseTilemap();\n"
      "  map.setCustomTileMappings(null, [1], [[5, 6]], function() { map._data = []; map._randomChoices = []; return 0.5; });\n"
      "  try { map.loadMapFromArray([1, 1, 1, 1], 2, 2, null); } catch (e:Dynamic) {}\n"
      "  trace('random: ' + map.getData().length);\n"
      "}\n");
  put(dir + "steer.tide",
      "import pixie.PxSprite;\nimport pixie.path.PxPath;\nimport pixie.math.PxBasePoint;\n"
      "function onCreatePost() {\n"
      "  var s = new PxSprite(0, 0);\n"
      "  var p = new PxPath();\n"
      "  s.path = p;\n"
      "  p.speed = 100;\n"
      "  PxPath._point = null;\n"
      "  p.calculateVelocity(new PxBasePoint(100, 0), false, false);\n"
      "  trace('steer: ' + s.velocity.x);\n"
      "}\n");
  // Seconds of one-pixel stamps, stopped once the call's time is spent.
  put(dir + "blocks.tide",
      "import pixie.tile.PxTileblock;\nimport prism.display.BitmapData;\n"
      "function onCreatePost() {\n"
      "  new PxTileblock(0, 0, 4096, 4096).loadTiles(new BitmapData(2, 1, true, 0xFFFFFFFF), 1, 1);\n"
      "  trace('blocks: filled');\n"
      "}\n");
  tidekit::VUzirud::runSeconds = 1;
  startSparkTest();
  frames(20);
  EXPECT_TRUE(saidLine("record: null null 4")) << said();
  // A tile count claimed past what the mod may take is refused before any list is made.
  EXPECT_TRUE(saidLine("huge: A path search of 2000000000 tiles would take")) << said();
  EXPECT_TRUE(saidLine("walker: done")) << said();
  EXPECT_TRUE(saidLine("random: 0")) << said();
  EXPECT_TRUE(saidLine("steer: 100")) << said();
  EXPECT_TRUE(saidLine("graphic: bitmapToCSV: a bitmap of 1 x 1 pixels scaled by 2147483647 would be")) << said();
  // Within a bitmap's side, yet more than a script may make.
  EXPECT_TRUE(saidLine("scaled by 8192 would be 8192 x 8192 pixels, more than a map bitmap may be (at most 16384 "
                       "pixels a side, 16777216 in all)"))
      << said();
  EXPECT_TRUE(saidLine("the filling was stopped at row")) << said();
  EXPECT_FALSE(saidLine("blocks: filled")) << said();
  songGoesOn("after the tile maps");
}
