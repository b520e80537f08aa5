#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "prism/display/DisplayFixture.h"
#include "prism/text/Font.h"
#include "prism/text/TextEngine.h"
#include "prism/text/TextField.h"
#include "runtime/Reflect.h"

namespace {

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kDejaVuMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

rt::Ref<prism::TextField> field(const std::string& text, double size = 20, const char* font = "_sans") {
  auto tf = rt::make<prism::TextField>();
  auto f = rt::make<prism::TextFormat>();
  f->font = font;
  f->size = size;
  tf->set_defaultTextFormat(f);
  tf->set_text(text);
  return tf;
}

std::string boldMask(prism::TextField& tf) {
  std::string m;
  for (int32_t i = 0; i < tf.get_length(); ++i) m += tf.getTextFormat(i, i + 1)->bold.value_or(false) ? 'B' : '.';
  return m;
}

#define NEED_FONTS() \
  if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << "fonts-dejavu-core is not installed"

}  // namespace

TEST(TextFormatRanges, BeginAndEndFollowTheRangeRules) {
  auto bold = rt::make<prism::TextFormat>();
  bold->bold = true;
  struct Case {
    int32_t begin, end;
    const char* mask;  // nullptr: a range error
  };
  const Case cases[] = {
      {-1, -1, "BBBBB"}, {-1, 2, "BB..."}, {2, -1, "..B.."}, {1, 3, ".BB.."}, {4, 5, "....B"},
      {3, 3, "....."},   {0, 0, "....."},  {0, 6, nullptr},  {4, 2, nullptr}, {5, -1, nullptr},
      {-2, 1, nullptr},  {2, 9, nullptr},
  };
  for (const Case& c : cases) {
    auto tf = field("hello");
    if (!c.mask) {
      EXPECT_THROW(tf->setTextFormat(bold, c.begin, c.end), prism::RangeError) << c.begin << "," << c.end;
      EXPECT_EQ(boldMask(*tf), ".....");
    } else {
      tf->setTextFormat(bold, c.begin, c.end);
      EXPECT_EQ(boldMask(*tf), c.mask) << c.begin << "," << c.end;
    }
  }
  auto empty = field("");
  EXPECT_NO_THROW(empty->setTextFormat(bold));  // nothing to format

  // Only the fields a format sets change; new text takes the default format again.
  auto tf = field("abc");
  auto red = rt::make<prism::TextFormat>();
  red->color = 0xFF0000;
  tf->setTextFormat(bold, 0, 2);
  tf->setTextFormat(red, 1, 3);
  auto mid = tf->getTextFormat(1, 2);
  EXPECT_EQ(mid->bold, true);
  EXPECT_EQ(mid->color, 0xFF0000u);
  auto all = tf->getTextFormat();
  EXPECT_FALSE(all->bold.has_value());  // differs along the text
  EXPECT_EQ(all->size, 20.0);
  tf->set_text("xyz");
  EXPECT_EQ(boldMask(*tf), "...");
}

TEST(TextFieldMeasure, WidthsHeightsAndLines) {
  NEED_FONTS();
  auto one = field("Hello");
  auto two = field("HelloHello");
  double w = one->get_textWidth();
  EXPECT_GT(w, 30);
  EXPECT_NEAR(two->get_textWidth(), 2 * w, 2);
  // DejaVu Sans: ascender 0.928 em, descender 0.236 em.
  EXPECT_NEAR(one->get_textHeight(), 20 * (0.928 + 0.236), 0.5);
  EXPECT_EQ(one->get_numLines(), 1);
  EXPECT_NEAR(field("Hello", 40)->get_textWidth(), 2 * w, 3);

  auto lines = field("Hello\nHello again\n");
  ASSERT_EQ(lines->get_numLines(), 3);
  EXPECT_EQ(lines->getLineText(1), "Hello again");
  auto m0 = lines->getLineMetrics(0);
  EXPECT_NEAR(m0->width, w, 1);
  EXPECT_NEAR(m0->ascent, 20 * 0.928, 0.5);
  EXPECT_NEAR(m0->x, 2, 1e-9);  // the gutter
  EXPECT_GT(lines->getLineMetrics(1)->width, m0->width);
  EXPECT_THROW(lines->getLineMetrics(3), prism::RangeError);

  auto spaced = field("Hello");
  auto ls = rt::make<prism::TextFormat>();
  ls->letterSpacing = 3;
  ls->leading = 5;
  spaced->setTextFormat(ls);
  EXPECT_NEAR(spaced->get_textWidth(), w + 4 * 3, 0.5);  // the last letter's spacing is not part of the width

  auto bold = field("Hello");
  auto b = rt::make<prism::TextFormat>();
  b->bold = true;
  bold->setTextFormat(b);
  EXPECT_GT(bold->get_textWidth(), w + 1);

  // Auto size grows the field around the text (the gutter included) from the chosen side.
  auto sized = field("Hello");
  sized->x = 100;
  sized->set_autoSize("right");
  EXPECT_NEAR(sized->get_width(), w + 4, 0.01);
  EXPECT_NEAR(sized->get_height(), one->get_textHeight() + 4, 0.01);
  EXPECT_NEAR(sized->x, 100 + 100 - (w + 4), 0.01);

  // Scripts reach the same measures by name; setting the width resizes the field, not its scale.
  rt::Value byName(sized);
  EXPECT_NEAR(rt::reflect::getProperty(byName, "textWidth").toFloat(), w, 1e-9);
  auto wrapped = field("Hello Hello Hello");
  rt::Value wv(wrapped);
  rt::reflect::setProperty(wv, "wordWrap", rt::Value(true));
  rt::reflect::setProperty(wv, "width", rt::Value(w + 10));
  EXPECT_EQ(wrapped->scaleX, 1);
  EXPECT_EQ(rt::reflect::getProperty(wv, "numLines").toInt(), 3);
}

TEST(TextFieldMeasure, WordWrapBreaksAtSpacesWithinTheWidth) {
  NEED_FONTS();
  auto tf = field("one two three four five six seven", 16);
  tf->set_wordWrap(true);
  tf->set_width(120);
  ASSERT_GT(tf->get_numLines(), 2);
  std::string joined;
  for (int32_t i = 0; i < tf->get_numLines(); ++i) {
    EXPECT_LE(tf->getLineMetrics(i)->width, 116) << i;
    std::string t = tf->getLineText(i);
    EXPECT_NE(t.front(), ' ') << i;
    joined += t;
  }
  EXPECT_EQ(joined, "one two three four five six seven");
  auto longWord = field("abcdefghijklmnopqrstuvwxyz", 16);
  longWord->set_wordWrap(true);
  longWord->set_width(60);
  EXPECT_GT(longWord->get_numLines(), 2);  // broken between characters
}

TEST(TextFieldMeasure, JustifiedLinesReachTheRightEdgeButTheLastDoesNot) {
  NEED_FONTS();
  auto tf = field("one two three four five six seven eight\nnine ten", 16);
  auto f = rt::make<prism::TextFormat>();
  f->align = "justify";
  tf->setTextFormat(f);
  tf->set_wordWrap(true);
  tf->set_width(150);
  ASSERT_GT(tf->get_numLines(), 3);
  double right = 150 - 2;  // the gutter
  auto left = rt::make<prism::TextFormat>();
  left->align = "left";
  for (int32_t i = 0; i < tf->get_numLines(); ++i) {
    auto m = tf->getLineMetrics(i);
    std::string text = tf->getLineText(i);
    bool endsParagraph = i == tf->get_numLines() - 1 || text.find("eight") != std::string::npos;
    if (endsParagraph || text.find(' ') == std::string::npos)
      EXPECT_LT(m->x + m->width, right - 1) << i << " " << text;
    else
      EXPECT_NEAR(m->x + m->width, right, 0.01) << i << " " << text;
    EXPECT_NEAR(m->x, 2, 0.01) << i;
  }
}

TEST(TextFieldFonts, RegisteredFilesAreUsedByName) {
  NEED_FONTS();
  auto mono = prism::Font::fromFile(kDejaVuMono);
  ASSERT_TRUE(mono);
  EXPECT_EQ(mono->fontName, "DejaVu Sans Mono");
  EXPECT_EQ(mono->fontStyle, "regular");
  EXPECT_FALSE(prism::Font::fromFile("/nonexistent.ttf"));
  prism::Font::registerFont(mono);
  EXPECT_EQ(prism::Font::resolve("DejaVu Sans Mono", false, false), kDejaVuMono);
  EXPECT_NEAR(field("iiii", 20, "DejaVu Sans Mono")->get_textWidth(), field("MMMM", 20, "DejaVu Sans Mono")->get_textWidth(),
              0.5);
  EXPECT_LT(field("iiii")->get_textWidth(), field("MMMM")->get_textWidth());
  prism::Font::clearRegistry();
}

TEST(TextFieldFonts, AFileThatIsNoFontGivesWayToTheDefaultFont) {
  NEED_FONTS();
  const std::string broken = "not_a_font_" + std::to_string(::getpid()) + ".ttf";
  { std::ofstream(broken) << "garbage, not a font"; }
  EXPECT_EQ(prism::Font::resolve(broken, false, false), kDejaVu);
  // Its letters are drawn, as wide as the default font draws them.
  EXPECT_GT(field("MMMM", 20, broken.c_str())->get_textWidth(), 0);
  auto tf = field("\u2588\u2588", 32, broken.c_str());  // full blocks
  EXPECT_EQ(tf->get_textWidth(), field("\u2588\u2588", 32)->get_textWidth());
  tf->set_autoSize("left");
  prism::BitmapData* bmp = tf->rendered();
  ASSERT_TRUE(bmp);
  EXPECT_EQ(bmp->getPixel32(int(2 + tf->get_textWidth() / 4), int(2 + tf->getLineMetrics(0)->ascent / 2)), 0xFF000000u);
  std::filesystem::remove(broken);
  prism::Font::clearRegistry();
}

TEST(TextFieldRender, GlyphsLandInTheirColours) {
  NEED_FONTS();
  auto tf = field("\u2588\u2588", 32);  // full blocks
  tf->set_autoSize("left");
  auto red = rt::make<prism::TextFormat>();
  red->color = 0xFF0000;
  tf->setTextFormat(red, 1, 2);
  prism::BitmapData* bmp = tf->rendered();
  ASSERT_TRUE(bmp);
  EXPECT_EQ(bmp->get_width(), int32_t(std::ceil(tf->get_width())));
  double adv = tf->get_textWidth() / 2;
  int y = int(2 + tf->getLineMetrics(0)->ascent / 2);
  EXPECT_EQ(bmp->getPixel32(int(2 + adv * 0.5), y), 0xFF000000u);        // black block
  EXPECT_EQ(bmp->getPixel32(int(2 + adv * 1.5), y), 0xFFFF0000u);        // red block
  EXPECT_EQ(bmp->getPixel32(0, 0) >> 24, 0u);                             // transparent around
  tf->set_background(true);
  tf->set_backgroundColor(0x00FF00);
  EXPECT_EQ(tf->rendered()->getPixel32(0, 0), 0xFF00FF00u);
  // The formats it has given again (a text drawn anew every frame) keep the
  // layout and the picture; another format draws it again.
  tf->rendered()->setPixel32(0, 0, 0xFF123456u);  // a mark a redraw would wipe
  tf->setTextFormat(red, 1, 2);
  tf->setTextFormat(red, 1, 2);
  EXPECT_EQ(tf->rendered()->getPixel32(0, 0), 0xFF123456u);
  auto blue = rt::make<prism::TextFormat>();
  blue->color = 0x0000FF;
  tf->setTextFormat(blue, 1, 2);
  EXPECT_EQ(tf->rendered()->getPixel32(0, 0), 0xFF00FF00u);
  EXPECT_EQ(tf->rendered()->getPixel32(int(2 + adv * 1.5), y), 0xFF0000FFu);
}

// Control codes and marks that steer text (a file's byte order mark, a
// joiner or variation selector pasted with an emoji, a stray escape) show
// nothing and take no room: the font's box for a missing glyph is not drawn.
TEST(TextFieldRender, ControlCodesAndInvisibleMarksShowNothing) {
  NEED_FONTS();
  const double w = field("ab")->get_textWidth();
  for (const char* text : {"a\x01" "b", "\xEF\xBB\xBF" "ab", "a\u200D" "b", "a\x1B" "b\x7F", "ab\uFE0F"})
    EXPECT_NEAR(field(text)->get_textWidth(), w, 0.01) << text;
  auto tf = field("\x01\x02\u200B\uFEFF", 32);
  tf->set_autoSize("left");
  prism::BitmapData* bmp = tf->rendered();
  ASSERT_TRUE(bmp);
  int ink = 0;
  for (int y = 0; y < bmp->get_height(); ++y)
    for (int x = 0; x < bmp->get_width(); ++x) ink += (bmp->getPixel32(x, y) >> 24) != 0;
  EXPECT_EQ(ink, 0);
  EXPECT_EQ(tf->getLineText(0), "\x01\x02\u200B\uFEFF");  // the text itself is kept
}

// A field taller or wider than a bitmap may be (a list of thousands of lines,
// one endless line, a size no text reaches) is drawn into the largest
// bitmap there is: what it shows is the field's top left, as drawn at any
// size, and nothing is written past the picture.
TEST(TextFieldRender, AFieldBeyondTheLargestBitmapShowsItsTopLeft) {
  NEED_FONTS();
  std::string lines;
  for (int i = 0; i < 3000; ++i) lines += "\u2588\n";
  auto tall = field(lines, 32);
  tall->set_autoSize("left");
  ASSERT_GT(tall->get_height(), prism::BitmapData::kMaxSide);
  prism::BitmapData* bmp = tall->rendered();
  ASSERT_TRUE(bmp);
  EXPECT_EQ(bmp->get_height(), prism::BitmapData::kMaxSide);
  const int x = int(2 + tall->get_textWidth() / 2);
  EXPECT_EQ(bmp->getPixel32(x, int(2 + tall->getLineMetrics(0)->ascent / 2)), 0xFF000000u);
  EXPECT_EQ(bmp->getPixel32(x, prism::BitmapData::kMaxSide - 20) >> 24, 0xFFu);  // the blocks go on to the bottom

  auto wide = field(std::string(20000, 'M'), 32);
  wide->set_autoSize("left");
  ASSERT_GT(wide->get_width(), prism::BitmapData::kMaxSide);
  EXPECT_EQ(wide->rendered()->get_width(), prism::BitmapData::kMaxSide);

  // Sizes past any bitmap (and past any integer) are held too, each way.
  for (double side : {1e6, 1e12, 1e300}) {
    auto across = field("\u2588", 32), down = field("\u2588", 32);
    across->set_width(side);
    across->set_height(40);
    down->set_height(side);
    down->set_width(40);
    ASSERT_TRUE(across->rendered() && down->rendered()) << side;
    EXPECT_EQ(across->rendered()->get_width(), prism::BitmapData::kMaxSide) << side;
    EXPECT_EQ(down->rendered()->get_height(), prism::BitmapData::kMaxSide) << side;
  }
}
// A glyph of a size no screen shows took hundreds of megabytes, and a text
// whose size changed every frame kept the glyphs of every size it went
// through. Sizes past the largest are laid out and drawn at it (and the
// field still reads the size it was given); the glyph cache starts again
// once it holds its share.
TEST(TextFieldRender, HugeSizesAreDrawnAtTheLargestAndTheGlyphCacheStaysBounded) {
  NEED_FONTS();
  const double largest = prism::TextEngine::kMaxSize;
  auto atLargest = field("Wg", largest), huge = field("Wg", 20000), endless = field("Wg", INFINITY);
  for (auto* tf : {huge.get(), endless.get()}) {
    EXPECT_DOUBLE_EQ(tf->get_textHeight(), atLargest->get_textHeight());
    EXPECT_DOUBLE_EQ(tf->get_textWidth(), atLargest->get_textWidth());
  }
  EXPECT_EQ(huge->get_defaultTextFormat()->size, 20000);

  // A wrapped text laid out while the cache starts again mid-line.
  auto wrapped = field("Wide words wrap within the width", 900);
  wrapped->set_wordWrap(true);
  wrapped->set_width(2000);
  prism::TextEngine& te = prism::TextEngine::get();
  size_t most = 0;
  for (int size = 300; size <= 2000; size += 29) {
    auto tf = field("Wg", size);
    ASSERT_TRUE(tf->rendered()) << size;
    most = std::max(most, te.cachedBytes());
    auto f = rt::make<prism::TextFormat>();
    f->size = size;
    wrapped->setTextFormat(f, 0, 4);
    EXPECT_GT(wrapped->get_numLines(), 1) << size;
  }
  // One glyph of the last size may be past the share when it starts again.
  EXPECT_LT(most, prism::TextEngine::kCacheBytes + (size_t(8) << 20));
}

using pxtest::DisplayTest;

TEST_F(DisplayTest, TextFieldIsDrawnIntoTheFrame) {
  if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  auto tf = field("\u2588", 40);
  tf->set_textColor(0xFFFFFF);
  tf->set_autoSize("left");
  tf->x = 50;
  tf->y = 30;
  prism::Lib::current()->addChild(tf);
  auto img = frame();
  double cx = 50 + 2 + tf->get_textWidth() / 2, cy = 30 + 2 + tf->getLineMetrics(0)->ascent / 2;
  EXPECT_TRUE(pxtest::near(at(img, int(cx), int(cy)), 0xFFFFFF));
  EXPECT_TRUE(pxtest::near(at(img, 40, int(cy)), 0x000000));
  EXPECT_TRUE(pxtest::near(at(img, int(cx), 20), 0x000000));
}
