// Sprite loading, use counts, geometry, colour, flips, clipping, bounds and
// the placeholder for a missing or destroyed image; and the flicker effect.
#include "SpriteTestSupport.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/effects/PxFlicker.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "pixie/math/PxCallbackPoint.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "runtime/Reflect.h"

using namespace pixie;

namespace {

using SpriteBasics = pxtest::SpriteTest;

rt::Value bitmap(int w, int h) { return rt::Value(rt::make<prism::BitmapData>(w, h, true, 0xFFFFFFFF)); }

TEST_F(SpriteBasics, NewSpriteHasTheDocumentedDefaults) {
  auto s = rt::make<PxSprite>();
  EXPECT_EQ(s->frameWidth, 0);
  EXPECT_EQ(s->get_numFrames(), 0);
  EXPECT_EQ(s->alpha, 1);
  EXPECT_EQ(s->color, 0xFFFFFF);
  EXPECT_EQ(s->facing, 0x10);
  EXPECT_FALSE(s->useFramePixels);  // tile renderer
  EXPECT_FALSE(s->isSimpleRender(camera.get()));
  s->destroy();
}

TEST_F(SpriteBasics, LoadGraphicCutsFramesAndWarnsOnOversizedFrames) {
  auto s = rt::make<PxSprite>();
  s->loadGraphic(bitmap(100, 50));
  EXPECT_EQ(s->get_numFrames(), 1);
  EXPECT_EQ(s->get_width(), 100);
  EXPECT_EQ(s->origin->x, 50);
  EXPECT_EQ(s->origin->y, 25);
  s->loadGraphic(bitmap(256, 64), true);
  EXPECT_EQ(s->get_numFrames(), 4);
  EXPECT_EQ(s->frameWidth, 64);
  s->loadGraphic(bitmap(256, 64), true, 32);
  EXPECT_EQ(s->frameHeight, 32);
  s->loadGraphic(bitmap(256, 64), true, 300);
  EXPECT_TRUE(logged("frameWidth:300 is larger than the graphic's width:256"));
  auto before = s->graphic;
  s->loadGraphic(rt::Value(std::string("no/such/image.png")));
  EXPECT_EQ(s->graphic, before);  // unresolvable: unchanged
  s->destroy();
}

TEST_F(SpriteBasics, GraphicsAreSharedAndUseCountsFollowHolders) {
  auto a = solid(0, 0, 8, 8, 0xFF123456), b = solid(0, 0, 8, 8, 0xFF123456);
  EXPECT_EQ(a->graphic, b->graphic);
  EXPECT_EQ(a->graphic->useCount, 2);
  auto u = rt::make<PxSprite>();
  u->makeGraphic(8, 8, int32_t(0xFF123456), true);
  EXPECT_NE(u->graphic, a->graphic);
  rt::Ref<PxGraphic> g = a->graphic;
  a->set_frames(nullptr);
  EXPECT_FALSE(a->graphic);
  EXPECT_EQ(g->useCount, 1);
  b->destroy();
  EXPECT_EQ(g->useCount, 0);
  a->destroy();
  u->destroy();
}

TEST_F(SpriteBasics, HitboxOffsetsAndGraphicSize) {
  auto s = solid(0, 0, 100, 40, 0xFFFFFFFF);
  s->scale->set(2, 0.5);
  s->updateHitbox();
  EXPECT_EQ(s->get_width(), 200);
  EXPECT_EQ(s->get_height(), 20);
  EXPECT_EQ(s->offset->x, -50);
  EXPECT_EQ(s->offset->y, 10);
  s->scale->set(-1, 1);
  s->updateHitbox();
  EXPECT_EQ(s->get_width(), 100);
  auto t = solid(0, 0, 50, 200, 0xFFFFFFFF);
  t->setGraphicSize(0, 100);
  EXPECT_EQ(t->scale->x, 0.5);
  EXPECT_EQ(t->scale->y, 0.5);
  t->setGraphicSize(100, 0);
  EXPECT_EQ(t->scale->x, 2);
  EXPECT_EQ(t->scale->y, 2);
  auto c = solid(0, 0, 64, 64, 0xFFFFFFFF);
  c->set_width(32);
  c->set_height(48);
  c->centerOffsets(true);
  EXPECT_EQ(c->offset->x, 16);
  EXPECT_EQ(c->x, 16);
  EXPECT_EQ(c->y, 8);
  for (auto& p : {s, t, c}) p->destroy();
}

TEST_F(SpriteBasics, AlphaColourAndColourTransform) {
  auto s = solid(0, 0, 8, 8, 0xFFFFFFFF);
  EXPECT_EQ(s->set_alpha(1.5), 1);
  EXPECT_EQ(s->set_alpha(-0.2), 0);
  s->set_alpha(1);
  s->set_color(0xFF0000);
  EXPECT_TRUE(s->useColorTransform);
  EXPECT_EQ(s->colorTransform->greenMultiplier, 0);
  s->set_color(0xFFFFFF);
  EXPECT_FALSE(s->useColorTransform);
  s->set_color(int32_t(0xFFFFFFFF));  // alpha bits count as a tint
  EXPECT_TRUE(s->useColorTransform);
  s->setColorTransform(2, 0.5, 0, 0.5);
  EXPECT_EQ(s->color, 0xFF8000);
  EXPECT_EQ(s->alpha, 0.5);
  EXPECT_EQ(s->colorTransform->redMultiplier, 2);
  s->setColorTransform(1, 1, 1, 1, 20);
  EXPECT_TRUE(s->useColorTransform);
  s->setColorTransform(1, 1, 1, 1, 0, 0, 0, 30);
  EXPECT_FALSE(s->useColorTransform);
  s->destroy();
}

TEST_F(SpriteBasics, FacingFlipsAndClipRect) {
  auto s = solid(0, 0, 20, 20, 0xFFFFFFFF);
  s->setFacingFlip(0x0001, true, false);
  s->set_facing(0x0001);
  EXPECT_TRUE(s->flipX);
  s->set_facing(0x0100);  // no entry: flips stay
  EXPECT_TRUE(s->flipX);
  s->dirty = false;
  s->set_flipX(true);
  EXPECT_FALSE(s->dirty);
  s->_frame->flipX = true;  // a frame stored mirrored cancels the flip
  EXPECT_FALSE(s->checkFlipX());
  auto r = PxRect::get(0.4, 0.6, 10.5, 9.49);
  s->set_clipRect(r);
  EXPECT_EQ(s->clipRect.get(), r.get());
  EXPECT_EQ(r->x, 0);
  EXPECT_EQ(r->y, 1);
  EXPECT_EQ(r->width, 11);
  EXPECT_EQ(r->height, 9);
  EXPECT_EQ(s->_frame->frame->width, 11);
  s->destroy();
}

TEST_F(SpriteBasics, ScreenBoundsAndVisibilityEdges) {
  auto s = solid(100, 50, 64, 32, 0xFFFFFFFF);
  s->scale->set(2, 2);
  auto b = s->getScreenBounds(nullptr, camera.get());
  EXPECT_EQ(b->x, 68);
  EXPECT_EQ(b->y, 34);
  EXPECT_EQ(b->width, 128);
  EXPECT_EQ(b->height, 64);
  b->put();
  auto e = solid(-64, 10, 64, 10, 0xFFFFFFFF);
  EXPECT_FALSE(e->isOnScreen(camera.get()));  // right edge on the view's left edge
  e->set_x(-63);
  EXPECT_TRUE(e->isOnScreen(camera.get()));
  s->destroy();
  e->destroy();
}

// The sprite's working points can be replaced from outside (they are fields
// by name): a replacement is still set through its own setter by the update,
// the bounds and a new frame, and the sprite's own stores are then left alone.
TEST_F(SpriteBasics, ReplacedWorkingPointsAreSetThroughTheirSetters) {
  auto s = rt::make<PxSprite>(40, 30);
  s->loadGraphic(bitmap(64, 16), true, 16, 16);
  s->scale->set(2, 3);
  struct Seen {
    int calls = 0;
    double x = 0, y = 0;
  };
  Seen last, scaled, half;
  auto watch = [](Seen& seen) {
    return rt::make<PxCallbackPoint>([&seen](PxBasePoint* p) {
      ++seen.calls;
      seen.x = p->x;
      seen.y = p->y;
    });
  };
  s->last = PxPoint(watch(last));
  s->_scaledOrigin = PxPoint(watch(scaled));
  s->_halfSize = PxPoint(watch(half));
  s->set_x(50);
  s->update(1.0 / 60);
  EXPECT_GT(last.calls, 0);
  EXPECT_EQ(last.x, 50);
  EXPECT_EQ(last.y, 30);
  EXPECT_TRUE(s->isOnScreen(camera.get()));
  EXPECT_GT(scaled.calls, 0);
  EXPECT_EQ(scaled.x, 16);  // the origin (8, 8) scaled
  EXPECT_EQ(scaled.y, 24);
  s->animation->set_frameIndex(2);
  EXPECT_GT(half.calls, 0);
  EXPECT_EQ(half.x, 8);
  EXPECT_EQ(half.y, 8);
  EXPECT_EQ(s->_lastStore.x, 40);  // the stores no longer serve
  EXPECT_EQ(s->_scaledOriginStore.x, 0);
  s->destroy();
}

// A new frame is written onto the sprite's one frame copy, which must then
// read as that frame (rectangle, texture coordinates, offset, cached
// matrices) while its own rectangle stays the one it holds; a point put in
// the copy from outside still hears each new frame through its setter.
TEST_F(SpriteBasics, FrameCopyReadsAsEachNewFrameInPlace) {
  auto s = rt::make<PxSprite>();
  s->loadGraphic(bitmap(64, 32), true, 16, 16);
  ASSERT_EQ(s->get_numFrames(), 8);
  s->frames->frames[5]->offset->set(3, -2);
  s->frames->frames[5]->cacheFrameMatrix();
  const rt::Ref<PxFrame> copy = s->_frame;
  const rt::Ref<PxRect> held = copy->frame;
  for (int32_t index : {5, 6, 1, 0}) {
    s->animation->set_frameIndex(index);
    const PxFrame& from = *s->frames->frames[size_t(index)];
    ASSERT_EQ(s->_frame, copy) << index;
    EXPECT_EQ(s->_frame->frame, held) << index;
    EXPECT_NE(s->_frame->frame, from.frame);
    for (auto [got, want] : {std::pair{copy->frame.get(), from.frame.get()}, std::pair{copy->uv.get(), from.uv.get()}}) {
      EXPECT_EQ(got->x, want->x) << index;
      EXPECT_EQ(got->y, want->y) << index;
      EXPECT_EQ(got->width, want->width) << index;
      EXPECT_EQ(got->height, want->height) << index;
    }
    EXPECT_EQ(copy->offset->x, from.offset->x) << index;
    EXPECT_EQ(copy->tileMatrix, from.tileMatrix) << index;
    EXPECT_EQ(copy->blitMatrix, from.blitMatrix) << index;
  }
  EXPECT_EQ(s->frames->frames[5]->frame->x, 16);  // the source is left as it was
  int heard = 0;
  copy->offset = PxPoint(rt::make<PxCallbackPoint>([&heard](PxBasePoint*) { ++heard; }));
  s->animation->set_frameIndex(5);
  EXPECT_GT(heard, 0);
  EXPECT_EQ(copy->offset->x, 3);
  EXPECT_EQ(copy->tileMatrix[4], 3);
  s->destroy();
}

TEST_F(SpriteBasics, DrawMatrixFloorsOnlyWhenPixelPerfect) {
  auto s = solid(10.7, 0, 4, 4, 0xFFFFFFFF);
  s->draw();
  EXPECT_NEAR(s->_matrix->tx, 10.7, 1e-9);
  s->pixelPerfectRender = true;
  s->draw();
  EXPECT_EQ(s->_matrix->tx, 10);
  s->bakedRotationAngle = 10;
  s->set_angle(90);
  s->draw();
  EXPECT_EQ(s->_matrix->b, 0);  // a pre-rotated sprite gets no turn
  s->destroy();
}

TEST_F(SpriteBasics, MissingOrDestroyedImageShowsThePlaceholder) {
  auto s = rt::make<PxSprite>();
  s->draw();
  ASSERT_TRUE(s->graphic);
  EXPECT_EQ(s->graphic->key.value_or(""), PxSprite::PLACEHOLDER_KEY);
  // The engine's own logo, built in: nothing to warn about.
  EXPECT_EQ(s->get_width(), 100);
  EXPECT_EQ(s->get_height(), 100);
  EXPECT_FALSE(logged("is not among the program's assets"));
  auto t = solid(0, 0, 30, 20, 0xFF00FF00);
  t->set_width(7);
  t->graphic->destroy();
  t->draw();
  EXPECT_TRUE(logged("Cannot render a destroyed graphic, the placeholder image will be used instead"));
  EXPECT_EQ(t->graphic->key.value_or(""), PxSprite::PLACEHOLDER_KEY);
  EXPECT_EQ(t->get_width(), 7);
  s->destroy();
  t->destroy();
}

// Frames paint through the display layer, so pixel reads need a window.
using SpritePixels = pxtest::SpriteWindowTest;

TEST_F(SpritePixels, PixelReadsAndStamping) {
  auto s = solid(10, 10, 4, 4, 0xFF112233);
  auto p = PxPoint::get(10, 10);
  EXPECT_EQ(s->getPixelAt(p, camera.get()).value_or(0), int32_t(s->get_pixels()->getPixel32(0, 0)));
  p->set(14, 10);
  EXPECT_TRUE(s->getPixelAt(p, camera.get()).has_value());  // the far edge counts as inside
  p->set(15, 10);
  EXPECT_FALSE(s->getPixelAt(p, camera.get()).has_value());
  p->set(11, 11);
  s->set_alpha(0.5);
  EXPECT_FALSE(s->pixelsOverlapPoint(p, 0xFF, camera.get()));
  EXPECT_EQ(s->pixelsOverlapPoint(p, 0, camera.get()), s->getPixelAt(p, camera.get()).has_value());
  p->put();
  auto empty = rt::make<PxSprite>();
  EXPECT_THROW(empty->stamp(s.get()), rt::Exception);
  EXPECT_FALSE(s->replaceColor(int32_t(0xFF000001), 0));
  s->destroy();
  empty->destroy();
}

TEST_F(SpriteBasics, RotatedSheetsAreCachedAndShared) {
  auto img = rt::make<prism::BitmapData>(32, 20, true, 0xFFFFFFFF);
  auto a = rt::make<PxSprite>(), b = rt::make<PxSprite>();
  a->loadRotatedGraphic(rt::Value(img), 16, -1, false, false, std::string("arrow"));
  b->loadRotatedGraphic(rt::Value(img), 16, -1, false, false, std::string("arrow"));
  EXPECT_EQ(a->frameWidth, 32);
  EXPECT_EQ(a->get_numFrames(), 16);
  EXPECT_EQ(a->bakedRotationAngle, 22.5);
  EXPECT_EQ(a->graphic->key.value_or(""), "arrow:16:false");
  EXPECT_EQ(a->graphic, b->graphic);
  a->destroy();
  b->destroy();
}

TEST_F(SpriteBasics, FlickerTogglesThenEndsAsAsked) {
  if (!PxTimer::globalManager) PxTimer::globalManager = rt::make<PxTimerManager>();
  auto s = solid(0, 0, 4, 4, 0xFFFFFFFF);
  int done = 0;
  PxFlicker::flicker(s, 1, 0.04, true, true, [&](PxFlicker*) { ++done; });
  EXPECT_TRUE(PxFlicker::isFlickering(s.get()));
  int toggles = 0;
  bool was = s->visible;
  for (int i = 0; i < 120 && PxFlicker::isFlickering(s.get()); ++i) {
    PxTimer::globalManager->update(0.04 + 1e-9);
    if (s->visible != was) ++toggles;
    was = s->visible;
  }
  EXPECT_FALSE(PxFlicker::isFlickering(s.get()));
  EXPECT_TRUE(s->visible);
  EXPECT_EQ(done, 1);
  PxFlicker::flicker(s, 0, 0.1, false);  // until stopped
  PxTimer::globalManager->update(0.1001);
  EXPECT_FALSE(s->visible);
  PxFlicker::stopFlickering(s.get());
  EXPECT_TRUE(s->visible);
  EXPECT_FALSE(PxFlicker::isFlickering(s.get()));
  s->destroy();
}

TEST_F(SpriteBasics, AFlickersTimerServesOnlyTheRunItStarted) {
  if (!PxTimer::globalManager) PxTimer::globalManager = rt::make<PxTimerManager>();
  auto step = [](int n) {
    for (int i = 0; i < n; ++i) PxTimer::globalManager->update(0.04 + 1e-9);
  };
  auto s = solid(0, 0, 4, 4, 0xFFFFFFFF);
  int done = 0;
  auto count = [&](PxFlicker*) { ++done; };
  // Made, started and let go of by a script: its timer keeps it (it was
  // freed under the timer, whose next toggle read freed memory).
  {
    auto f = rt::make<PxFlicker>();
    f->start(s, 0.12, 0.04, false, count, nullptr);
  }
  step(4);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(s->visible);
  // Started again: the first run's timer no longer ends the second early.
  done = 0;
  auto again = rt::make<PxFlicker>();
  again->start(s, 0.08, 0.04, true, count, nullptr);
  again->start(s, 0.4, 0.04, true, count, nullptr);
  step(3);
  EXPECT_EQ(done, 0);
  step(8);
  EXPECT_EQ(done, 1);
  // Released while it runs, then handed out again by the pool: the old
  // timer no longer ends the new flicker.
  auto t = solid(0, 0, 4, 4, 0xFFFFFFFF);
  PxFlicker::flicker(s, 0.08, 0.04)->release();
  PxFlicker::flicker(t, 0.4, 0.04);
  step(3);
  EXPECT_TRUE(PxFlicker::isFlickering(t.get()));
  PxFlicker::stopFlickering(t.get());
  s->destroy();
  t->destroy();
}

// A sprite holds its points, matrix, colour transform and animation
// controller inside itself. What a script keeps of them stays valid after
// the sprite is gone (AddressSanitizer reports any access to freed memory),
// and the pool never hands them to anyone else.
TEST_F(SpriteBasics, ItsOwnPointsOutliveItWhileHeldAndNeverJoinThePool) {
  PxPoint velocity, scale;
  rt::Ref<PxAnimationController> anim;
  {
    auto s = rt::make<PxSprite>(3, 4);
    s->velocity->set(5, 6);
    velocity = s->velocity;
    scale = s->scale;
    anim = s->animation;
    // A script may point a handle at another point; the sprite's own stays put.
    rt::reflect::setProperty(rt::Value(s), "scale", rt::Value(PxPoint::get(2, 2).ref()));
    EXPECT_EQ(s->scale->x, 2);
  }
  EXPECT_EQ(velocity->x, 5);
  EXPECT_EQ(scale->x, 1);
  EXPECT_EQ(anim->frameIndex, -1);
  velocity->set(7, 8);
  EXPECT_EQ(velocity->y, 8);
  velocity = nullptr;
  scale = nullptr;
  anim = nullptr;

  auto s = rt::make<PxSprite>();
  PxBasePoint* own = s->velocity.ptr();
  s->destroy();
  EXPECT_FALSE(s->velocity);
  for (int i = 0; i < 4; ++i) EXPECT_NE(PxPoint::get().ptr(), own);
  // Set up again, it gets its own points back with their starting values.
  s->initVars();
  EXPECT_EQ(s->velocity.ptr(), own);
  EXPECT_EQ(s->maxVelocity->x, 10000);
  EXPECT_EQ(s->scale->x, 1);
  s->loadGraphic(bitmap(32, 16), true, 16, 16);
  EXPECT_EQ(s->animation->_sprite, s.get());  // the controller knows its sprite again
  // Unless something outside still holds one: that holder keeps its values.
  PxPoint held = s->last;
  held->set(9, 9);
  s->set_x(1);
  s->initVars();
  EXPECT_NE(s->last.ptr(), held.ptr());
  EXPECT_EQ(held->x, 9);
  EXPECT_EQ(s->last->x, 1);
}

}  // namespace
