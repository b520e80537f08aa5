// Tile blocks: a transparent solid block from the constructor, random
// filling from a tile sheet (with growth to whole tiles and empty cells),
// single tiles, and the camera walls built of such blocks.
#include <gtest/gtest.h>

#include "../sprite/SpriteTestSupport.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxRandom.h"
#include "pixie/math/PxRect.h"
#include "pixie/tile/PxTileblock.h"
#include "pixie/util/PxCollision.h"
#include "prism/geom/Rectangle.h"
#include "tests/pixie/util/TestScriptAccount.h"

using namespace pixie;

namespace {

// A sheet of `count` square tiles of side 16 in a row, tile i filled with
// colour 0xFF000000 | (i + 1) so each stamped cell tells which tile it got.
rt::Ref<prism::BitmapData> sheet(int count) {
  auto b = rt::make<prism::BitmapData>(16 * count, 16, true, 0);
  for (int i = 0; i < count; ++i) {
    prism::Rectangle r(16 * i, 0, 16, 16);
    b->fillRect(&r, 0xFF000000u | uint32_t(i + 1));
  }
  return b;
}

using Tileblock = pxtest::SpriteWindowTest;

TEST_F(Tileblock, ConstructorMakesATransparentSolidBlock) {
  auto a = rt::make<PxTileblock>(5, 6, 20, 10), b = rt::make<PxTileblock>(0, 0, 20, 10);
  EXPECT_EQ(a->x, 5);
  EXPECT_EQ(a->get_width(), 20);
  EXPECT_FALSE(a->active);
  EXPECT_TRUE(a->immovable);
  EXPECT_FALSE(a->moves);
  EXPECT_EQ(a->get_pixels()->getPixel32(3, 3), 0u);
  EXPECT_NE(a->get_pixels(), b->get_pixels());  // each block owns its pixels
  EXPECT_EQ(a->loadTiles(rt::Value()), a.get());  // no sheet: unchanged
  EXPECT_FALSE(a->tileSprite);
  EXPECT_THROW(a->setTile(0, 0, 0), rt::Exception);  // no tiles loaded
  a->destroy();
  b->destroy();
}

TEST_F(Tileblock, FillsWholeTilesAtRandom) {
  PxG::random->set_initialSeed(42);
  auto grow = rt::make<PxTileblock>(0, 0, 40, 20);
  auto oldPixels = grow->get_pixels();
  grow->loadTiles(rt::Value(sheet(4)));  // tile size from the sheet's height: 16 × 16
  EXPECT_EQ(grow->get_width(), 48);
  EXPECT_EQ(grow->get_height(), 32);
  EXPECT_NE(grow->get_pixels(), oldPixels);
  ASSERT_TRUE(grow->tileSprite);
  EXPECT_EQ(grow->tileSprite->get_numFrames(), 4);
  // With no empties every cell gets one of the four tiles, whole.
  for (int cy = 0; cy < 2; ++cy)
    for (int cx = 0; cx < 3; ++cx) {
      const uint32_t c = grow->get_pixels()->getPixel32(cx * 16, cy * 16);
      EXPECT_GE(c & 0xFF, 1u);
      EXPECT_LE(c & 0xFF, 4u);
      EXPECT_EQ(grow->get_pixels()->getPixel32(cx * 16 + 15, cy * 16 + 15), c);
    }

  auto keep = rt::make<PxTileblock>(0, 0, 64, 64);
  auto kept = keep->get_pixels();
  keep->get_pixels()->setPixel32(0, 0, 0xFFFFFFFFu);
  keep->loadTiles(rt::Value(sheet(2)), 16, 16, 2);  // as many empties as tiles: about half the cells empty
  EXPECT_EQ(keep->get_pixels(), kept);
  int empty = 0;
  for (int cy = 0; cy < 4; ++cy)
    for (int cx = 0; cx < 4; ++cx) empty += kept->getPixel32(cx * 16, cy * 16) == 0 ? 1 : 0;
  EXPECT_GT(empty, 1);
  EXPECT_LT(empty, 15);

  keep->setTile(1, 2, 1);
  EXPECT_EQ(kept->getPixel32(16 + 3, 32 + 3), 0xFF000002u);

  // A tall sheet gives square tiles as wide as it is.
  auto tall = rt::make<prism::BitmapData>(16, 64, true, 0xFF00FF00u);
  auto t = rt::make<PxTileblock>(0, 0, 16, 16);
  t->loadTiles(rt::Value(tall));
  EXPECT_EQ(t->tileSprite->get_width(), 16);
  EXPECT_EQ(t->tileSprite->get_height(), 16);
  for (auto* b : {grow.get(), keep.get(), t.get()}) b->destroy();
  EXPECT_FALSE(grow->tileSprite);
}

TEST_F(Tileblock, AScriptsFillingStopsWhenItsTimeIsSpent) {
  // A large block of one-pixel tiles took seconds of stamps, past any time
  // a script may run and beyond its own check's reach.
  static int asks;
  asks = 0;
  pxtest::TestScriptAccount account;
  account.outOfTime = [] { return ++asks > 2; };  // spent once two rows are stamped
  auto block = rt::make<PxTileblock>(0, 0, 64, 64);
  {
    rt::ScriptAccount::Scope running(&account);
    try {
      block->loadTiles(rt::Value(sheet(2)), 16, 16);
      ADD_FAILURE() << "the filling ran on";
    } catch (const rt::Exception& e) {
      EXPECT_EQ(std::string(e.what()),
                "PxTileblock.loadFrames: the filling was stopped at row 2 of 4: the script ran out of time");
    }
  }
  EXPECT_NE(block->get_pixels()->getPixel32(3, 16 + 3), 0u);  // the rows stamped stay
  EXPECT_EQ(block->get_pixels()->getPixel32(3, 32 + 3), 0u);
  EXPECT_TRUE(block->dirty);
  // The program's own filling has no script's time to spend.
  block->loadTiles(rt::Value(sheet(2)), 16, 16);
  EXPECT_NE(block->get_pixels()->getPixel32(3, 48 + 3), 0u);
}

TEST(CameraWall, WallsAroundTheCamera) {
  struct Wall { double x, y, w, h; };
  auto check = [](const rt::Ref<PxTypedGroup>& g, std::initializer_list<Wall> want) {
    ASSERT_EQ(g->length, 4);
    size_t i = 0;
    for (const Wall& w : want) {
      auto* b = g->members[i++]->as<PxTileblock>();
      ASSERT_TRUE(b);
      EXPECT_EQ(b->x, w.x) << i;
      EXPECT_EQ(b->y, w.y) << i;
      EXPECT_EQ(b->get_width(), w.w) << i;
      EXPECT_EQ(b->get_height(), w.h) << i;
      EXPECT_TRUE(b->immovable);
    }
  };
  auto cam = rt::make<PxCamera>(0, 0, 1280, 720);
  check(PxCollision::createCameraWall(cam.get(), true, 20, true),
        {{-20, 0, 20, 720}, {1280, 0, 20, 720}, {-20, -20, 1320, 20}, {-20, 720, 1320, 20}});
  EXPECT_EQ(PxG::worldBounds->x, -20);
  EXPECT_EQ(PxG::worldBounds->y, -20);
  EXPECT_EQ(PxG::worldBounds->width, 1320);
  EXPECT_EQ(PxG::worldBounds->height, 760);
  check(PxCollision::createCameraWall(cam.get(), false, 20),
        {{0, 20, 20, 680}, {1260, 20, 20, 680}, {0, 0, 1280, 20}, {0, 700, 1280, 20}});

  auto small = rt::make<PxCamera>(100, 50, 640, 360);
  auto g = PxCollision::createCameraWall(small.get(), true, 10);
  EXPECT_EQ(g->members[3]->as<PxTileblock>()->x, 90);
  EXPECT_EQ(g->members[3]->as<PxTileblock>()->y, 410);
  PxG::worldBounds->set(-10, -10, 340, 260);
}

}  // namespace
