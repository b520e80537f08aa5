// Lines with their caps, joints, miter limit, hinting and scale mode, drawn
// by GL into the window and read back.
#include "DisplayFixture.h"

#include <cmath>

#include "prism/display/Shape.h"

using pxtest::DisplayTest;

namespace {
using prism::CapsStyle;
using prism::JointStyle;
using prism::LineScaleMode;

constexpr uint32_t kWhite = 0xFFFFFF;

bool lit(uint32_t c) { return (c & 0xFF) > 128; }

rt::Ref<prism::Shape> addShape() {
  auto s = rt::make<prism::Shape>();
  prism::Lib::current()->addChild(s);
  return s;
}

struct Probe {
  int x, y;
  bool lit;
};
}  // namespace

TEST_F(DisplayTest, CapsEndALineAsTheirStyleSays) {
  // A line of width 20 from (60, 40) to (200, 40); probes past its left end.
  struct Case {
    CapsStyle caps;
    Probe probes[3];
  } cases[] = {
      {CapsStyle::NONE, {{55, 40, false}, {62, 40, true}, {52, 32, false}}},
      {CapsStyle::ROUND, {{55, 40, true}, {52, 40, true}, {52, 32, false}}},  // 7.5 by 7.5 off: outside radius 10
      {CapsStyle::SQUARE, {{55, 40, true}, {52, 40, true}, {52, 32, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.caps));
    prism::Lib::current()->removeChildren();
    auto s = addShape();
    s->graphics().lineStyle(20, kWhite, 1, false, LineScaleMode::NORMAL, c.caps);
    s->graphics().moveTo(60, 40);
    s->graphics().lineTo(200, 40);
    auto img = frame();
    for (const Probe& p : c.probes) EXPECT_EQ(lit(at(img, p.x, p.y)), p.lit) << p.x << "," << p.y;
    // The far end mirrors the near one.
    EXPECT_EQ(lit(at(img, 205, 40)), c.caps != CapsStyle::NONE);
  }
}

TEST_F(DisplayTest, JointsFillTheOuterCornerAsTheirStyleSays) {
  // Right, then down: the outer corner of the turn at (100, 150) is up and right.
  struct Case {
    JointStyle joints;
    bool tip, nearCorner;  // (108, 142): only a miter; (103, 145): all but none
  } cases[] = {{JointStyle::MITER, true, true}, {JointStyle::ROUND, false, true}, {JointStyle::BEVEL, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.joints));
    prism::Lib::current()->removeChildren();
    auto s = addShape();
    s->graphics().lineStyle(20, kWhite, 1, false, LineScaleMode::NORMAL, CapsStyle::NONE, c.joints);
    s->graphics().moveTo(40, 150);
    s->graphics().lineTo(100, 150);
    s->graphics().lineTo(100, 220);
    auto img = frame();
    EXPECT_EQ(lit(at(img, 108, 142)), c.tip);
    EXPECT_EQ(lit(at(img, 103, 145)), c.nearCorner);
    EXPECT_TRUE(lit(at(img, 95, 150)));   // the line itself
    EXPECT_FALSE(lit(at(img, 112, 150)));  // beyond the outer edge of the down stroke
  }
  // A rectangle's corners are joints too: a mitered outline has square corners.
  prism::Lib::current()->removeChildren();
  auto r = addShape();
  r->graphics().lineStyle(10, kWhite, 1, false, LineScaleMode::NORMAL, CapsStyle::ROUND, JointStyle::MITER);
  r->graphics().drawRect(200, 100, 60, 60);
  auto img = frame();
  EXPECT_TRUE(lit(at(img, 196, 96)));
  EXPECT_FALSE(lit(at(img, 230, 130)));
}

TEST_F(DisplayTest, AMiterIsCutAtItsLimit) {
  // A sharp turn at (200, 110): width 10, the miter's tip reaches about 70
  // pixels to the right. A limit of 3 cuts it 30 pixels from the corner.
  struct Case {
    double limit;
    Probe probes[3];
  } cases[] = {{3, {{225, 110, true}, {235, 110, false}, {255, 110, false}}},
               {10, {{225, 110, true}, {235, 110, true}, {255, 110, true}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    prism::Lib::current()->removeChildren();
    auto s = addShape();
    s->graphics().lineStyle(10, kWhite, 1, false, LineScaleMode::NORMAL, CapsStyle::NONE, JointStyle::MITER, c.limit);
    s->graphics().moveTo(60, 100);
    s->graphics().lineTo(200, 110);
    s->graphics().lineTo(60, 120);
    auto img = frame();
    for (const Probe& p : c.probes) EXPECT_EQ(lit(at(img, p.x, p.y)), p.lit) << p.x << "," << p.y;
    EXPECT_FALSE(lit(at(img, 275, 110)));  // past the tip
  }
}

TEST_F(DisplayTest, HintingPutsThinLinesOnWholePixels) {
  // Lines that fall between pixel rows: hinted, a width of 1 lights exactly
  // the row it is snapped into, a width of 2 exactly the two rows around it.
  struct Case {
    double y, width;
    int firstRow, rows;
  } cases[] = {{20.0, 1, 20, 1}, {60.3, 1, 60, 1}, {100.4, 2, 99, 2}, {140.6, 1.6, 140, 2}};
  auto s = addShape();
  for (const Case& c : cases) {
    s->graphics().lineStyle(c.width, kWhite, 1, true, LineScaleMode::NORMAL, CapsStyle::NONE);
    s->graphics().moveTo(10, c.y);
    s->graphics().lineTo(100, c.y);
  }
  auto img = frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    for (int row = c.firstRow - 2; row < c.firstRow + c.rows + 2; ++row) {
      bool want = row >= c.firstRow && row < c.firstRow + c.rows;
      uint32_t px = at(img, 50, row);
      EXPECT_EQ(pxtest::near(px, want ? kWhite : 0, 2), true) << "row " << row;
    }
  }
}

TEST_F(DisplayTest, ScaleModeDecidesWhetherTheThicknessFollowsTheScale) {
  // A horizontal line of thickness 4 in an object scaled by (sx, sy): drawn
  // 4 * factor pixels thick, probed 5 pixels off its centre.
  struct Case {
    LineScaleMode mode;
    double sx, sy;
    bool thick;
  } cases[] = {{LineScaleMode::NORMAL, 3, 3, true},      {LineScaleMode::NONE, 3, 3, false},
               {LineScaleMode::VERTICAL, 3, 1, false},   {LineScaleMode::VERTICAL, 1, 3, true},
               {LineScaleMode::HORIZONTAL, 3, 1, true},  {LineScaleMode::HORIZONTAL, 1, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode) * 100 + int(c.sx) * 10 + int(c.sy));
    prism::Lib::current()->removeChildren();
    auto s = addShape();
    s->scaleX = c.sx;
    s->scaleY = c.sy;
    s->graphics().lineStyle(4, kWhite, 1, false, c.mode, CapsStyle::NONE);
    s->graphics().moveTo(10 / c.sx, 40 / c.sy);
    s->graphics().lineTo(200 / c.sx, 40 / c.sy);
    auto img = frame();
    EXPECT_TRUE(lit(at(img, 100, 40)));
    EXPECT_EQ(lit(at(img, 100, 45)), c.thick);
    EXPECT_EQ(lit(at(img, 100, 35)), c.thick);
  }
}

TEST(StrokeTessellation, DegenerateInputDrawsNothingOrADot) {
  std::vector<float> out;
  const double nan = std::nan("");
  const double none[] = {5, 5, 5, 5}, bad[] = {nan, 1, 2, nan};
  prism::Graphics::tessellateStroke(none, 2, false, 4, CapsStyle::NONE, JointStyle::MITER, 3, out);
  EXPECT_TRUE(out.empty());
  prism::Graphics::tessellateStroke(bad, 2, false, 4, CapsStyle::ROUND, JointStyle::MITER, 3, out);
  EXPECT_TRUE(out.empty());
  prism::Graphics::tessellateStroke(none, 2, false, 4, CapsStyle::ROUND, JointStyle::MITER, 3, out);
  EXPECT_FALSE(out.empty());  // a round dot
  for (float v : out) EXPECT_LE(std::abs(v - 5), 2.01f);
  // A line that turns straight back: its miter ends at the limit, 12 pixels
  // past the corner at (10, 0).
  out.clear();
  const double back[] = {0, 0, 10, 0, 0, 0.0001};
  prism::Graphics::tessellateStroke(back, 3, false, 4, CapsStyle::NONE, JointStyle::MITER, 3, out);
  ASSERT_FALSE(out.empty());
  for (size_t i = 0; i < out.size(); i += 2) {
    EXPECT_LE(out[i], 22.01f);
    EXPECT_LE(std::abs(out[i + 1]), 2.01f);
  }
}
