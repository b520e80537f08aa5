// A sheet of text sprites in every border style and alignment, with format
// ranges, composed from their graphics, saved as PNG, read back and checked.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "keel/Image.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/text/PxText.h"
#include "prism/display/BitmapData.h"
#include "prism/geom/Matrix.h"

using namespace pixie;

namespace {

constexpr uint32_t kBackground = 0xFF202830;

// Whether any pixel of the box comes close to the colour.
bool hasColor(const keel::Image& img, int x0, int y0, int w, int h, uint32_t rgb) {
  auto near = [](uint32_t a, uint32_t b, int shift) {
    return std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) < 48;
  };
  for (int y = y0; y < y0 + h && y < img.height; ++y)
    for (int x = x0; x < x0 + w && x < img.width; ++x) {
      uint32_t p = img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
      if (near(p, rgb, 16) && near(p, rgb, 8) && near(p, rgb, 0)) return true;
    }
  return false;
}

// The leftmost column of the box whose pixel differs from the background.
int firstInk(const keel::Image& img, int x0, int y0, int w, int h) {
  for (int x = x0; x < x0 + w; ++x)
    for (int y = y0; y < y0 + h; ++y)
      if (img.pixels[size_t(y) * size_t(img.width) + size_t(x)] != kBackground) return x;
  return -1;
}

}  // namespace

TEST(TextSheet, EveryBorderStyleAndAlignmentWithRanges) {
  const int width = 640, rowHeight = 48;
  auto sheet = rt::make<prism::BitmapData>(width, rowHeight * 8, false, kBackground);
  auto red = rt::make<PxTextFormat>(0xFF3030, true);
  auto green = rt::make<PxTextFormat>(0x30FF30, std::nullopt, true, int32_t(0xFF004000));

  struct Row {
    PxTextBorderStyle style;
    uint32_t border;
    const char* align;
  } rows[] = {
      {PxTextBorderStyle::NONE, 0, "left"},
      {PxTextBorderStyle::SHADOW, 0xFF000000, "left"},
      {PxTextBorderStyle::OUTLINE, 0xFF2040FF, "left"},
      {PxTextBorderStyle::OUTLINE_FAST, 0xFFFFD000, "left"},
      {PxTextBorderStyle::SHADOW, 0x80000000, "left"},
      {PxTextBorderStyle::NONE, 0, "center"},
      {PxTextBorderStyle::OUTLINE, 0xFF2040FF, "right"},
      {PxTextBorderStyle::NONE, 0, "justify"},
  };
  int row = 0;
  for (const Row& r : rows) {
    auto t = rt::make<PxText>(0, 0, width, std::string(), 24);
    t->applyMarkup("Gloom *tale* of #the# night", {rt::make<PxTextFormatMarkerPair>(red, std::string("*")),
                                                     rt::make<PxTextFormatMarkerPair>(green, std::string("#"))});
    t->set_alignment(r.align);
    t->setBorderStyle(r.style, int32_t(r.border), 2);
    t->get_width();
    ASSERT_TRUE(t->graphic);
    prism::Matrix at(1, 0, 0, 1, 0, row * rowHeight);
    sheet->draw(rt::Ref<rt::Object>(t->graphic->bitmap.get()), &at);
    ++row;
  }
  // Into the working folder, which ctest sets to the build tree.
  std::string path = "text_sheet.png";
  ASSERT_TRUE(sheet->get_image()->savePNG(path));
  rt::Ref<keel::Image> back = keel::Image::fromFile(path);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->width, width);

  for (int i = 0; i < 8; ++i) {
    int y = i * rowHeight;
    EXPECT_TRUE(hasColor(*back, 0, y, width, rowHeight, 0xFFFFFF)) << "row " << i;  // the default colour
    EXPECT_TRUE(hasColor(*back, 0, y, width, rowHeight, 0xFF3030)) << "row " << i;  // the *tale* range
    EXPECT_TRUE(hasColor(*back, 0, y, width, rowHeight, 0x30FF30)) << "row " << i;  // the #the# range
  }
  EXPECT_TRUE(hasColor(*back, 0, 2 * rowHeight, width, rowHeight, 0x2040FF));  // outline colour
  EXPECT_TRUE(hasColor(*back, 0, 3 * rowHeight, width, rowHeight, 0xFFD000));  // fast outline colour
  EXPECT_TRUE(hasColor(*back, 0, 1 * rowHeight, width, rowHeight, 0x004000));  // the range's own shadow colour
  EXPECT_FALSE(hasColor(*back, 0, 0, width, rowHeight, 0x2040FF));

  int left = firstInk(*back, 0, 0, width, rowHeight);
  int center = firstInk(*back, 0, 5 * rowHeight, width, rowHeight);
  int right = firstInk(*back, 0, 6 * rowHeight, width, rowHeight);
  EXPECT_LT(left, 10);
  EXPECT_GT(center, left + 100);
  EXPECT_GT(right, center + 100);
}
