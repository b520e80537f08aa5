// Drawing, gradients and pixel-perfect collision on real sprites, rasterised
// by the renderer in a hidden window; the drawn frame is read back from the
// stage and checked. Skips itself without a display.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "../sprite/SpriteTestSupport.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "pixie/util/PxBitmapDataPool.h"
#include "pixie/util/PxCollision.h"
#include "pixie/util/PxGradient.h"
#include "pixie/util/PxSpriteUtil.h"
#include "prism/display/Bitmap.h"

using namespace pixie;

namespace {

rt::Ref<rt::Array> colors(std::initializer_list<uint32_t> list) {
  auto a = rt::make<rt::Array>();
  for (uint32_t c : list) a->push(rt::Value(int32_t(c)));
  return a;
}
int brightness(uint32_t c) { return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF); }
// A 1-pixel line along a whole coordinate lies on the boundary between two
// pixel rows (or columns); the renderer lights exactly one of them.
template <class At>
bool oneRowLit(At at, int x, int y, int minBrightness) {
  const bool before = brightness(at(x, y - 1)) >= minBrightness, on = brightness(at(x, y)) >= minBrightness;
  return before != on && brightness(at(x, y - 2)) < minBrightness && brightness(at(x, y + 1)) < minBrightness;
}
bool near(uint32_t got, uint32_t want, int tol = 6) {
  for (int sh = 0; sh <= 24; sh += 8)
    if (std::abs(int((got >> sh) & 0xFF) - int((want >> sh) & 0xFF)) > tol) return false;
  return true;
}

// The sprite tests' window fixture, with an empty bitmap pool.
class DrawingTest : public pxtest::SpriteWindowTest {
 protected:
  void SetUp() override {
    pxtest::SpriteWindowTest::SetUp();
    PxBitmapDataPool::clear();
  }
  void TearDown() override {
    PxBitmapDataPool::clear();
    pxtest::SpriteWindowTest::TearDown();
  }
  static rt::Ref<PxSprite> canvas(int w, int h, uint32_t argb, double x = 0, double y = 0) {
    auto s = rt::make<PxSprite>(x, y);
    s->makeGraphic(w, h, int32_t(argb), true);
    return s;
  }
};

TEST_F(DrawingTest, ShapesLinesCurvesAndGradientsReachTheScreen) {
  auto s = canvas(W, H, 0xFF000000u);
  PxSpriteUtil::drawRect(s.get(), 10, 10, 60, 40);                           // white, no outline
  PxSpriteUtil::drawCircle(s.get(), 120, 40, 30, int32_t(0xFFFF0000u));      // red disc
  PxSpriteUtil::drawLine(s.get(), 10, 80, 150, 80);                          // white hairline-ish line
  auto thick = rt::make<rt::Record>();
  thick->set("thickness", rt::Value(4));
  thick->set("color", rt::Value(int32_t(0xFF00FF00u)));
  PxSpriteUtil::drawCurve(s.get(), 10, 140, 80, 90, 150, 140, 0, thick);     // green arch
  PxSpriteUtil::drawTriangle(s.get(), 170, 10, 60, int32_t(0xFF0000FFu));    // blue triangle
  PxSpriteUtil::drawEllipse(s.get(), 240, 10, 70, 40, int32_t(0xFFFFFF00u)); // yellow ellipse
  PxSpriteUtil::drawRoundRect(s.get(), 170, 90, 60, 40, 16, 16, int32_t(0xFFFF00FFu));  // magenta, rounded
  auto outline = rt::make<rt::Record>();
  outline->set("thickness", rt::Value(2));
  outline->set("color", rt::Value(int32_t(0xFFFFFFFFu)));
  auto quad = rt::make<rt::Array>();
  for (auto [x, y] : {std::pair{250.0, 90.0}, {300.0, 100.0}, {290.0, 150.0}, {240.0, 150.0}, {250.0, 90.0}})
    quad->push(rt::Value(PxPoint::get(x, y).ref()));
  PxSpriteUtil::drawPolygon(s.get(), quad, int32_t(0xFF00FFFFu), outline);  // cyan, outlined
  PxGradient::overlayGradientOnBitmapData(s->get_pixels(), 140, 60, colors({0xFF000000u, 0xFFFFFFFFu}), 170, 170, 1, 0);
  PxGradient::overlayGradientOnPxSprite(s, 140, 70, colors({0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}), 10, 160);

  auto bmp = rt::make<prism::Bitmap>(s->get_pixels());
  prism::Lib::current()->addChild(bmp);
  auto img = stage->capture();
  ASSERT_TRUE(img);
  if (const char* out = std::getenv("PX_DRAWING_PNG")) img->savePNG(out);
  auto at = [&](int x, int y) { return img->pixels[size_t(y) * size_t(img->width) + size_t(x)] & 0xFFFFFFu; };
  EXPECT_TRUE(near(at(40, 30), 0xFFFFFF));   // rectangle
  EXPECT_TRUE(near(at(5, 5), 0x000000));
  EXPECT_TRUE(near(at(120, 40), 0xFF0000));  // disc centre
  EXPECT_TRUE(near(at(120, 75), 0x000000));  // outside the disc
  EXPECT_TRUE(oneRowLit(at, 80, 80, 300));   // the line, 1 pixel wide
  EXPECT_TRUE(near(at(80, 115), 0x00FF00, 40));  // top of the arch
  EXPECT_TRUE(near(at(200, 60), 0x0000FF));  // inside the triangle
  EXPECT_TRUE(near(at(172, 12), 0x000000));  // corner outside it
  EXPECT_TRUE(near(at(275, 30), 0xFFFF00));  // ellipse
  EXPECT_TRUE(near(at(200, 110), 0xFF00FF));  // round rectangle
  EXPECT_TRUE(near(at(171, 91), 0x000000));   // its rounded corner
  EXPECT_TRUE(near(at(270, 125), 0x00FFFF));  // polygon
  bool edge = false;  // its white outline crosses y 125 at x 295
  for (int x = 293; x <= 297; ++x) edge = edge || ((at(x, 125) >> 16) & 0xFF) > 200;
  EXPECT_TRUE(edge);
  EXPECT_TRUE(near(at(302, 125), 0x000000));
  // Vertical gradient red, green, blue.
  auto dominant = [](uint32_t c, int shift) {
    const int v = int((c >> shift) & 0xFF);
    for (int sh : {0, 8, 16})
      if (sh != shift && int((c >> sh) & 0xFF) >= v) return false;
    return v > 150;
  };
  EXPECT_TRUE(dominant(at(80, 161), 16));
  EXPECT_TRUE(dominant(at(80, 195), 8));
  EXPECT_TRUE(dominant(at(80, 228), 0));
  // Gradient from left (black) to right (white).
  const int g0 = brightness(at(172, 200)), g1 = brightness(at(240, 200)), g2 = brightness(at(306, 200));
  EXPECT_LT(g0, 60);
  EXPECT_GT(g2, 700);
  EXPECT_LT(g0, g1);
  EXPECT_LT(g1, g2);
}

TEST_F(DrawingTest, LineStyleDefaultsAreWrittenIntoTheRecord) {
  auto s = canvas(40, 40, 0xFF808080u);
  auto px0 = [&](int x, int y) { return s->get_pixels()->getPixel32(x, y); };
  auto style = rt::make<rt::Record>();
  PxSpriteUtil::drawRect(s.get(), 5, 5, 30, 30, 0, style);  // outline only, black on grey
  EXPECT_TRUE(oneRowLit([&](int x, int y) { return ~px0(y, x); }, 20, 5, 600));  // left edge, black
  EXPECT_TRUE(near(px0(20, 20), 0xFF808080u));                                     // no fill
  EXPECT_EQ(style->get("thickness").toInt(), 1);
  EXPECT_FALSE(style->get("pixelHinting").toBool());
  EXPECT_EQ(style->get("miterLimit").toInt(), 3);
  EXPECT_FALSE(style->has("color"));
  PxSpriteUtil::drawLine(s.get(), 0, 20, 40, 20, style);
  EXPECT_EQ(uint32_t(style->get("color").toInt()), 0xFFFFFFFFu);
  EXPECT_TRUE(oneRowLit(px0, 20, 20, 700));  // white now

  auto pts = rt::make<rt::Array>();
  for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}}) pts->push(rt::Value(PxPoint::get(x, y).ref()));
  auto firstBefore = pts->items[0];
  PxSpriteUtil::drawPolygon(s.get(), pts);
  ASSERT_EQ(pts->size(), 3u);
  EXPECT_EQ(pts->items[0].asObject(), firstBefore.asObject());

  auto c = canvas(100, 60, 0xFF000000u);
  PxSpriteUtil::drawCircle(c.get());  // centre of the frame, radius half the smaller side
  auto px = c->get_pixels();
  EXPECT_TRUE(near(px->getPixel32(50, 30), 0xFFFFFFFFu));
  EXPECT_TRUE(near(px->getPixel32(50, 2), 0xFFFFFFFFu));
  EXPECT_TRUE(near(px->getPixel32(10, 30), 0xFF000000u));

  PxSpriteUtil::fill(c.get(), int32_t(0xFF123456u));
  EXPECT_EQ(px->getPixel32(99, 59), 0xFF123456u);
}

TEST_F(DrawingTest, GradientBitmaps) {
  auto desc = PxGradient::createGradientMatrix(10, 10, colors({0x80FF0000u, 0, 0, 0}));
  auto ratio = desc->get("ratio").asObject()->as<rt::Array>();
  ASSERT_EQ(ratio->size(), 4u);
  EXPECT_EQ(ratio->items[1].toInt(), 85);
  EXPECT_EQ(ratio->items[3].toInt(), 255);
  EXPECT_NEAR(desc->get("alpha").asObject()->as<rt::Array>()->items[0].toFloat(), 128.0 / 255, 1e-9);
  auto five = PxGradient::createGradientMatrix(10, 10, colors({0, 0, 0, 0, 0}));
  EXPECT_EQ(five->get("ratio").asObject()->as<rt::Array>()->items[3].toInt(), 189);
  EXPECT_EQ(PxGradient::createGradientMatrix(10, 10, colors({0, 0, 0}))->get("ratio").asObject()->as<rt::Array>()->items[1].toInt(), 127);

  EXPECT_EQ(PxGradient::createGradientBitmapData(0, 5, colors({0xFF000000u, 0xFFFFFFFFu}))->get_width(), 1);
  auto rows = PxGradient::createGradientArray(4, 4, colors({0xFF000000u, 0xFFFFFFFFu}));
  ASSERT_EQ(rows->size(), 4u);
  for (size_t i = 1; i < 4; ++i)
    EXPECT_LT(brightness(uint32_t(rows->items[i - 1].toInt())), brightness(uint32_t(rows->items[i].toInt()))) << i;

  // Chunks of 4 rows over a height of 10: two bands, rows 8 and 9 the last colour.
  auto banded = PxGradient::createGradientBitmapData(2, 10, colors({0xFFFF0000u, 0xFF0000FFu}), 4);
  for (int y = 1; y < 4; ++y) EXPECT_EQ(banded->getPixel32(0, y), banded->getPixel32(0, 0)) << y;
  for (int y = 5; y < 8; ++y) EXPECT_EQ(banded->getPixel32(0, y), banded->getPixel32(0, 4)) << y;
  EXPECT_NE(banded->getPixel32(0, 0), banded->getPixel32(0, 4));
  EXPECT_EQ(banded->getPixel32(1, 8), 0xFF0000FFu);
  EXPECT_EQ(banded->getPixel32(1, 9), 0xFF0000FFu);

  auto across = PxGradient::createGradientBitmapData(8, 3, colors({0xFF000000u, 0xFFFFFFFFu}), 1, 0);
  EXPECT_EQ(across->getPixel32(5, 0), across->getPixel32(5, 2));
  EXPECT_LT(brightness(across->getPixel32(0, 1)), brightness(across->getPixel32(7, 1)));

  auto dest = rt::make<prism::BitmapData>(6, 6, true, 0xFF336699u);
  PxGradient::overlayGradientOnBitmapData(dest, 50, 50, colors({0x00FFFFFFu, 0x00000000u}));
  for (int y = 0; y < 6; ++y) EXPECT_EQ(dest->getPixel32(3, y), 0xFF336699u) << y;

  auto sprite = PxGradient::createGradientPxSprite(16, 8, colors({0xFF000000u, 0xFFFFFFFFu}));
  EXPECT_EQ(sprite->get_pixels()->get_width(), 16);
  sprite->destroy();
}

TEST_F(DrawingTest, PixelPerfectCollisionOnRealBitmaps) {
  // Opaque squares whose boxes share exactly one pixel.
  auto a = canvas(10, 10, 0xFFFFFFFFu, 0, 0), b = canvas(10, 10, 0xFFFFFFFFu, 9, 9);
  EXPECT_TRUE(PxCollision::pixelPerfectCheck(a.get(), b.get(), 1));
  EXPECT_TRUE(PxCollision::pixelPerfectCheck(a.get(), b.get(), 0));
  EXPECT_FALSE(PxCollision::pixelPerfectCheck(a.get(), b.get(), 256));
  b->x = 9.5;
  b->y = 0;  // half a pixel of overlap
  EXPECT_FALSE(PxCollision::pixelPerfectCheck(a.get(), b.get()));

  // Opaque only where the other is transparent.
  auto left = canvas(10, 10, 0x00000000u, 0, 0), right = canvas(10, 10, 0x00000000u, 0, 0);
  prism::Rectangle lh(0, 0, 5, 10), rh(5, 0, 5, 10);
  left->get_pixels()->fillRect(&lh, 0xFFFFFFFFu);
  right->get_pixels()->fillRect(&rh, 0xFFFFFFFFu);
  left->dirty = right->dirty = true;
  EXPECT_FALSE(PxCollision::pixelPerfectCheck(left.get(), right.get()));
  right->x = -1;  // now one opaque column overlaps
  EXPECT_TRUE(PxCollision::pixelPerfectCheck(left.get(), right.get()));

  // A rotated sprite goes through a pooled scratch bitmap, which is back afterwards.
  auto spin = canvas(10, 10, 0xFFFFFFFFu, 3, 3);
  spin->set_angle(45);
  const int32_t before = PxBitmapDataPool::length;
  EXPECT_TRUE(PxCollision::pixelPerfectCheck(spin.get(), a.get()));
  EXPECT_EQ(PxBitmapDataPool::length, before + 2);

  auto half = canvas(10, 10, 0xFFFFFFFFu, 50, 50);
  half->set_alpha(0.5);
  EXPECT_TRUE(PxCollision::pixelPerfectPointCheck(55, 55, half.get(), 127));
  EXPECT_FALSE(PxCollision::pixelPerfectPointCheck(55, 55, half.get(), 128));
}

TEST_F(DrawingTest, PixelPerfectCheckOfSpritesScaledPastAnyBitmapEnds) {
  // Their overlap passed what an int holds and its scan of trillions of
  // pixels, all past the bytes read, never ended. No bitmap holds such a
  // sprite: its scratch bitmap is empty, and the scan ends with the bytes.
  auto a = canvas(10, 10, 0xFFFFFFFFu), b = canvas(10, 10, 0xFFFFFFFFu);
  for (auto* s : {a.get(), b.get()}) s->scale->set(1e9, 1e9);
  EXPECT_FALSE(PxCollision::pixelPerfectCheck(a.get(), b.get(), 1));
  EXPECT_TRUE(PxCollision::pixelPerfectCheck(a.get(), b.get(), 0));  // any overlap meets a tolerance of 0
  a->x = std::nan("");
  EXPECT_FALSE(PxCollision::pixelPerfectCheck(a.get(), b.get(), 0));
}

}  // namespace

TEST(RectEntry, SegmentsAgainstARectangle) {
  struct Case { double sx, sy, ex, ey; bool hit; double x, y; } cases[] = {
      {-5, 5, 15, 5, true, 0, 5},  {15, 5, -5, 5, true, 10, 5},  {5, -10, 5, 20, true, 5, 0},
      {5, 20, 5, -10, true, 5, 10}, {-5, -5, 15, 15, true, 0, 0}, {2, 3, 40, 40, true, 2, 3},
      {-5, 1, -1, 8, false, 0, 0},
  };
  for (auto& k : cases) {
    auto r = PxRect::get(0, 0, 10, 10);
    PxPoint got = PxCollision::calcRectEntry(r.get(), PxPoint::get(k.sx, k.sy), PxPoint::get(k.ex, k.ey));
    ASSERT_EQ(bool(got), k.hit) << k.sx << "," << k.sy;
    if (!k.hit) continue;
    EXPECT_DOUBLE_EQ(got->x, k.x) << k.sx << "," << k.sy;
    EXPECT_DOUBLE_EQ(got->y, k.y) << k.sx << "," << k.sy;
  }
  auto r = PxRect::get(0, 0, 10, 10);
  auto result = PxPoint::get();
  PxPoint exit = PxCollision::calcRectExit(r.get(), PxPoint::get(5, 5), PxPoint::get(15, 5), result);
  EXPECT_EQ(exit, result);
  EXPECT_DOUBLE_EQ(result->x, 10);
  EXPECT_DOUBLE_EQ(result->y, 5);
}

TEST_F(DrawingTest, WithoutInterpolationARampMixesLinearLight) {
  // Black to white across 64 columns: mixed as colour values the middle is
  // about 128; mixed as light it is the sRGB code of half the light (188).
  auto srgb = [](double l) { return l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055; };
  const int w = 64;
  auto light = PxGradient::createGradientBitmapData(w, 2, colors({0xFF000000u, 0xFFFFFFFFu}), 1, 0, false);
  auto plain = PxGradient::createGradientBitmapData(w, 2, colors({0xFF000000u, 0xFFFFFFFFu}), 1, 0, true);
  for (int x = 6; x < w; x += 3) {
    const double t = (x + 0.5) / w;
    const uint32_t l = light->getPixel32(x, 1), p = plain->getPixel32(x, 1);
    EXPECT_NEAR(int(l & 0xFF), srgb(t) * 255, 3) << x;
    EXPECT_NEAR(int(p & 0xFF), t * 255, 3) << x;
    EXPECT_EQ(l >> 24, 0xFFu) << x;
  }
  // A ramp between two colours mixes each channel's light.
  auto rg = PxGradient::createGradientBitmapData(w, 1, colors({0xFFFF0000u, 0xFF00FF00u}), 1, 0, false);
  const uint32_t mid = rg->getPixel32(w / 2, 0);
  EXPECT_NEAR(int((mid >> 16) & 0xFF), srgb(1 - (w / 2 + 0.5) / w) * 255, 3);
  EXPECT_NEAR(int((mid >> 8) & 0xFF), srgb((w / 2 + 0.5) / w) * 255, 3);
}

TEST_F(DrawingTest, TheLineStyleRecordReachesTheRenderer) {
  // A 10-pixel line whose ends stop at the given points or go past them by
  // half its width, and a hinted 1-pixel line on a row boundary, in the record
  // fields scripts set.
  struct Case {
    const char* caps;
    bool pastTheEnd;
  } cases[] = {{"none", false}, {"square", true}, {"round", true}, {"unknown", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caps);
    auto s = canvas(60, 40, 0xFF000000u);
    auto style = rt::make<rt::Record>();
    style->set("thickness", rt::Value(10));
    style->set("capsStyle", rt::Value(std::string(c.caps)));
    PxSpriteUtil::drawLine(s.get(), 20, 20, 40, 20, style);
    auto px = s->get_pixels();
    EXPECT_TRUE(near(px->getPixel32(30, 20), 0xFFFFFFFFu));
    EXPECT_EQ(near(px->getPixel32(17, 20), 0xFFFFFFFFu), c.pastTheEnd);
    EXPECT_EQ(near(px->getPixel32(42, 20), 0xFFFFFFFFu), c.pastTheEnd);
  }
  auto s = canvas(60, 40, 0xFF000000u);
  auto style = rt::make<rt::Record>();
  style->set("pixelHinting", rt::Value(true));
  PxSpriteUtil::drawLine(s.get(), 5, 10, 55, 10, style);
  auto px = s->get_pixels();
  EXPECT_TRUE(near(px->getPixel32(30, 10), 0xFFFFFFFFu));
  EXPECT_TRUE(near(px->getPixel32(30, 9), 0xFF000000u));
  EXPECT_TRUE(near(px->getPixel32(30, 11), 0xFF000000u));
  // Joints: a mitered corner is square, a beveled one cut.
  for (const char* joints : {"miter", "bevel"}) {
    auto j = canvas(60, 60, 0xFF000000u);
    auto st = rt::make<rt::Record>();
    st->set("thickness", rt::Value(10));
    st->set("jointStyle", rt::Value(std::string(joints)));
    st->set("color", rt::Value(int32_t(0xFFFFFFFFu)));
    PxSpriteUtil::drawRect(j.get(), 20, 20, 20, 20, 0, st);
    EXPECT_EQ(near(j->get_pixels()->getPixel32(16, 16), 0xFFFFFFFFu), std::string(joints) == "miter") << joints;
  }
}
