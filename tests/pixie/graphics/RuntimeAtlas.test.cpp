// The runtime atlas: root sizes, first insertion, best-fit search, growth,
// turned images, refusals, batches, frame collections and the LibGDX export.
#include "GraphicsTestSupport.h"

#include "pixie/PxState.h"
#include "pixie/graphics/atlas/PxAtlas.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/graphics/frames/PxTileFrames.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"

using pixie::PxAtlas;
using pixie::PxNode;
using pixie::PxPoint;
using pxtest::blank;

// These tests pack blank bitmaps into atlases and check the resulting sizes, positions and frames
// by hand-computed numbers. An image takes its own size plus the border, so with the default
// border of 1 a 200 × 50 image occupies a 201 × 51 node, while its frame stays 200 × 50. The atlas
// starts at its minimum size and grows up to its maximum when an image finds no room. The fixture
// keeps each atlas it makes and destroys them all before the cache is reset.
class RuntimeAtlas : public pxtest::GraphicsTest {
 protected:
  // The list also numbers the names, so the first atlas of a test is "atlas0". The export tests
  // rely on that name.
  std::vector<rt::Ref<PxAtlas>> made;
  rt::Ref<PxAtlas> atlas(bool pot = false, int32_t border = 1, bool rotate = false, PxPoint mn = nullptr,
                         PxPoint mx = nullptr) {
    auto a = rt::make<PxAtlas>("atlas" + std::to_string(made.size()), pot, border, rotate, mn, mx);
    made.push_back(a);
    return a;
  }
  void TearDown() override {
    // A test may have ended an atlas already, as the state creation test does, so destroy must
    // bear a second call.
    for (auto& a : made) a->destroy();
    GraphicsTest::TearDown();
  }
};

TEST_F(RuntimeAtlas, SizesAndLimits) {
  auto a = atlas();
  EXPECT_EQ(a->get_width(), 128);
  EXPECT_EQ(a->get_height(), 128);
  EXPECT_FALSE(a->bitmapData);
  EXPECT_TRUE(a->nodes->empty());
  // The minimum height of 60 is rounded up to 64 because the atlas keeps to powers of two.
  EXPECT_EQ(atlas(true, 1, false, PxPoint::get(100, 60))->get_height(), 64);
  auto big = atlas(false, 1, false, PxPoint::get(2048, 2048), PxPoint::get(4096, 4096));
  EXPECT_EQ(big->minWidth, 128);
  EXPECT_EQ(big->maxWidth, 4096);
  // A maximum of 64 is not accepted, and the setter returns the 1024 that stays in force.
  EXPECT_EQ(a->set_maxWidth(64), 1024);
  // Zero and negative input give 1, an exact power stays as it is, and anything above goes to the
  // next: 65 gives 128 and 3.9 gives 4.
  for (auto [in, out] : std::vector<std::pair<double, int32_t>>{{0, 1}, {-5, 1}, {64, 64}, {65, 128}, {3.9, 4}})
    EXPECT_EQ(PxAtlas::getNextPowerOfTwo(in), out) << in;
}

TEST_F(RuntimeAtlas, FirstImageAndGrowth) {
  auto a = atlas();
  auto node = a->addNode(rt::Value(blank(200, 50)), std::string("wide"));
  ASSERT_TRUE(node);
  // The width grows to 200 + 1, while the height of 51 fits within the starting 128.
  EXPECT_EQ(a->get_width(), 201);
  EXPECT_EQ(a->get_height(), 128);
  EXPECT_EQ(node->get_x(), 0);
  EXPECT_EQ(node->get_width(), 201);
  EXPECT_EQ(node->get_height(), 51);
  auto frames = a->getAtlasFrames();
  EXPECT_EQ(frames->getByName("wide")->frame->width, 200);
  EXPECT_EQ(a->getAtlasFrames(), frames);
  EXPECT_EQ(frames->get_numFrames(), 1);
  // A known key returns its node without looking at the new 5 × 5 image.
  EXPECT_EQ(a->addNode(rt::Value(blank(5, 5)), std::string("wide")), node);  // the key is already packed

  auto pot = atlas(true);
  pot->addNode(rt::Value(blank(200, 50)), std::string("wide"));
  EXPECT_EQ(pot->get_width(), 256);
  EXPECT_EQ(pot->get_height(), 128);

  auto b = atlas();
  // With its border the image is exactly 128 × 128, so it fills the root and nothing is left to
  // split off.
  ASSERT_TRUE(b->addNode(rt::Value(blank(127, 127)), std::string("big")));
  EXPECT_FALSE(b->root->right);
  auto small = b->addNode(rt::Value(blank(63, 31)), std::string("small"));
  ASSERT_TRUE(small);
  // The small image needs 64 × 32. Growing right would give 192 × 128, growing down 128 × 160, and
  // the smaller atlas is expected.
  EXPECT_EQ(b->get_height(), 160);
  EXPECT_EQ(small->get_y(), 128);
  EXPECT_EQ(b->bitmapData->get_height(), 160);

  auto c = atlas(true);
  c->addNode(rt::Value(blank(127, 127)), std::string("big"));
  auto right = c->addNode(rt::Value(blank(63, 31)), std::string("small"));
  // With powers of two both directions double the atlas to the same area, and here it grows right.
  EXPECT_EQ(right->get_x(), 128);
  EXPECT_EQ(c->get_width(), 256);
  EXPECT_EQ(c->get_height(), 128);
}

TEST_F(RuntimeAtlas, RefusalsAndTurnedImages) {
  auto a = atlas(false, 1, false, PxPoint::get(128, 128), PxPoint::get(256, 256));
  EXPECT_FALSE(a->addNode(rt::Value(blank(300, 10)), std::string("huge")));
  // The image needs 301 pixels against a maximum of 256. The refusal must leave the root unsplit.
  EXPECT_FALSE(a->root->left);
  ASSERT_TRUE(a->addNode(rt::Value(blank(200, 200)), std::string("one")));
  // Two such images need 201 + 201 = 402 pixels in either direction, above the maximum of 256.
  EXPECT_FALSE(a->addNode(rt::Value(blank(200, 200)), std::string("two")));
  // A small one still grows the atlas within its maximum.
  ASSERT_TRUE(a->addNode(rt::Value(blank(10, 10)), std::string("tiny")));
  // The tiny image is put beside the first one: 201 + 11 = 212.
  EXPECT_EQ(a->get_width(), 212);
  EXPECT_FALSE(a->addNode(rt::Value(), std::nullopt));
  EXPECT_FALSE(a->addNode(rt::Value("no/such/image.png")));

  // Turned when the turned fit is strictly smaller: the 27-pixel strip beside the first image.
  auto r = atlas(false, 1, true);
  // The square takes 101 of the 128 pixels, which leaves a strip 27 wide. The bar needs 101 × 11
  // upright but only 11 × 101 when turned, so it fits there at x = 101.
  r->addNode(rt::Value(blank(100, 100)), std::string("square"));
  auto bar = r->addNode(rt::Value(blank(100, 10, 0xFF00FF00)), std::string("bar"));
  ASSERT_TRUE(bar);
  EXPECT_TRUE(bar->rotated);
  EXPECT_EQ(bar->get_x(), 101);
  auto f = r->getAtlasFrames()->getByName("bar");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->angle, -90);
  EXPECT_EQ(f->frame->width, 10);
  EXPECT_EQ(f->frame->height, 100);
  // The region holds the turned 10 × 100 pixels, while the source size keeps the upright 100 × 10
  // that paint restores.
  EXPECT_EQ(f->sourceSize->x, 100);
  EXPECT_EQ(f->sourceSize->y, 10);
  EXPECT_EQ(r->bitmapData->getPixel32(105, 50), 0xFF00FF00u);
  EXPECT_EQ(f->paint()->getPixel32(50, 5), 0xFF00FF00u);  // painted back upright
}

TEST_F(RuntimeAtlas, BatchesAndQueues) {
  auto a = atlas();
  std::vector<pixie::PxAtlas::QueueEntry> batch = {
      {blank(10, 40), "a"}, {blank(30, 10), "b"}, {blank(30, 20), "c"}};
  auto order = batch;
  // A negative result puts x first. Without turning, the wider image leads and height breaks ties:
  // 30 × 20, 30 × 10, 10 × 40.
  std::stable_sort(order.begin(), order.end(), [&](auto& x, auto& y) { return a->bitmapSorter(x, y) < 0; });
  EXPECT_EQ(order[0].keyStr, "c");
  EXPECT_EQ(order[1].keyStr, "b");
  EXPECT_EQ(order[2].keyStr, "a");
  auto r = atlas(false, 1, true);
  order = batch;
  // When turning is allowed the order follows the area instead: 600, 400, 300.
  std::stable_sort(order.begin(), order.end(), [&](auto& x, auto& y) { return r->bitmapSorter(x, y) < 0; });
  EXPECT_EQ(order[0].keyStr, "c");
  EXPECT_EQ(order[1].keyStr, "a");
  EXPECT_EQ(order[2].keyStr, "b");

  a->addToQueue(blank(8, 8), "q1")->addToQueue(blank(4, 4), "q2");
  // The queue's storage exists only between the first addToQueue and generateFromQueue.
  EXPECT_TRUE(a->_tempStorage);
  a->generateFromQueue();
  EXPECT_FALSE(a->_tempStorage);
  EXPECT_TRUE(a->hasNodeWithName("q1"));
  EXPECT_EQ(a->generateFromQueue(), a);
  // Two bitmaps with three names are refused as a whole, before any of them is packed.
  EXPECT_FALSE(a->addNodes({blank(2, 2), blank(2, 2)}, {"x", "y", "z"}));
  EXPECT_FALSE(a->hasNodeWithName("x"));
}

TEST_F(RuntimeAtlas, FramesOfNodesAndExport) {
  auto a = atlas();
  EXPECT_EQ(a->getLibGdxData(), "\natlas0\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n");
  auto node = a->addNode(rt::Value(blank(20, 10, 0xFFFF0000)), std::string("img"));
  // The exported size includes the border, so a 20 × 10 image is written as 21, 11 and reads back
  // 21 wide.
  EXPECT_EQ(a->getLibGdxData(),
            "\natlas0\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
            "img\n  rotate: false\n  xy: 0, 0\nsize: 21, 11\norig: 21, 11\n  offset: 0, 0\n  index: -1\n");
  auto image = node->getImageFrame();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->get_frame()->frame->width, 20);
  EXPECT_EQ(a->bitmapData->getPixel32(19, 9), 0xFFFF0000u);
  // Pixel (20, 10) lies in the border and stays transparent.
  EXPECT_EQ(a->bitmapData->getPixel32(20, 10), 0u);
  // The written text reads back into the same regions.
  auto back = pixie::PxAtlasFrames::fromLibGdx(blank(128, 128), a->getLibGdxData());
  EXPECT_EQ(back->getByName("img")->frame->width, 21);

  auto r = atlas(false, 1, true);
  r->addNode(rt::Value(blank(20, 10)), std::string("img"));
  EXPECT_NE(r->getLibGdxData().find("size: 11, 21"), std::string::npos);

  PxPoint tile = PxPoint::get(16, 16);
  auto tiles = a->addNodeWithSpacesAndBorders(rt::Value(blank(32, 16)), std::string("sheet"), tile, nullptr,
                                              PxPoint::get(2, 2));
  ASSERT_TRUE(tiles);
  // The call writes the bordered tile size back into the caller's point: 16 + 2 × 2 = 20.
  EXPECT_EQ(tile->x, 20);
  EXPECT_EQ(tiles->get_numFrames(), 2);
  PxPoint again = PxPoint::get(16, 16);
  EXPECT_TRUE(a->addNodeWithSpacesAndBorders(rt::Value(blank(32, 16)), std::string("sheet"), again, nullptr,
                                             PxPoint::get(2, 2)));
  // The sheet is already packed this time, so the point is left untouched.
  EXPECT_EQ(again->x, 16);

  a->clear();
  EXPECT_EQ(a->get_width(), 128);
  EXPECT_TRUE(a->nodes->empty());
  // Clearing also drops the atlas's graphic, which was cached under the atlas name.
  EXPECT_FALSE(pixie::PxGraphicCache::checkCache("atlas0"));
}

TEST_F(RuntimeAtlas, StateCreationEndsNonPersistentAtlases) {
  auto kept = atlas();
  kept->addNode(rt::Value(blank(4, 4)), std::string("k"));
  kept->set_persist(true);
  // Persist alone is not enough: the atlas survives a state creation only while its graphic is
  // also in use. Once the count is back at 0, the second dispatch ends it.
  kept->get_graphic()->incrementUseCount();
  auto dropped = atlas();
  pixie::PxG::signals->preStateCreate.dispatch(rt::make<pixie::PxState>());
  EXPECT_TRUE(kept->root);
  EXPECT_FALSE(dropped->root);
  EXPECT_FALSE(dropped->nodes);
  kept->get_graphic()->decrementUseCount();
  pixie::PxG::signals->preStateCreate.dispatch(rt::make<pixie::PxState>());
  EXPECT_FALSE(kept->root);
}
