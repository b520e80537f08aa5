// Cameras: view margins, follow dead zones and lerp, scroll bounds, the
// three effects, and how the draw stack groups quads and triangles.
#include <vector>

#include "../sprite/SpriteTestSupport.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/PxStrip.h"
#include "pixie/graphics/tile/PxDrawQuadsItem.h"
#include "pixie/graphics/tile/PxDrawTrianglesItem.h"

using namespace pixie;

namespace {

using Cam = pxtest::SpriteTest;

TEST_F(Cam, MarginsFollowZoom) {
  auto c = rt::make<PxCamera>(0, 0, 1280, 720);
  c->set_zoom(2);
  EXPECT_EQ(c->viewMarginX, 320);
  EXPECT_EQ(c->get_viewHeight(), 360);
  c->scroll->set(100, 50);
  EXPECT_EQ(c->get_viewX(), 420);
  EXPECT_EQ(c->get_viewRight(), 1060);
  c->set_zoom(0.5);
  EXPECT_EQ(c->viewMarginX, -640);
  EXPECT_EQ(c->set_zoom(0), 1);
  c->set_zoom(1);
  auto p = PxPoint::get(0, 10);
  EXPECT_FALSE(c->containsPoint(p, 0, 0));
  EXPECT_TRUE(c->containsPoint(p, 1, 0));
  p->put();
  EXPECT_THROW(c->get_camera(), rt::Exception);
  c->destroy();
}

// Under the blit renderer the camera paints into its buffer, which its canvas
// sprite shows from the top-left corner; a resize gives both a new buffer and
// lets the old one's graphic go.
TEST_F(Cam, BlitBufferIsShownByTheScreenSpriteAndFollowsResizes) {
  PxG::renderTile = false;
  PxG::renderBlit = true;
  auto c = rt::make<PxCamera>(0, 0, 64, 32);
  ASSERT_TRUE(c->screen);
  EXPECT_EQ(c->screen->get_pixels(), c->buffer);
  EXPECT_EQ(c->screen->origin->x, 0);
  EXPECT_EQ(c->screen->origin->y, 0);
  rt::Ref<PxGraphic> first = c->screen->graphic;
  ASSERT_TRUE(first && first->key);
  const std::string firstKey = *first->key;
  c->set_width(100);
  c->checkResize();
  EXPECT_EQ(c->buffer->get_width(), 100);
  EXPECT_EQ(c->screen->get_pixels(), c->buffer);
  EXPECT_FALSE(PxGraphicCache::get(firstKey));
  c->destroy();
  PxG::renderBlit = false;
  PxG::renderTile = true;
}

TEST_F(Cam, FollowBuildsDeadZonesAndEasesByLerp) {
  struct Case {
    rt::Ref<rt::EnumValue> style;
    double x, y, w, h;
  };
  auto c = rt::make<PxCamera>(0, 0, 1280, 720);
  for (const Case& k : {Case{PxCameraFollowStyle::PLATFORMER(), 560, 180, 160, 240},
                        Case{PxCameraFollowStyle::TOPDOWN(), 480, 200, 320, 320},
                        Case{PxCameraFollowStyle::TOPDOWN_TIGHT(), 560, 280, 160, 160},
                        Case{PxCameraFollowStyle::SCREEN_BY_SCREEN(), 0, 0, 1280, 720}}) {
    c->follow(nullptr, k.style);
    ASSERT_TRUE(c->deadzone);
    EXPECT_EQ(c->deadzone->x, k.x);
    EXPECT_EQ(c->deadzone->y, k.y);
    EXPECT_EQ(c->deadzone->width, k.w);
    EXPECT_EQ(c->deadzone->height, k.h);
  }
  auto t = rt::make<PxObject>(1000, 1000, 100, 200);
  c->follow(t);
  EXPECT_EQ(c->deadzone->x, 590);
  EXPECT_EQ(c->deadzone->y, 210);
  c->update(1.0 / 60);
  EXPECT_EQ(c->scroll->x, 1000 - 590);  // default lerp snaps in one update
  c->follow(t, PxCameraFollowStyle::NO_DEAD_ZONE(), 0.04);
  c->scroll->set(0, 0);
  c->update(1.0 / 60);
  EXPECT_NEAR(c->scroll->x, (1050 - 640) * 0.04, 1e-9);
  EXPECT_EQ(c->set_followLerp(5), 1);
  c->destroy();
}

TEST_F(Cam, ScrollBoundsHoldTheVisibleArea) {
  auto c = rt::make<PxCamera>(0, 0, 1280, 720);
  c->set_zoom(2);
  c->setScrollBounds(0, 2000, std::nullopt, std::nullopt);
  c->scroll->x = -1000;
  c->updateScroll();
  EXPECT_EQ(c->scroll->x, -320);
  c->scroll->x = 5000;
  c->updateScroll();
  EXPECT_EQ(c->scroll->x, 1040);
  c->set_zoom(1);
  c->setScrollBounds(0, 500, std::nullopt, std::nullopt);
  EXPECT_EQ(c->scroll->x, -780);
  auto p = PxPoint::get(640, 360);
  c->focusOn(p);
  EXPECT_EQ(c->scroll->x, 0);
  p->put();
  c->destroy();
}

TEST_F(Cam, FlashFadeAndShakeRunAndEnd) {
  auto c = rt::make<PxCamera>(0, 0, 1280, 720);
  int flashed = 0, faded = 0, shaken = 0;
  c->flash(int32_t(0xFFFFFFFF), 1, [&] { ++flashed; });
  c->update(1.0 / 60);
  EXPECT_NEAR(c->_fxFlashAlpha, 1 - 1.0 / 60, 1e-9);
  for (int i = 0; i < 70; ++i) c->update(1.0 / 60);
  EXPECT_EQ(flashed, 1);
  c->fade(int32_t(0xFF000000), 1, false, [&] { ++faded; });
  c->fade(int32_t(0xFFFF0000), 1);  // ignored while running
  EXPECT_EQ(c->_fxFadeColor, int32_t(0xFF000000));
  for (int i = 0; i < 70; ++i) c->update(1.0 / 60);
  EXPECT_EQ(c->_fxFadeAlpha, 1);
  EXPECT_EQ(faded, 1);
  c->shake(0.05, 0, [&] { ++shaken; });
  c->update(1.0 / 60);
  EXPECT_EQ(shaken, 0);  // a zero duration never shakes
  const double rest = c->flashSprite->x;
  c->shake(0.05, 0.5, nullptr, true, 0x01);
  c->update(1.0 / 60);
  EXPECT_LE(std::abs(c->flashSprite->x - rest), 64);
  c->stopFX();
  EXPECT_EQ(c->flashSprite->x, rest);
  EXPECT_EQ(c->_fxFadeAlpha, 0);
  c->destroy();
}

TEST_F(Cam, DrawStackKeepsOrderAndRecyclesBatches) {
  auto a = solid(0, 0, 4, 4, 0xFFFF0000), b = solid(10, 0, 4, 4, 0xFF00FF00), a2 = solid(20, 0, 4, 4, 0xFFFF0000);
  auto count = [&] {
    int n = 0;
    for (auto* i = camera->_headOfDrawStack.get(); i; i = i->next.get()) ++n;
    return n;
  };
  drawFrame({camera.get()}, [&] {
    a->draw();
    b->draw();
    a2->draw();
  });
  EXPECT_EQ(count(), 3);  // A, B, A: the last quad does not go back to the first batch
  rt::Ref<PxDrawBaseItem> first = camera->_headOfDrawStack;
  drawFrame({camera.get()}, [&] {
    a->draw();
    a2->draw();
    b->draw();
  });
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(PxDrawBaseItem::drawCalls, 2);
  // Alpha-only transforms are neither coloured nor offset; blend modes split.
  a2->set_alpha(0.5);
  a2->set_blend(prism::BlendMode::NORMAL);
  drawFrame({camera.get()}, [&] {
    a->draw();
    a2->draw();
  });
  EXPECT_EQ(count(), 2);
  EXPECT_FALSE(camera->_headTiles->colored);
  // A frame that draws nothing renders nothing.
  drawFrame({camera.get()}, [] {});
  EXPECT_FALSE(camera->_headOfDrawStack);
  EXPECT_EQ(PxDrawBaseItem::drawCalls, 0);
  for (auto& s : {a, b, a2}) s->destroy();
}

// Batches made ahead wait in the shared storage, colour lists ready, and
// serve the next draws; a scene that asks again (every new song does) adds
// only what the storage lacks.
TEST_F(Cam, ReservedBatchesWaitInTheStorageAndServeTheNextDraws) {
  camera->clearDrawStack();
  auto stored = [] {
    int n = 0;
    for (auto* i = PxCamera::_storageTilesHead.get(); i; i = i->nextTyped.get()) ++n;
    return n;
  };
  const int before = stored();
  PxCamera::reserveQuadBatches(before + 3);
  ASSERT_EQ(stored(), before + 3);
  PxCamera::reserveQuadBatches(before + 3);
  PxCamera::reserveQuadBatches(1);
  EXPECT_EQ(stored(), before + 3);
  auto* top = static_cast<PxDrawQuadsItem*>(PxCamera::_storageTilesHead.get());
  ASSERT_TRUE(top->colorMultipliers && top->colorOffsets);
  auto tinted = solid(0, 0, 4, 4, 0xFFFFFFFF);
  tinted->set_color(0x8040C0);
  tinted->draw();
  EXPECT_EQ(camera->_headTiles.get(), top);
  EXPECT_EQ(stored(), before + 2);
  EXPECT_EQ(top->colorMultipliers->data.size(), 16u);
  camera->clearDrawStack();
  EXPECT_EQ(stored(), before + 3);
  tinted->destroy();
}

// A batch of more quads than its lists start with room for: every quad's
// rectangle, placement, alpha and colour stay where the quad put them as
// the lists grow, plain and tinted batches alike.
TEST_F(Cam, QuadBatchListsKeepEveryQuadAsTheyGrow) {
  constexpr int kQuads = 150;
  for (const int32_t tint : {0xFFFFFF, 0x8040C0}) {
    auto sheet = solid(0, 0, 4, 4, 0xFFFFFFFF);
    std::vector<rt::Ref<PxSprite>> sprites;
    for (int i = 0; i < kQuads; ++i) {
      auto s = rt::make<PxSprite>(i % 60 * 5, i / 60 * 5);
      s->loadGraphicFromSprite(sheet.get());
      s->set_alpha(0.5 + (i % 5) * 0.1);
      s->set_color(tint);
      sprites.push_back(s);
    }
    camera->clearDrawStack();
    for (auto& s : sprites) s->draw();
    const PxDrawQuadsItem* batch = camera->_headTiles.get();
    ASSERT_TRUE(batch);
    EXPECT_EQ(camera->_headOfDrawStack.get(), batch);  // one sheet, one batch
    const bool colored = tint != 0xFFFFFF;
    EXPECT_EQ(batch->colored, colored);
    ASSERT_EQ(batch->rects->data.size(), size_t(kQuads) * 4);
    ASSERT_EQ(batch->transforms->data.size(), size_t(kQuads) * 6);
    ASSERT_EQ(batch->alphas->data.size(), size_t(kQuads) * 4);
    if (colored) {
      ASSERT_EQ(batch->colorMultipliers->data.size(), size_t(kQuads) * 16);
      ASSERT_EQ(batch->colorOffsets->data.size(), size_t(kQuads) * 16);
    }
    for (int i = 0; i < kQuads; ++i) {
      SCOPED_TRACE(i);
      const double* r = batch->rects->data.data() + i * 4;
      EXPECT_EQ(std::vector<double>(r, r + 4), (std::vector<double>{0, 0, 4, 4}));
      const double* t = batch->transforms->data.data() + i * 6;
      EXPECT_EQ(std::vector<double>(t, t + 6), (std::vector<double>{1, 0, 0, 1, i % 60 * 5.0, i / 60 * 5.0}));
      const double alpha = 0.5 + (i % 5) * 0.1;
      for (int v = 0; v < 4; ++v) EXPECT_DOUBLE_EQ(batch->alphas->data[size_t(i * 4 + v)], alpha);
      if (colored) {
        const double* m = batch->colorMultipliers->data.data() + i * 16;
        for (int v = 0; v < 4; ++v)
          EXPECT_EQ(std::vector<double>(m + v * 4, m + v * 4 + 4),
                    (std::vector<double>{0x80 / 255.0, 0x40 / 255.0, 0xC0 / 255.0, 1.0}));
      }
    }
    camera->clearDrawStack();
    for (auto& s : sprites) s->destroy();
    sheet->destroy();
  }
}

TEST_F(Cam, TrianglesAreCulledPerCallAndIndicesRebased) {
  auto strip = rt::make<PxStrip>();
  strip->makeGraphic(8, 8, int32_t(0xFFFFFFFF));
  strip->vertices->data = {-30, 0, -10, 0, -10, 10};
  strip->indices->data = {0, 1, 2};
  strip->uvtData->data = {0, 0, 1, 0, 1, 1};
  drawFrame({camera.get()}, [&] { strip->draw(); });
  ASSERT_TRUE(camera->_headTriangles);
  EXPECT_EQ(camera->_headTriangles->get_numTriangles(), 0);  // wholly left of the camera
  strip->set_x(20);
  drawFrame({camera.get()}, [&] {
    strip->draw();
    strip->draw();
  });
  auto* t = camera->_headTriangles.get();
  EXPECT_EQ(t->get_numTriangles(), 2);
  EXPECT_EQ(t->indices->data[3], 3);
  EXPECT_EQ(t->alphas->data.size(), 6u);
  EXPECT_EQ(t->vertices->data[0], -10);  // moved by the strip's position
  strip->destroy();
  EXPECT_FALSE(strip->vertices);
}

}  // namespace
