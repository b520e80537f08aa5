// Display objects drawn into bitmaps with no GL context at all (the blit
// renderer's case): coverage by pixel centres, shared triangle edges drawn
// once, textured triangles and quads of a bitmap fill recorded without a GL
// program, and the clip rectangle.
#include <gtest/gtest.h>

#include <cmath>

#include "prism/display/BitmapData.h"
#include "prism/display/Context3D.h"
#include "prism/display/Shape.h"
#include "prism/display/Vector.h"

namespace {

uint32_t px(prism::BitmapData& b, int x, int y) { return b.getPixel32(x, y); }

rt::Ref<prism::BitmapData> numbered(int w, int h) {
  auto b = rt::make<prism::BitmapData>(w, h, true, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b->setPixel32(x, y, 0xFF000000u | uint32_t(x * 16) << 16 | uint32_t(y * 16) << 8 | 0x55);
  return b;
}

class CpuDraw : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(prism::Context3D::current(), nullptr) << "this program draws without GL"; }
};

}  // namespace

TEST_F(CpuDraw, FillsCoverThePixelsWhoseCentresTheyHoldAndSharedEdgesOnce) {
  auto s = rt::make<prism::Shape>();
  s->graphics().beginFill(0xFF0000, 1);
  s->graphics().drawRect(10.3, 4.6, 10, 5);  // centres 10.5 .. 19.5 across, 5.5 .. 9.5 down
  // A square of two half-transparent triangles: their shared diagonal must
  // not be drawn twice (it would show as a darker line).
  s->graphics().beginFill(0x0000FF, 0.5);
  auto v = rt::make<prism::FloatVector>(std::vector<double>{30, 0, 46, 0, 30, 16, 46, 16});
  auto i = rt::make<prism::IntVector>(std::vector<int32_t>{0, 1, 2, 1, 3, 2});
  s->graphics().drawTriangles(v.get(), i.get());
  auto b = rt::make<prism::BitmapData>(50, 20, true, 0);
  b->draw(s);
  struct Case {
    int x, y;
    uint32_t want;
  } cases[] = {{10, 5, 0xFFFF0000}, {19, 9, 0xFFFF0000}, {9, 5, 0},  {20, 5, 0},
               {10, 4, 0},          {10, 10, 0},         {31, 1, 0x800000FF}, {38, 8, 0x800000FF},
               {37, 8, 0x800000FF}, {45, 15, 0x800000FF}, {46, 8, 0}, {29, 8, 0}};
  for (const Case& c : cases) EXPECT_EQ(px(*b, c.x, c.y), c.want) << c.x << "," << c.y;
  for (int y = 0; y < 16; ++y)
    for (int x = 30; x < 46; ++x) ASSERT_EQ(px(*b, x, y), 0x800000FFu) << x << "," << y;
}

TEST_F(CpuDraw, BitmapFilledTrianglesAndQuadsMapTheirPicture) {
  auto pic = numbered(8, 6);
  for (bool quads : {false, true}) {
    auto s = rt::make<prism::Shape>();
    s->graphics().beginBitmapFill(pic, nullptr, false, false);
    if (quads) {
      auto rects = rt::make<prism::FloatVector>(std::vector<double>{0, 0, 8, 6, 2, 1, 3, 2});
      auto where = rt::make<prism::FloatVector>(std::vector<double>{4, 3, 20, 10});
      s->graphics().drawQuads(rects.get(), nullptr, where.get());
    } else {
      auto v = rt::make<prism::FloatVector>(std::vector<double>{4, 3, 12, 3, 4, 9, 12, 9});
      auto uv = rt::make<prism::FloatVector>(std::vector<double>{0, 0, 1, 0, 0, 1, 1, 1});
      auto i = rt::make<prism::IntVector>(std::vector<int32_t>{0, 1, 2, 1, 3, 2});
      s->graphics().drawTriangles(v.get(), i.get(), uv.get());
    }
    {
      prism::Rectangle r;
      ASSERT_TRUE(s->graphics().bounds(r)) << quads;
      EXPECT_EQ(r.x, 4) << quads;
    }
    auto b = rt::make<prism::BitmapData>(30, 20, true, 0);
    b->draw(s);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) ASSERT_EQ(px(*b, 4 + x, 3 + y), px(*pic, x, y)) << quads << " " << x << "," << y;
    EXPECT_EQ(px(*b, 3, 3), 0u);
    EXPECT_EQ(px(*b, 12, 3), 0u);
    if (quads) {  // the second quad: the picture's 3 × 2 part from (2, 1) at (20, 10)
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(px(*b, 20 + x, 10 + y), px(*pic, 2 + x, 1 + y)) << x << "," << y;
    }
  }
}

TEST_F(CpuDraw, TheClipRectangleAndTheMatrixApply) {
  auto s = rt::make<prism::Shape>();
  s->graphics().beginFill(0x00FF00, 1);
  s->graphics().drawRect(0, 0, 10, 10);
  auto b = rt::make<prism::BitmapData>(40, 40, false, 0xFF000000);
  prism::Matrix m(2, 0, 0, 2, 5, 5);  // covers 5 .. 25
  prism::Rectangle clip(0, 0, 15, 40);
  b->draw(s, &m, nullptr, std::nullopt, &clip);
  EXPECT_EQ(px(*b, 5, 5), 0xFF00FF00u);
  EXPECT_EQ(px(*b, 14, 24), 0xFF00FF00u);
  EXPECT_EQ(px(*b, 15, 10), 0xFF000000u) << "outside the clip";
  EXPECT_EQ(px(*b, 4, 10), 0xFF000000u);
  EXPECT_EQ(px(*b, 10, 25), 0xFF000000u);
}

TEST_F(CpuDraw, FarOffAndNotANumberCornersAndTexturePointsAreHarmless) {
  const double nan = std::nan(""), huge = 1e300;
  auto pic = numbered(4, 4);
  struct Case {
    std::vector<double> corners, uv;
  } cases[] = {
      {{nan, 0, 10, 0, 0, 10}, {0, 0, 1, 0, 0, 1}},
      {{-huge, -huge, huge, 0, 0, huge}, {0, 0, 1, 0, 0, 1}},
      {{0, 0, 20, 0, 0, 20}, {nan, 0, 1, nan, 0, 1}},
      {{0, 0, 20, 0, 0, 20}, {-huge, 0, huge, 0, 0, huge}},
      {{0, 0, 20, 0, 0, 20}, {0, 0, 1e7, 0, 0, 1e7}},
  };
  for (bool smooth : {false, true})
    for (const Case& c : cases) {
      auto s = rt::make<prism::Shape>();
      s->graphics().beginBitmapFill(pic, nullptr, false, smooth);
      auto v = rt::make<prism::FloatVector>(c.corners);
      auto uv = rt::make<prism::FloatVector>(c.uv);
      s->graphics().drawTriangles(v.get(), nullptr, uv.get());
      auto b = rt::make<prism::BitmapData>(24, 24, true, 0);
      b->draw(s);  // draws some texel of the picture, or nothing, and returns
      for (uint32_t p : b->pixels()) ASSERT_TRUE(p == 0 || p >> 24 == 0xFF) << std::hex << p;
    }
}

// A bitmap drawn whole (stepped in fixed point, with its rows copied or laid
// four pixels at a time) against the same picture as a repeated bitmap fill
// of its outline (each pixel sampled on its own at its coordinates). The
// maps halve, double or quarter texels, so both walk the same coordinates,
// and the picture's last row and column repeat its first, so that wrapping
// past an edge reads what clamping reads: the two must agree on every pixel,
// edges and clipped parts included.
TEST_F(CpuDraw, AWholeBitmapDrawsAsItsRepeatedFillDoes) {
  const int w = 7, h = 5;
  auto pic = rt::make<prism::BitmapData>(w, h, true, 0);
  const uint32_t alphas[] = {0xFF, 0, 0x80, 0xFF, 0x25, 0xFF, 0xDA};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int sx = x == w - 1 ? 0 : x, sy = y == h - 1 ? 0 : y;
      const uint32_t a = y == 1 ? 0xFF : alphas[(sx + 2 * sy) % 7];  // an opaque row beside clear and partial texels
      pic->setPixel32(x, y, a << 24 | uint32_t(sx * 37) << 16 | uint32_t(sy * 61) << 8 | uint32_t((sx ^ sy) * 29));
    }
  struct Place {
    double a, b, c, d, tx, ty;
  } places[] = {
      {1, 0, 0, 1, 3, 2},            // whole pixels: rows copied
      {1, 0, 0, 1, -2, -1},          // whole pixels, cut by the top-left edge
      {4, 0, 0, 4, 1.125, 0.375},    // magnified: every filtering weight
      {2, 0, 0, 0.5, 8.5, 14.25},    // stretched one way, shrunk the other: weights of a half
      {0.5, 0, 0, 0.5, 5.0625, 6},   // shrunk
      {-4, 0, 0, 4, 29.75, -3.5},    // flipped: texels walked backwards, cut above and on the right
      {0, 2, -4, 0, 25.5, 1.25},     // turned a quarter
      {0, -4, 2, 0, -2.375, 22.5},   // turned the other way, cut on the left
  };
  const prism::ColorTransform half(1, 1, 1, 0.5), tint(0.5, 1, 0.25, 1, 40, -20, 10, 0);
  const prism::ColorTransform* colours[] = {nullptr, &half, &tint};
  auto background = [](bool transparent) {
    auto b = rt::make<prism::BitmapData>(28, 20, transparent, 0);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 28; ++x) b->setPixel32(x, y, uint32_t((x * 9 + y * 40) & 0xFF) << 24 | 0x3366CC);
    return b;
  };
  for (const Place& at : places)
    for (bool smooth : {false, true})
      for (const prism::ColorTransform* ct : colours)
        for (bool transparent : {true, false}) {
          auto m = rt::make<prism::Matrix>(at.a, at.b, at.c, at.d, at.tx, at.ty);
          auto whole = background(transparent);
          whole->draw(pic, m.get(), ct, std::nullopt, nullptr, smooth);
          auto s = rt::make<prism::Shape>();
          s->graphics().beginBitmapFill(pic, m, true, smooth);
          prism::Graphics& g = s->graphics();
          g.moveTo(m->mapX(0, 0), m->mapY(0, 0));
          g.lineTo(m->mapX(w, 0), m->mapY(w, 0));
          g.lineTo(m->mapX(w, h), m->mapY(w, h));
          g.lineTo(m->mapX(0, h), m->mapY(0, h));
          g.endFill();
          auto filled = background(transparent);
          filled->draw(s, nullptr, ct, std::nullopt, nullptr, smooth);
          auto untouched = background(transparent);
          int drawn = 0;
          for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 28; ++x) {
              drawn += px(*whole, x, y) != px(*untouched, x, y);
              ASSERT_EQ(px(*whole, x, y), px(*filled, x, y))
                  << "at " << x << "," << y << " for " << at.a << " " << at.b << " " << at.c << " " << at.d << " "
                  << at.tx << " " << at.ty << (smooth ? " smooth" : "") << (ct ? " coloured" : "")
                  << (transparent ? "" : " opaque");
            }
          EXPECT_GT(drawn, 0) << at.a << " " << at.tx;
        }
}
