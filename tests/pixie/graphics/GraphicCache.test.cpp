// Cached graphics: keys, sharing, unique copies, use counts and the rules by
// which a graphic leaves the cache (no texture kept past a state switch, none
// freed while in use).
#include "GraphicsTestSupport.h"

#include "keel/Resources.h"
#include "pixie/graphics/frames/PxFrameCollectionType.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "runtime/Reflect.h"

using pixie::PxGraphic;
using pixie::PxGraphicCache;
using pxtest::blank;

// These tests pin down when two requests share one cached graphic and when a graphic leaves the
// cache. Each test makes graphics through the from... functions, then looks at the key, at object
// identity, or at the destroyed flag after a use count or cache call. The cache is global, so the
// fixture's reset before and after each test keeps the keys and counts of one test out of the
// next. Use counts, persist and destroyOnNoUse together decide release, and the table test walks
// through their combinations.
class GraphicCache : public pxtest::GraphicsTest {};

namespace {
// A real 2 × 1 PNG registered as a built-in resource.
void addPngAsset(const std::string& id) {
  auto bmp = blank(2, 1, 0xFF00FF00);
  // Kept for the whole run, in case the resource table refers to the bytes.
  static std::vector<std::vector<uint8_t>> kept;
  // When kept grows, its inner vectors are moved and keep their buffers, so the pointers handed
  // out for earlier assets stay valid.
  kept.push_back(bmp->get_image()->encodePNG());
  keel::Resources::add(id, kept.back().data(), kept.back().size());
}
}  // namespace

TEST_F(GraphicCache, KeysAndSharing) {
  auto a = blank(4, 4), b = blank(4, 4);
  auto ga = PxGraphic::fromBitmapData(a);
  auto gb = PxGraphic::fromBitmapData(b);
  // Both bitmaps are 4 × 4 and equal in content, yet they must not share. The first takes the
  // plain key, and the second gets one that only begins with it.
  EXPECT_EQ(ga->key, "pixels");
  ASSERT_TRUE(gb->key);
  EXPECT_TRUE(gb->key->starts_with("pixels"));
  EXPECT_NE(ga, gb);
  EXPECT_EQ(PxGraphic::fromBitmapData(a), ga);  // the same bitmap again

  auto white = PxGraphic::fromRectangle(16, 16, 0xFFFFFFFF);
  // The colour enters the key as a signed 32-bit number, so 0xFFFFFFFF is written as -1.
  EXPECT_EQ(white->key, "16x16:-1");
  EXPECT_EQ(PxGraphic::fromRectangle(16, 16, 0xFFFFFFFF), white);
  EXPECT_EQ(white->bitmap->getPixel32(3, 3), 0xFFFFFFFFu);

  EXPECT_EQ(PxGraphic::fromGraphic(white), white);
  // The second argument asks for a unique graphic, which must own its bitmap. Otherwise drawing on
  // the copy would change the shared one.
  auto copy = PxGraphic::fromGraphic(white, true);
  EXPECT_NE(copy, white);
  EXPECT_NE(copy->bitmap, white->bitmap);
  EXPECT_TRUE(copy->unique);
  EXPECT_EQ(PxGraphicCache::get("16x16:-1"), white);  // the copy never replaces the source

  // The first unique request for a free key keeps the key.
  EXPECT_EQ(PxGraphic::fromBitmapData(blank(2, 2), true, std::string("free"))->key, "free");

  // Parts passed as null add nothing to the key, so only the frame size and the border appear
  // here.
  EXPECT_EQ(PxGraphicCache::getKeyWithSpacesAndBorders("img", rt::make<pixie::PxBasePoint>(32, 32).get(), nullptr,
                                                       rt::make<pixie::PxBasePoint>(1, 1).get()),
            "img_FrameSize:32_32_Border:1_1");
  // Fractions stay in the key, while whole numbers are written without a decimal point: 16.5 but
  // 8.
  auto region = rt::make<pixie::PxRect>(0, 0, 16.5, 8);
  EXPECT_EQ(PxGraphicCache::getKeyWithSpacesAndBorders("img", nullptr, nullptr, nullptr, region.get()),
            "img_Region:0_0_16.5_8");
}

TEST_F(GraphicCache, AssetsAndMissingAssets) {
  addPngAsset("test/graphics/dot.png");
  auto g = PxGraphic::fromAssetKey("test/graphics/dot.png");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->assetsKey, "test/graphics/dot.png");
  EXPECT_EQ(g->width, 2);
  EXPECT_EQ(PxGraphic::fromAssetKey("test/graphics/dot.png"), g);
  // The plain key is already held by g, so the unique graphic gets a longer key that starts with
  // the asset id.
  auto u = PxGraphic::fromAssetKey("test/graphics/dot.png", true);
  ASSERT_TRUE(u);
  EXPECT_NE(u, g);
  EXPECT_NE(u->bitmap, g->bitmap);
  ASSERT_TRUE(u->key);
  EXPECT_TRUE(u->key->starts_with("test/graphics/dot.png"));
  EXPECT_NE(*u->key, "test/graphics/dot.png");

  // A missing asset gives null and a log entry, and leaves no entry behind in the cache.
  EXPECT_FALSE(PxGraphic::fromAssetKey("test/graphics/none.png"));
  EXPECT_TRUE(logged("[ERROR] Could not find a BitmapData asset with ID 'test/graphics/none.png'."));
  EXPECT_FALSE(PxGraphicCache::checkCache("test/graphics/none.png"));

  // A reload takes a fresh bitmap from the source; without a source nothing changes.
  auto before = g->bitmap;
  g->onAssetsReload();
  EXPECT_NE(g->bitmap, before);
  auto plain = PxGraphic::fromBitmapData(blank(1, 1));
  // The flag is set by hand. With no source to reload from, undump can only clear it and must
  // leave the bitmap alone.
  plain->isDumped = true;
  auto bmp = plain->bitmap;
  plain->undump();
  EXPECT_EQ(plain->bitmap, bmp);
  EXPECT_FALSE(plain->isDumped);
}

TEST_F(GraphicCache, UseCountsReleaseAtTheRightTime) {
  // The last two fields are what is expected after the count reaches 0 and after the following
  // clearCache. Row one is freed at 0, row two waits for clearCache, and in row three persist
  // outweighs destroyOnNoUse and keeps the graphic through both.
  struct Case {
    bool destroyOnNoUse, persist;
    bool goneAtZero, goneAfterSwitch;
  } cases[] = {
      {true, false, true, true},
      {false, false, false, true},
      {true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.destroyOnNoUse << c.persist);
    auto g = PxGraphic::fromBitmapData(blank(2, 2));
    g->persist = c.persist;
    // This writes the field and not set_destroyOnNoUse. The count is still 0 here, so the setter
    // would free the graphic before the test has used it.
    g->destroyOnNoUse = c.destroyOnNoUse;
    g->incrementUseCount();
    g->incrementUseCount();
    // The count goes 2 to 1, so one user is left when clearCache runs.
    g->decrementUseCount();
    PxGraphicCache::clearCache();  // in use: never freed
    EXPECT_FALSE(g->get_isDestroyed());
    EXPECT_EQ(PxGraphicCache::get(*g->key), g);
    // The key is copied first because destroying the graphic clears its key, and the cache is
    // asked for it afterwards.
    std::string key = *g->key;
    g->decrementUseCount();
    EXPECT_EQ(g->get_isDestroyed(), c.goneAtZero);
    PxGraphicCache::clearCache();
    EXPECT_EQ(g->get_isDestroyed(), c.goneAfterSwitch);
    EXPECT_EQ(PxGraphicCache::checkCache(key), !c.goneAfterSwitch);
    // The persistent graphic of row three outlives clearCache, so only a full reset removes it.
    PxGraphicCache::reset();
  }
  // Asking for release on a graphic nobody uses frees it at once; below zero counts as unused.
  auto idle = PxGraphic::fromBitmapData(blank(2, 2));
  // The field write makes sure the flag is off, so the setter call that follows is what triggers
  // the release.
  idle->destroyOnNoUse = false;
  idle->set_destroyOnNoUse(true);
  EXPECT_TRUE(idle->get_isDestroyed());
  auto below = PxGraphic::fromBitmapData(blank(2, 2));
  below->destroyOnNoUse = false;
  // A count of -1 shows the two rules apart: removeIfNoUse leaves the graphic alone, while
  // clearCache frees it.
  below->useCount = -1;
  PxGraphicCache::removeIfNoUse(below);  // only exactly 0
  EXPECT_FALSE(below->get_isDestroyed());
  PxGraphicCache::clearCache();
  EXPECT_TRUE(below->get_isDestroyed());
}

TEST_F(GraphicCache, DestroyFreesPixelsAndDropsCollections) {
  auto g = PxGraphic::fromBitmapData(blank(8, 4));
  auto image = g->get_imageFrame();
  ASSERT_TRUE(image);
  EXPECT_EQ(g->get_imageFrame(), image);
  EXPECT_EQ(g->getFramesCollections(pixie::PxFrameCollectionType::IMAGE().get()).size(), 1u);
  // The list is taken by reference, and a second request must return the same object even while it
  // is empty. A fresh list per call would lose whatever is added to it.
  auto& tiles = g->getFramesCollections(pixie::PxFrameCollectionType::TILES().get());
  EXPECT_TRUE(tiles.empty());
  EXPECT_EQ(&g->getFramesCollections(pixie::PxFrameCollectionType::TILES().get()), &tiles);
  EXPECT_TRUE(g->get_isLoaded());

  PxGraphicCache::remove(g);
  EXPECT_TRUE(g->get_isDestroyed());
  EXPECT_FALSE(g->get_isLoaded());
  // The graphic still points to its bitmap after destruction, but the pixels are gone. Its width
  // also stays readable, while the key is cleared.
  EXPECT_TRUE(g->bitmap->disposed());
  EXPECT_FALSE(g->key);
  EXPECT_EQ(g->width, 8);
  EXPECT_FALSE(image->isDestroyed());  // collections are not destroyed with their graphic
  EXPECT_TRUE(g->getFramesCollections(pixie::PxFrameCollectionType::IMAGE().get()).empty());
  g->destroy();  // a second destroy does nothing more
  EXPECT_TRUE(g->get_isDestroyed());
  EXPECT_FALSE(g->getBitmapFromSystem());
}

TEST_F(GraphicCache, FromFrameAndEmptyFrame) {
  // The explicit key makes the key of the frame's graphic predictable: "sheet" plus ":dot".
  auto sheet = PxGraphic::fromBitmapData(blank(8, 8, 0xFF0000FF), false, std::string("sheet"));
  // The 2 × 2 region was trimmed from a 4 × 4 image. The frameX and frameY of -1 place it at (1,
  // 1), so pixel (0, 0) is transparent and (1, 1) is the first blue one.
  auto atlas = pixie::PxAtlasFrames::fromSparrow(
      sheet, "<a><SubTexture name='dot' x='2' y='2' width='2' height='2' frameX='-1' frameY='-1' frameWidth='4' "
             "frameHeight='4'/></a>");
  auto fromFrame = PxGraphic::fromFrame(atlas->getByName("dot"));
  EXPECT_EQ(fromFrame->key, "sheet:dot");
  EXPECT_EQ(fromFrame->width, 4);
  EXPECT_EQ(fromFrame->bitmap->getPixel32(0, 0), 0u);  // the trim restored as transparency
  EXPECT_EQ(fromFrame->bitmap->getPixel32(1, 1), 0xFF0000FFu);
  EXPECT_EQ(fromFrame->get_imageFrame()->get_frame()->name, "dot");
  EXPECT_EQ(PxGraphic::fromFrame(atlas->getByName("dot")), fromFrame);

  // An empty frame keeps the requested size as its source size, while its region has no width.
  auto empty = sheet->getEmptyFrame(pixie::PxPoint::weak(5, 6));
  EXPECT_EQ(empty->type, pixie::PxFrameKind::EMPTY);
  EXPECT_EQ(empty->sourceSize->x, 5);
  EXPECT_EQ(empty->frame->width, 0);
}

// Scripts reach the same rules by name: writing a property runs its setter.
TEST_F(GraphicCache, ByNameAccessRunsSetters) {
  auto g = PxGraphic::fromBitmapData(blank(3, 2));
  rt::Value v(g);
  EXPECT_EQ(rt::reflect::getProperty(v, "width").toInt(), 3);
  // With the count at 0, writing true must free the graphic at once. A plain field write by name
  // would leave it alive.
  rt::reflect::setProperty(v, "_useCount", rt::Value(0));
  rt::reflect::setProperty(v, "destroyOnNoUse", rt::Value(false));
  EXPECT_FALSE(g->get_isDestroyed());
  rt::reflect::setProperty(v, "destroyOnNoUse", rt::Value(true));
  EXPECT_TRUE(rt::reflect::getProperty(v, "isDestroyed").asBool());
  auto frames = pixie::PxAtlasFrames::fromSparrow(blank(8, 8), "<a><SubTexture name='n' x='0' y='0' width='2' height='2'/></a>");
  EXPECT_EQ(rt::reflect::getProperty(rt::Value(frames), "numFrames").toInt(), 1);
  // By name, the frame map arrives as a record whose fields are the frame names.
  rt::Value byName = rt::reflect::getProperty(rt::Value(frames), "framesHash");
  ASSERT_TRUE(byName.isRecord());
  EXPECT_TRUE(byName.asRecord()->has("n"));
}
