// The text sprite: sizes that follow the field, redraw only on change, the
// border styles on real pixels, format ranges, markup and alignment names.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pixie/graphics/PxGraphic.h"
#include "pixie/text/PxText.h"
#include "pixie/text/PxTextAlign.h"
#include "pixie/text/PxTextFormatMarkerPair.h"
#include "prism/display/BitmapData.h"
#include "runtime/Reflect.h"
#include "tests/pixie/util/TestScriptAccount.h"

using namespace pixie;

namespace {

// The rightmost and lowest column/row holding a visible pixel, or -1.
struct Extent {
  int right = -1, bottom = -1, left = 1 << 30;
};
Extent extentOf(prism::BitmapData& b) {
  Extent e;
  for (int y = 0; y < b.get_height(); ++y)
    for (int x = 0; x < b.get_width(); ++x)
      if ((b.getPixel32(x, y) >> 24) > 0x20) {
        e.right = std::max(e.right, x);
        e.bottom = std::max(e.bottom, y);
        e.left = std::min(e.left, x);
      }
  return e;
}

struct Range {
  int start, end;
  bool operator==(const Range& o) const { return start == o.start && end == o.end; }
};
std::vector<Range> rangesOf(const PxText& t) {
  std::vector<Range> out;
  for (const auto& r : t._formatRanges) out.push_back({r->start(), r->end()});
  return out;
}

}  // namespace

TEST(PxText, ANewEmptyTextIsOneLineHighPlusTheGutter) {
  auto t = rt::make<PxText>();
  EXPECT_EQ(t->text, "");
  EXPECT_EQ(t->textField->get_text(), " ");
  EXPECT_TRUE(t->get_autoSize());
  EXPECT_FALSE(t->get_wordWrap());
  EXPECT_FALSE(t->_regen);
  ASSERT_TRUE(t->graphic);
  double line = std::ceil(t->textField->get_textHeight());
  EXPECT_GT(line, 0);
  EXPECT_EQ(t->graphic->height, int32_t(line) + PxText::VERTICAL_GUTTER);
  int32_t before = t->graphic->height;
  t->set_text("");
  EXPECT_EQ(t->get_height(), before);  // measured height 0 keeps the old height
}

TEST(PxText, FieldWidthAndHeightSwitchWrapAutoSizeAndGutter) {
  auto t = rt::make<PxText>(0, 0, 0, std::string("Hello"), 16);
  t->set_fieldWidth(200);
  EXPECT_FALSE(t->get_autoSize());
  EXPECT_TRUE(t->get_wordWrap());
  EXPECT_EQ(t->get_width(), 200);
  t->set_fieldWidth(0);
  EXPECT_TRUE(t->get_autoSize());
  EXPECT_FALSE(t->get_wordWrap());
  EXPECT_LT(t->get_width(), 200);

  // A fixed height needs a fixed width: an auto-sized field takes its height from the text.
  t->set_fieldWidth(200);
  t->set_fieldHeight(50);
  EXPECT_EQ(t->get_height(), 50);
  t->set_fieldHeight(0);
  EXPECT_EQ(t->get_height(), std::ceil(t->textField->get_textHeight()) + PxText::VERTICAL_GUTTER);
}

TEST(PxText, RedrawsOnlyWhenSomethingChanged) {
  auto t = rt::make<PxText>(0, 0, 0, std::string("Score: 0"), 12);
  t->get_width();
  EXPECT_FALSE(t->_regen);
  t->set_color(int32_t(0x80FF0000));
  EXPECT_TRUE(t->_regen);
  t->get_width();
  t->set_color(int32_t(0xFFFF0000));  // same colour bits
  EXPECT_FALSE(t->_regen);
  t->set_bold(true);
  t->get_width();
  t->set_bold(true);
  EXPECT_FALSE(t->_regen);
  t->set_text("Score: 0");
  EXPECT_FALSE(t->_regen);
  t->set_borderSize(3);  // no border style: nothing to redraw
  EXPECT_FALSE(t->_regen);
  EXPECT_EQ(t->set_borderQuality(1.5), 1);

  // Several changes in one frame: one redraw, and the same-size bitmap is reused.
  rt::Ref<PxGraphic> g = t->graphic;
  t->set_text("Score: 1");
  t->set_color(0x00FF00);
  t->set_size(12);
  EXPECT_TRUE(t->_regen);
  t->get_height();
  EXPECT_FALSE(t->_regen);
  EXPECT_EQ(t->graphic, g);
  t->set_text("A much longer score line");
  t->get_width();
  EXPECT_NE(t->graphic, g);
}

TEST(PxText, BorderStylesReachAsFarAsTheBorderSize) {
  auto plain = rt::make<PxText>(0, 0, 0, std::string("Hi"), 24);
  plain->get_width();
  Extent base = extentOf(*plain->graphic->bitmap);
  ASSERT_GE(base.right, 0);

  auto shadow = rt::make<PxText>(0, 0, 0, std::string("Hi"), 24);
  shadow->setBorderStyle(PxTextBorderStyle::SHADOW, int32_t(0xFF000000), 3);
  shadow->get_width();
  Extent s = extentOf(*shadow->graphic->bitmap);
  EXPECT_EQ(s.right, base.right + 3);
  EXPECT_EQ(s.left, base.left);

  auto outline = rt::make<PxText>(0, 0, 0, std::string("Hi"), 24);
  outline->setBorderStyle(PxTextBorderStyle::OUTLINE, int32_t(0xFF0000FF), 2);
  outline->get_width();
  Extent o = extentOf(*outline->graphic->bitmap);
  EXPECT_EQ(o.right, base.right + 2);
  EXPECT_EQ(o.left, base.left - 2);

  // A half-transparent border goes through the separate buffer at its alpha.
  auto faint = rt::make<PxText>(0, 0, 0, std::string("Hi"), 24);
  faint->setBorderStyle(PxTextBorderStyle::SHADOW, int32_t(0x80000000), 3);
  EXPECT_TRUE(faint->_hasBorderAlpha);
  faint->get_width();
  ASSERT_TRUE(faint->_borderPixels);
  uint32_t maxAlpha = 0;
  prism::BitmapData& b = *faint->graphic->bitmap;
  for (int y = 0; y < b.get_height(); ++y)
    maxAlpha = std::max(maxAlpha, b.getPixel32(base.right + 3, y) >> 24);
  EXPECT_GT(maxAlpha, 0u);
  EXPECT_LE(maxAlpha, 0x81u);
}

TEST(PxText, ABorderFarWiderThanTheTextDrawsWhatABitmapWideOneDraws) {
  // A script's border of a billion pixels drew a billion copies of the field
  // at the next draw (eight a ring for an outline): the game stood still.
  // The copies past the bitmap show nothing, so the picture is the one a
  // border just past the bitmap gives.
  auto pixelsOf = [](PxTextBorderStyle style, double size) {
    auto t = rt::make<PxText>(0, 0, 0, std::string("Hi"), 16);
    t->setBorderStyle(style, int32_t(0xFF0000FF), size);
    t->get_width();
    prism::BitmapData& b = *t->graphic->bitmap;
    std::vector<uint32_t> out;
    for (int y = 0; y < b.get_height(); ++y)
      for (int x = 0; x < b.get_width(); ++x) out.push_back(b.getPixel32(x, y));
    return std::make_pair(b.get_width() + b.get_height(), out);
  };
  for (PxTextBorderStyle style : {PxTextBorderStyle::SHADOW, PxTextBorderStyle::OUTLINE,
                                  PxTextBorderStyle::OUTLINE_FAST}) {
    auto [sides, wide] = pixelsOf(style, 1e9);
    ASSERT_LT(sides, 300);
    EXPECT_EQ(wide, pixelsOf(style, 300).second) << int(style);
  }
}

TEST(PxText, ABorderOfASizeNoIntHoldsLeavesTheGlyphsWhereTheyWere) {
  // Copies far off either side were walked as ints past their range (the
  // game stood still, or read outside the picture); a size of no number put
  // the text itself nowhere. Now the far copies show nothing and a border of
  // no number is none.
  auto plain = rt::make<PxText>(0, 0, 0, std::string("Hi"), 16);
  plain->get_width();
  const Extent base = extentOf(*plain->graphic->bitmap);
  ASSERT_GE(base.right, 0);
  for (double size : {std::nan(""), HUGE_VAL, -HUGE_VAL, -1e9, 3e9})
    for (PxTextBorderStyle style : {PxTextBorderStyle::SHADOW, PxTextBorderStyle::OUTLINE,
                                    PxTextBorderStyle::OUTLINE_FAST}) {
      auto t = rt::make<PxText>(0, 0, 0, std::string("Hi"), 16);
      t->setBorderStyle(style, int32_t(0xFF0000FF), size);
      t->get_width();
      const Extent e = extentOf(*t->graphic->bitmap);
      EXPECT_EQ(e.left, base.left) << size << " " << int(style);
      EXPECT_EQ(e.right, base.right) << size << " " << int(style);
      EXPECT_EQ(e.bottom, base.bottom) << size << " " << int(style);
    }
}

TEST(PxText, MarkupTurnsMarkersIntoRanges) {
  auto a = rt::make<PxTextFormat>(0xFF0000);
  auto b = rt::make<PxTextFormat>(0x00FF00);
  auto pair = [](rt::Ref<PxTextFormat> f, const char* m) { return rt::make<PxTextFormatMarkerPair>(f, std::string(m)); };
  struct Case {
    const char* input;
    std::vector<rt::Ref<PxTextFormatMarkerPair>> rules;
    const char* text;
    std::vector<Range> ranges;
  } cases[] = {
      {"Hello *World*!", {pair(a, "*")}, "Hello World!", {{6, 11}}},
      {"*a* #b#", {pair(a, "*"), pair(b, "#")}, "a b", {{0, 1}, {2, 3}}},
      {"ab*cd", {pair(a, "*")}, "abcd", {{1, -1}}},
      {"a**b**c", {pair(a, "**")}, "abc", {{1, 2}}},
      {"plain", {pair(a, "*")}, "plain", {}},
      {"x*é*y", {pair(a, "*")}, "xéy", {{1, 2}}},  // characters, not bytes
      {"*a* #b# *c*", {pair(a, "*"), pair(b, "#")}, "a b c", {{0, 1}, {2, 3}, {4, 5}}},  // ordered by start
      {"aabb", {pair(a, "ab")}, "ab", {{-1, -1}}},  // a marker is not found again across the gap it leaves
  };
  for (const auto& c : cases) {
    auto t = rt::make<PxText>();
    t->addFormat(b);
    t->applyMarkup(c.input, c.rules);
    EXPECT_EQ(t->text, c.text) << c.input;
    EXPECT_EQ(rangesOf(*t), c.ranges) << c.input;
  }
  auto t = rt::make<PxText>(0, 0, 0, std::string("kept"));
  t->addFormat(a);
  t->applyMarkup("*x*", {});
  EXPECT_EQ(t->text, "kept");
  EXPECT_EQ(t->_formatRanges.size(), 1u);
}

TEST(PxText, MarkupOfMoreMarkersThanTheScriptsTimeStopsAndLeavesTheText) {
  // A script's markup of tens of thousands of markers held the game for
  // many seconds, and its own time check cannot run inside the call: the
  // time is asked range by range, and the text and its formats stay.
  auto f = rt::make<PxTextFormat>(0xFF0000);
  std::string many;
  for (int i = 0; i < 2000; ++i) many += "*x*";
  auto t = rt::make<PxText>(0, 0, 0, std::string("kept"));
  t->addFormat(f, 0, 2);
  const std::string told = pxtest::messageWhenTimeIsSpent(3, [&] {
    t->applyMarkup(many, {rt::make<PxTextFormatMarkerPair>(f, std::string("*"))});
  });
  EXPECT_NE(told.find("PxText.applyMarkup: stopped at range 3 of 2000"), std::string::npos) << told;
  EXPECT_EQ(t->text, "kept");
  EXPECT_EQ(rangesOf(*t), (std::vector<Range>{{0, 2}}));
}

TEST(PxText, AddAndRemoveFormatKeepRangesOrderedAndCut) {
  auto f = rt::make<PxTextFormat>(0xFF0000);
  auto g = rt::make<PxTextFormat>(0x0000FF);
  auto t = rt::make<PxText>(0, 0, 0, std::string("0123456789ABC"));
  t->addFormat(f, 0, 10);
  t->addFormat(g, 0, 3);
  EXPECT_EQ(t->_formatRanges[0]->format, f);  // equal starts keep their order
  t->removeFormat(f, 2, 4);
  EXPECT_EQ(rangesOf(*t), (std::vector<Range>{{0, 2}, {0, 3}, {5, 10}}));
  t->clearFormats();
  t->addFormat(f, 2, 10);
  t->removeFormat(f, 0, 4);
  EXPECT_EQ(rangesOf(*t), (std::vector<Range>{{4, 10}}));
  t->addFormat(f, 0, 1);
  t->addFormat(g, 1, 2);
  t->removeFormat(f);
  EXPECT_EQ(rangesOf(*t), (std::vector<Range>{{1, 2}}));

  // Ranges past the text are skipped while drawing; ends are cut to the length.
  t->addFormat(f, 50, 60);
  t->addFormat(f, 3, 99);
  EXPECT_NO_THROW(t->get_width());
}

TEST(PxText, AlignmentNamesAreExact) {
  EXPECT_EQ(PxTextAlign::toPrism(std::string("Center")), "left");
  EXPECT_EQ(PxTextAlign::toPrism(std::nullopt), "left");
  EXPECT_EQ(PxTextAlign::toPrism(std::string("justify")), "justify");
  EXPECT_EQ(PxTextAlign::fromPrism(std::string("start")), "left");
  EXPECT_EQ(PxTextAlign::fromPrism(std::string("right")), "right");
  auto t = rt::make<PxText>();
  t->set_alignment("center");
  EXPECT_EQ(t->get_alignment(), "center");
  rt::Value tv(static_cast<rt::Object*>(t.get()));
  rt::reflect::setProperty(tv, "alignment", rt::Value(std::string("right")));
  EXPECT_EQ(rt::reflect::getProperty(tv, "alignment").asString(), "right");
}

TEST(PxText, DestroyLeavesOnlyStoringSetters) {
  auto t = rt::make<PxText>(0, 0, 0, std::string("bye"));
  t->destroy();
  EXPECT_FALSE(t->textField);
  EXPECT_FALSE(t->shadowOffset);
  t->set_text("still");
  t->calcFrame(true);
  EXPECT_EQ(t->text, "still");
}

