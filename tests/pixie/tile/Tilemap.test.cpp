// Tile maps: the CSV reader and its error texts, array and bitmap loads,
// auto-tiling, remaps and random tiles, single-tile reads and writes that
// stay inside the grid, collision properties, overlap and point tests, ray
// entry and exit, and the hooks a concrete map must give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TileTestSupport.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxRect.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"

using namespace pixie;
using pxtest::GridTilemap;

namespace {

using Tilemap = pxtest::TileTest;

std::vector<int32_t> numbers(const rt::Ref<rt::Array>& grid) {
  return rt::ValueTraits<std::vector<int32_t>>::from(rt::Value(grid));
}

std::string loadError(const std::string& csv) {
  try {
    auto map = rt::make<GridTilemap>();
    map->loadMapFromCSV(csv, rt::Value(), 10, 10);
  } catch (const rt::Exception& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST_F(Tilemap, CsvTextReadsAsTheGridItWrites) {
  struct Case {
    const char* csv;
    int w, h;
    std::vector<int32_t> data;
  };
  const Case cases[] = {
      {"1,2,3\n4,5,6", 3, 2, {1, 2, 3, 4, 5, 6}},
      {"1,2,3,\r\n4,5,6,\r\n", 3, 2, {1, 2, 3, 4, 5, 6}},  // trailing commas, Windows breaks, final break
      {"1,2\r\r  \t\n\n3,4", 2, 2, {1, 2, 3, 4}},            // blank and blank-only lines skipped
      {" 7 , 8", 2, 1, {7, 8}},                              // blanks before a number skipped, after it ignored
      {"0x1F,2.9,-5", 3, 1, {31, 2, 0}},                     // hex, digits up to the point, negatives to 0
      {"-0x10,99999999999", 2, 1, {0, 2147483647}},          // a sign before hex; held at the int range
      {"1,2,3\n4,5,6,7", 3, 2, {1, 2, 3, 4, 5, 6}},          // a longer row loses its extra cells
      {"", 0, 0, {}},
  };
  for (const Case& c : cases) {
    auto map = gridMap(c.csv);
    EXPECT_EQ(map->widthInTiles, c.w) << c.csv;
    EXPECT_EQ(map->heightInTiles, c.h) << c.csv;
    EXPECT_EQ(numbers(map->_data), c.data) << c.csv;
    EXPECT_EQ(map->totalTiles, int32_t(c.data.size())) << c.csv;
  }
  EXPECT_EQ(loadError("1,2,3\n4,5"), "String in row 1, column 2 is not a valid integer: \"null\"");
  EXPECT_EQ(loadError("1,x,3"), "String in row 0, column 1 is not a valid integer: \"x\"");
  EXPECT_EQ(loadError("\n\n1\n \nab"), "String in row 1, column 0 is not a valid integer: \"ab\"");
}

TEST_F(Tilemap, ArrayAndBitmapLoadsAndTheirRefusals) {
  auto map = rt::make<GridTilemap>();
  std::vector<int32_t> cells{1, 0, 0, 1};
  map->loadMapFromArray(cells, 2, 2, rt::Value(), 10, 10);
  cells[0] = 7;  // the map keeps its own copy
  EXPECT_EQ(map->getTile(0, 0), 1);
  EXPECT_EQ(map->get_width(), 20);

  map->loadMapFrom2DArray({{1, 2}, {3, 4}, {5, 6}}, rt::Value(), 10, 10);
  EXPECT_EQ(map->widthInTiles, 2);
  EXPECT_EQ(map->heightInTiles, 3);
  EXPECT_EQ(map->getTileByIndex(5), 6);
  // No rows, or a map graphic that resolves to nothing: a null access.
  EXPECT_THROW(map->loadMapFrom2DArray({}, rt::Value()), rt::NullReference);
  // Cells without a width have no shape: refused before any rule divides by it.
  EXPECT_THROW(map->loadMapFromArray({1, 1, 1}, 0, 3, rt::Value(), 10, 10, PxTilemapAutoTiling::AUTO),
               rt::Exception);
  EXPECT_THROW(map->loadMapFrom2DArray({{}, {1, 1}}, rt::Value()), rt::Exception);
  EXPECT_EQ(map->widthInTiles, 0);  // the fields set before the refusal stay, as the reader's do

  auto bitmap = rt::make<prism::BitmapData>(3, 1, true, 0xFF000000u);
  bitmap->setPixel32(1, 0, 0xFFFFFFFFu);
  map->loadMapFromGraphic(rt::Value(bitmap), false, 2, nullptr, rt::Value(), 10, 10);
  EXPECT_EQ(map->widthInTiles, 6);
  EXPECT_EQ(numbers(map->_data), (std::vector<int32_t>{1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1}));
  EXPECT_THROW(map->loadMapFromGraphic(rt::Value("no such image"), false, 1, nullptr, rt::Value()),
               rt::NullReference);
}

TEST_F(Tilemap, AMapBitmapScaledPastWhatABitmapHoldsIsRefused) {
  // Each pixel became scale x scale cells one at a time, however far past
  // a bitmap's size the product went: a large scale held the game for good.
  auto map = gridMap("0,1");
  struct Case {
    int32_t w, h, scale;
  };
  const Case cases[] = {
      {1, 1, 2147483647},
      {2, 3, 1 << 30},  // past what an int holds
      {1, 1, prism::BitmapData::kMaxSide + 1},
      {4, 1, prism::BitmapData::kMaxSide / 2},
  };
  for (const Case& c : cases) {
    auto bitmap = rt::make<prism::BitmapData>(c.w, c.h, true, 0xFF000000u);
    try {
      map->loadMapFromGraphic(rt::Value(bitmap), false, c.scale, nullptr, rt::Value(), 10, 10);
      ADD_FAILURE() << "no error at scale " << c.scale;
    } catch (const rt::Exception& e) {
      EXPECT_NE(std::string(e.what()).find("scaled by " + std::to_string(c.scale)), std::string::npos) << e.what();
    }
    EXPECT_EQ(numbers(map->_data), (std::vector<int32_t>{0, 1})) << "the map before stays";
  }
  // Up to a bitmap's side it still loads.
  auto column = rt::make<prism::BitmapData>(1, 2, true, 0xFF000000u);
  map->loadMapFromGraphic(rt::Value(column), false, 3, nullptr, rt::Value(), 10, 10);
  EXPECT_EQ(map->widthInTiles, 3);
  EXPECT_EQ(map->heightInTiles, 6);
}

TEST_F(Tilemap, AutoTilingNumbersSolidCellsFromTheirNeighbours) {
  struct Case {
    const char* csv;
    int32_t mode;
    int cell;
    int32_t tile;
  };
  const Case cases[] = {
      {"0,0,0\n0,1,0\n0,0,0", PxTilemapAutoTiling::AUTO, 4, 1},   // alone
      {"0,1,0\n1,1,1\n0,1,0", PxTilemapAutoTiling::AUTO, 4, 16},  // all four edges
      {"1", PxTilemapAutoTiling::AUTO, 0, 16},                    // the map edge counts as solid
      {"1,1,1\n1,1,1\n1,1,0", PxTilemapAutoTiling::ALT, 4, 9},    // only the lower-right diagonal open
      {"0,0,0\n0,1,0\n0,0,0", PxTilemapAutoTiling::FULL, 4, 1},
      {"1,1,1\n1,1,1\n1,1,1", PxTilemapAutoTiling::FULL, 4, 47},
      {"0,0,0\n0,1,0\n0,0,0", PxTilemapAutoTiling::OFF, 4, 1},
  };
  for (const Case& c : cases) {
    auto map = gridMap(c.csv, c.mode);
    EXPECT_EQ(map->getTileByIndex(c.cell), c.tile) << c.csv << " mode " << c.mode;
    if (c.mode != PxTilemapAutoTiling::OFF) {
      EXPECT_EQ(map->_startingIndex, 1);
      EXPECT_EQ(map->_drawIndex, 1);
      EXPECT_EQ(map->_collideIndex, 1);
    }
  }
  const auto& table = PxBaseTilemap::offsetAutoTile();
  ASSERT_EQ(table.size(), 256u);
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[1], 0);
  EXPECT_EQ(table[4], 2);
  EXPECT_EQ(table[255], 209);
  EXPECT_EQ(table[2], 0);

  // A write re-tiles the block around it.
  auto map = gridMap("0,0,0\n0,1,0\n0,0,0", PxTilemapAutoTiling::AUTO);
  EXPECT_TRUE(map->setTile(1, 0, 1));
  EXPECT_EQ(map->getTile(1, 1), 2);  // solid above now
  // The mode as a script reads it prints with its enum's name.
  EXPECT_EQ(rt::reflect::getProperty(rt::Value(map), "auto").toString(), "PxTilemapAutoTiling.AUTO");
}

TEST_F(Tilemap, RemapsAndRandomTiles) {
  auto map = rt::make<GridTilemap>();
  map->setCustomTileMappings(std::vector<int32_t>{0, 5, 6});  // shorter than the largest number
  map->loadMapFromCSV("0,1,2,3", rt::Value(), 10, 10);
  EXPECT_EQ(numbers(map->_data), (std::vector<int32_t>{0, 5, 6, 3}));

  // A source that gives 1 or more (or less than 0) still picks one of the choices.
  double next = 1.0;
  auto source = rt::fn([&](rt::Args) { return rt::Value(next); });
  map->setCustomTileMappings(std::nullopt, std::vector<int32_t>{2}, std::vector<std::vector<int32_t>>{{7, 8}},
                             source);
  map->loadMapFromCSV("2,2,1", rt::Value(), 10, 10);
  EXPECT_EQ(numbers(map->_data), (std::vector<int32_t>{8, 8, 1}));
  next = -3;
  map->loadMapFromCSV("2", rt::Value(), 10, 10);
  EXPECT_EQ(numbers(map->_data), (std::vector<int32_t>{7}));

  try {
    map->setCustomTileMappings(std::nullopt, std::vector<int32_t>{1});
    FAIL() << "no error";
  } catch (const rt::Exception& e) {
    EXPECT_EQ(std::string(e.what()),
              "You must provide valid 'randomChoices' if you wish to randomize tilemap indices, please read "
              "documentation of 'setCustomTileMappings' function.");
  }
  EXPECT_TRUE(map->_randomIndices.has_value());  // stored before the refusal
}

TEST_F(Tilemap, ARandomSourceThatChangesTheMapLeavesTheLoadWhole) {
  // The random source is a script's function: asked in the middle of the
  // substitution, it may drop the map's tables or its grid, which the
  // substitution was still reading and writing.
  auto map = rt::make<GridTilemap>();
  GridTilemap* m = map.get();
  int asked = 0;
  map->setCustomTileMappings(std::nullopt, std::vector<int32_t>{1}, std::vector<std::vector<int32_t>>{{5, 6}},
                             rt::fn([m, &asked](rt::Args) {
                               if (++asked == 2) {
                                 m->_randomIndices.reset();
                                 m->_randomChoices.clear();
                                 m->_data = rt::make<rt::Array>();
                               }
                               return rt::Value(0.0);
                             }));
  map->loadMapFromCSV("1,1,1\n1,1,1", rt::Value(), 10, 10);
  EXPECT_EQ(asked, 2);  // the grid it left has no cells to go on with
  EXPECT_EQ(map->_data->size(), 0u);
}

TEST_F(Tilemap, ReadsAndWritesStayInsideTheGrid) {
  auto map = gridMap("1,2\n3,4");
  EXPECT_FALSE(map->setTileByIndex(4, 9));  // the length itself
  EXPECT_FALSE(map->setTileByIndex(-1, 9));
  EXPECT_FALSE(map->setTile(2, 0, 9));
  EXPECT_EQ(map->getTileByIndex(-1), 0);
  EXPECT_EQ(map->getTileByIndex(4), 0);
  EXPECT_EQ(map->getTileCollisions(999), 0);
  EXPECT_EQ(map->getTileCollisions(-1), 0);
  EXPECT_EQ(numbers(map->_data), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_TRUE(map->setTileByIndex(3, 1));
  EXPECT_TRUE(map->dirty);

  // More cells claimed than the grid holds: only the cells there are count.
  map->widthInTiles = 100;
  map->heightInTiles = 100;
  EXPECT_EQ(map->getTileInstances(1), (std::vector<int32_t>{0, 3}));
  rt::Value absent(42);
  EXPECT_TRUE(rt::reflect::callMethod(rt::Value(map), "getTileInstances", rt::Args(&absent, 1)).isNull());

  map->getData()->set(0, rt::Value(2));  // the live grid
  EXPECT_EQ(map->getTile(0, 0), 2);
  // A script's getData is that same grid: what it writes, the map reads.
  rt::Value grid = rt::reflect::callMethod(rt::Value(map), "getData", {});
  ASSERT_TRUE(grid.isArray());
  grid.asArray()->set(1, rt::Value(7));
  EXPECT_EQ(map->getTile(1, 0), 7);
  grid.asArray()->set(2, rt::Value("not a number"));
  EXPECT_EQ(map->getTile(2, 0), 0);
}

TEST_F(Tilemap, AFarOutCellReadsAsNone) {
  // Row times width past what an int holds wrapped round to a cell near the start.
  std::string row;
  for (int x = 0; x < 4096; ++x) row += x ? ",7" : "7";
  auto map = gridMap(row);
  EXPECT_EQ(map->getTile(0, 0), 7);
  EXPECT_EQ(map->getTile(4095, 0), 7);
  EXPECT_EQ(map->getTile(0, 1 << 20), 0);       // 2^32: cell 0 once cut to 32 bits
  EXPECT_EQ(map->getTile(5, 1 << 20), 0);
  EXPECT_EQ(map->getTile(2147483647, 2147483647), 0);
  EXPECT_EQ(map->getTile(-1, 0), 0);
}

TEST_F(Tilemap, TilePropertiesAndTheirMessages) {
  auto fresh = rt::make<GridTilemap>();
  fresh->setTileProperties(1);
  EXPECT_TRUE(logged(
      "Cannot setTileProperties of tile 1 when tilemap does not contain any tiles. This may be due to an invalid "
      "graphic."));

  auto map = gridMap("0,1,2,3,4,5,6");  // tile objects 0 to 6
  ASSERT_EQ(map->_tileObjects.size(), 7u);
  map->setTileProperties(5, PxObject::NONE, nullptr, rt::Value(), 3);
  EXPECT_TRUE(logged("Cannot setTileProperties of tiles 5-7 when there are only 7 tiles."));
  EXPECT_EQ(map->getTileCollisions(5), PxObject::ANY);  // unchanged
  map->setTileProperties(5, PxObject::UP, nullptr, rt::Value(), 2);
  EXPECT_EQ(map->getTileCollisions(5), PxObject::UP);
  EXPECT_EQ(map->getTileCollisions(6), PxObject::UP);
  map->setTileProperties(9, PxObject::NONE, nullptr, rt::Value(), -4);
  EXPECT_TRUE(logged("Cannot setTileProperties of tile 9 when there are only 7 tiles."));
  EXPECT_EQ(map->getSimpleData(), (std::vector<int32_t>{0, 1, 1, 1, 1, 1, 1}));
}

TEST_F(Tilemap, OverlapAndPointTests) {
  auto map = gridMap("0,0\n0,1");  // a wall at (10..20, 10..20)
  auto onWall = rt::make<PxObject>(12, 12, 4, 4), clear = rt::make<PxObject>(1, 1, 4, 4);
  EXPECT_TRUE(map->overlaps(onWall.get()));
  EXPECT_FALSE(map->overlaps(clear.get()));
  EXPECT_TRUE(clear->overlaps(map.get()) == false && onWall->overlaps(map.get()));  // handed over to the map
  EXPECT_TRUE(map->overlapsAt(-10, -10, clear.get()));  // the map moved under it

  auto group = rt::make<PxTypedGroup>();
  EXPECT_FALSE(map->overlaps(group.get()));  // empty
  group->members.push_back(nullptr);
  group->members.push_back(clear);
  EXPECT_FALSE(map->overlaps(group.get()));
  group->members.push_back(onWall);
  EXPECT_TRUE(map->overlaps(group.get()));

  PxPoint p = PxPoint::get(15, 15);
  EXPECT_TRUE(map->overlapsPoint(p));
  camera->scroll->set(100, 0);
  EXPECT_FALSE(map->overlapsPoint(p, true));  // shifted by the scroll, in place
  EXPECT_EQ(p->x, -85);
  p->put();
  PxPoint outside = PxPoint::get(-1, 5);
  EXPECT_FALSE(map->tileAtPointAllowsCollisions(outside));
  outside->put();
  group->members.clear();
}

TEST_F(Tilemap, RayEntryAndExit) {
  auto map = gridMap("0,0\n0,0");  // 0..20 square
  PxPoint inside = PxPoint::get(5, 5), left = PxPoint::get(-10, 5), right = PxPoint::get(40, 5),
          above = PxPoint::get(-10, -10), aboveRight = PxPoint::get(40, -10);
  PxPoint entry = map->calcRayEntry(inside, right);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->x, 5);  // starts inside: the start
  PxPoint through = map->calcRayEntry(left, right);
  ASSERT_TRUE(through);
  EXPECT_NEAR(through->x, 0, 1e-9);
  EXPECT_FALSE(map->calcRayEntry(above, aboveRight));  // wholly above
  PxPoint exit = map->calcRayExit(left, right), reverse = map->calcRayEntry(right, left);
  ASSERT_TRUE(exit && reverse);
  EXPECT_EQ(exit->x, reverse->x);
  EXPECT_EQ(exit->y, reverse->y);
  auto bounds = map->getBounds();
  EXPECT_EQ(bounds->width, 20);
  bounds->put();
  for (PxPoint q : {inside, left, right, above, aboveRight, entry, through, exit, reverse}) q->put();
}

TEST_F(Tilemap, TheBaseClassAsksForEveryHook) {
  auto base = rt::make<PxBaseTilemap>();
  EXPECT_EQ(base->pixieType, PxType::TILEMAP);
  EXPECT_TRUE(base->immovable);
  EXPECT_FALSE(base->moves);
  const auto message = [](auto&& f) {
    try {
      f();
    } catch (const rt::Exception& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_EQ(message([&] { base->loadMapFromCSV("1,2", rt::Value()); }), "cacheGraphics must be implemented");
  EXPECT_EQ(numbers(base->_data), (std::vector<int32_t>{1, 2}));  // the data steps ran first
  EXPECT_EQ(message([&] { base->setTileByIndex(0, 3); }), "setDirty must be implemented");
  EXPECT_EQ(message([&] { base->rayStep(nullptr, nullptr); }), "rayStep must be implemented?");
  auto o = rt::make<PxObject>();
  EXPECT_EQ(message([&] { base->overlaps(o.get()); }), "overlapsWithCallback must be implemented");
  auto mode = rt::reflect::getProperty(rt::Value(base), "auto");
  ASSERT_TRUE(mode.asObject());
  EXPECT_EQ(static_cast<rt::EnumValue*>(mode.asObject())->ctorName(), "OFF");
}
