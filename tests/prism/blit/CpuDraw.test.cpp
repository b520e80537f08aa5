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
