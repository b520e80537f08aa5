// CPU side of bitmap data: no display needed.
#include <gtest/gtest.h>

#include "keel/Image.h"
#include "prism/display/BitmapData.h"
#include "prism/filters/ColorMatrixFilter.h"

using prism::BitmapData;
using prism::Point;
using prism::Rectangle;

TEST(BitmapData, CreateFillPixelsAndBounds) {
  auto b = rt::make<BitmapData>(4, 3, true, 0x80FF0000);
  EXPECT_EQ(b->get_width(), 4);
  EXPECT_EQ(b->getPixel32(3, 2), 0x80FF0000u);
  EXPECT_EQ(b->getPixel(3, 2), 0xFF0000u);
  EXPECT_EQ(b->getPixel32(4, 0), 0u);  // outside reads 0
  EXPECT_EQ(b->getPixel32(-1, 0), 0u);
  b->setPixel32(9, 9, 0xFFFFFFFF);     // outside writes nothing
  b->setPixel(1, 1, 0x00FF00);         // keeps the alpha
  EXPECT_EQ(b->getPixel32(1, 1), 0x8000FF00u);
  Rectangle r(-2, -2, 4, 4);           // clipped to the bitmap
  b->fillRect(&r, 0xFF0000FF);
  EXPECT_EQ(b->getPixel32(1, 1), 0xFF0000FFu);
  EXPECT_EQ(b->getPixel32(2, 2), 0x80FF0000u);
  // An opaque bitmap forces alpha to 255.
  auto o = rt::make<BitmapData>(2, 2, false, 0x00123456);
  EXPECT_EQ(o->getPixel32(0, 0), 0xFF123456u);
  o->setPixel32(1, 1, 0x00ABCDEF);
  EXPECT_EQ(o->getPixel32(1, 1), 0xFFABCDEFu);
  // Sizes are clamped; a disposed bitmap reads as empty.
  EXPECT_EQ(rt::make<BitmapData>(-5, 99999)->get_height(), 16384);
  b->dispose();
  EXPECT_EQ(b->get_width(), 0);
  EXPECT_EQ(b->getPixel32(0, 0), 0u);
  b->fillRect(nullptr, 0xFFFFFFFF);
  EXPECT_FALSE(b->get_readable());
}

TEST(BitmapData, CopyPixelsClipsAndMergesAlpha) {
  auto src = rt::make<BitmapData>(4, 4, true, 0x80FF0000);
  auto dst = rt::make<BitmapData>(4, 4, true, 0xFF0000FF);
  Rectangle sr(0, 0, 4, 4);
  Point dp(2, 2);
  dst->copyPixels(src.get(), &sr, &dp);
  EXPECT_EQ(dst->getPixel32(2, 2), 0x80FF0000u);  // replaced
  EXPECT_EQ(dst->getPixel32(1, 1), 0xFF0000FFu);
  Point neg(-3, -3);
  dst->copyPixels(src.get(), &sr, &neg, nullptr, nullptr, true);
  uint32_t merged = dst->getPixel32(0, 0);  // half red over blue
  EXPECT_EQ(merged >> 24, 0xFFu);
  EXPECT_NEAR(int((merged >> 16) & 0xFF), 128, 2);
  EXPECT_NEAR(int(merged & 0xFF), 127, 2);
  EXPECT_EQ(dst->getPixel32(1, 1), 0xFF0000FFu);  // only (0,0) was reached
  // Copying onto itself overlapping reads the pixels as they were.
  auto self = rt::make<BitmapData>(3, 1, true, 0);
  self->setPixel32(0, 0, 1);
  self->setPixel32(1, 0, 2);
  Rectangle two(0, 0, 2, 1);
  Point one(1, 0);
  self->copyPixels(self.get(), &two, &one);
  EXPECT_EQ(self->getPixel32(1, 0), 1u);
  EXPECT_EQ(self->getPixel32(2, 0), 2u);
  // Broken arguments do nothing.
  dst->copyPixels(nullptr, &sr, &dp);
}

TEST(BitmapData, DrawThroughMatrixAndColorTransform) {
  auto src = rt::make<BitmapData>(2, 2, true, 0xFFFF0000);
  auto dst = rt::make<BitmapData>(8, 8, true, 0);
  prism::Matrix m(2, 0, 0, 2, 3, 1);  // scaled twice, moved
  prism::ColorTransform ct(0, 1, 1, 1, 0, 0, 255, 0);
  dst->draw(src, &m, &ct);
  EXPECT_EQ(dst->getPixel32(3, 1), 0xFF0000FFu);
  EXPECT_EQ(dst->getPixel32(6, 4), 0xFF0000FFu);
  EXPECT_EQ(dst->getPixel32(7, 5), 0u);
  EXPECT_EQ(dst->getPixel32(2, 1), 0u);
  Rectangle clip(0, 0, 4, 8);
  auto dst2 = rt::make<BitmapData>(8, 8, true, 0);
  dst2->draw(src, &m, nullptr, prism::BlendMode::NORMAL, &clip);
  EXPECT_EQ(dst2->getPixel32(3, 2), 0xFFFF0000u);
  EXPECT_EQ(dst2->getPixel32(4, 2), 0u);
  // Additive blending adds the channels.
  auto add = rt::make<BitmapData>(2, 2, true, 0xFF00FF00);
  add->draw(src, nullptr, nullptr, prism::BlendMode::ADD);
  EXPECT_EQ(add->getPixel32(0, 0), 0xFFFFFF00u);
}

TEST(BitmapData, RegionTransformsAndVectors) {
  auto b = rt::make<BitmapData>(3, 2, true, 0xFF102030);
  Rectangle left(0, 0, 1, 2);
  prism::ColorTransform ct(2, 1, 1, 0.5, 0, 10, 0, 0);
  b->colorTransform(&left, &ct);
  EXPECT_EQ(b->getPixel32(0, 1), 0x7F202A30u);
  EXPECT_EQ(b->getPixel32(1, 1), 0xFF102030u);
  auto v = b->getVector(nullptr);
  ASSERT_EQ(v->data.size(), 6u);
  EXPECT_EQ(uint32_t(v->data[1]), 0xFF102030u);
  v->data[1] = int32_t(0xFFFFFFFFu);
  b->setVector(nullptr, v.get());
  EXPECT_EQ(b->getPixel32(1, 0), 0xFFFFFFFFu);
  auto bytes = b->getPixels(&left);
  ASSERT_EQ(bytes->data.size(), 8u);
  EXPECT_EQ(bytes->data[0], 0x7F);
  auto c = b->clone();
  b->setPixel32(2, 1, 0);
  EXPECT_EQ(c->getPixel32(2, 1), 0xFF102030u);
  c->scroll(1, 0);
  EXPECT_EQ(c->getPixel32(1, 0), 0x7F202A30u);
  // The colour matrix's CPU form, used where no GPU is at hand.
  prism::ColorMatrixFilter f({0.5, 0, 0, 0, 10, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0});
  EXPECT_EQ(f.apply(0xFF804020), 0xFF4A4020u);
}

// A region's colour transform gives each pixel what the transform makes of
// it alone, for every value of every channel, in transparent and opaque
// bitmaps.
TEST(BitmapData, ColourTransformsOfRegionsMatchTheTransformPixelByPixel) {
  const prism::ColorTransform cts[] = {
      {2, 1, 1, 0.5, 0, 10, 0, 0},              // scaled up and clamped, alpha halved
      {0.3, 0.7, 1.5, 1, -40, 25.5, -300, 60},  // fractions, offsets either way, all clamped somewhere
      {1, 1, 1, 1, 0, 0, 0, -255},              // alpha taken away
      {-1, 0, 1, 2, 255, 0, 0, -128},           // an inverting channel
  };
  for (bool transparent : {true, false})
    for (const prism::ColorTransform& ct : cts) {
      auto b = rt::make<BitmapData>(256, 3, transparent, 0);
      for (int x = 0; x < 256; ++x) {
        const uint32_t v = uint32_t(x);
        b->setPixel32(x, 0, v << 24 | v << 16 | (255 - v) << 8 | (v * 7 & 0xFF));
        b->setPixel32(x, 1, (255 - v) << 24 | (v * 13 & 0xFF) << 16 | v << 8 | (255 - v));
        b->setPixel32(x, 2, 0xFF000000u | v << 16 | v << 8 | v);
      }
      auto before = b->clone();
      Rectangle part(1, 0, 255, 2);  // the first column and the last row left alone
      b->colorTransform(&part, &ct);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 256; ++x) {
          const uint32_t p = before->getPixel32(x, y);
          uint32_t want = x >= 1 && y < 2 ? ct.apply(p) : p;
          if (!transparent) want |= 0xFF000000u;
          ASSERT_EQ(b->getPixel32(x, y), want) << x << "," << y << " " << ct.toString() << " " << transparent;
        }
    }
}

TEST(BitmapData, PngBytesRoundTripAndBrokenData) {
  auto img = rt::make<keel::Image>(3, 2);
  img->pixels = {0xFF0000FF, 0x80FF0000, 0x00000000, 0xFF00FF00, 0xFFFFFFFF, 0x40102030};
  auto png = img->encodePNG();
  ASSERT_FALSE(png.empty());
  auto bytes = rt::make<rt::Bytes>(png);
  auto b = BitmapData::fromBytes(bytes.get());
  ASSERT_TRUE(b);
  EXPECT_EQ(b->get_width(), 3);
  EXPECT_EQ(b->getPixel32(0, 0), 0xFF0000FFu);
  EXPECT_EQ(b->getPixel32(1, 0), 0x80FF0000u);
  EXPECT_EQ(b->getPixel32(2, 1), 0x40102030u);
  auto broken = rt::make<rt::Bytes>(std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2));
  EXPECT_FALSE(BitmapData::fromBytes(broken.get()));
  EXPECT_FALSE(BitmapData::fromBytes(rt::make<rt::Bytes>(std::vector<uint8_t>{1, 2, 3}).get()));
  EXPECT_FALSE(BitmapData::fromBytes(nullptr));
}

// An image handed over gives its pixels to the bitmap when nothing else
// holds it; an image held elsewhere keeps them, and an opaque bitmap's alpha
// is set either way.
TEST(BitmapData, AnImageHandedOverGivesItsPixelsOnlyWhenNoOneElseHoldsIt) {
  auto image = [] {
    auto i = rt::make<keel::Image>();
    i->width = 2;
    i->height = 1;
    i->pixels = {0x80FF0000u, 0x0000FF00u};
    return i;
  };
  auto alone = image();
  const uint32_t* storage = alone->pixels.data();
  auto taken = BitmapData::fromImage(std::move(alone));
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->pixels().data(), storage);
  EXPECT_EQ(taken->getPixel32(1, 0), 0x0000FF00u);

  auto shared = image();
  rt::Ref<keel::Image> other = shared;
  auto copied = BitmapData::fromImage(std::move(shared), false);
  ASSERT_TRUE(copied);
  EXPECT_EQ(other->pixels, (std::vector<uint32_t>{0x80FF0000u, 0x0000FF00u}));
  EXPECT_EQ(copied->getPixel32(1, 0), 0xFF00FF00u);
  EXPECT_FALSE(BitmapData::fromImage(rt::Ref<keel::Image>()));
}
