// Drawing and gradients as a script asks for them: the shared vector shape a
// script may overwrite by name, sizes past what a script may have and
// outlines too long for its time. Rasterised on the CPU (no window).
#include <gtest/gtest.h>

#include <cmath>

#include "../sprite/SpriteTestSupport.h"
#include "pixie/math/PxPoint.h"
#include "pixie/util/PxGradient.h"
#include "pixie/util/PxSpriteUtil.h"
#include "tests/pixie/util/TestScriptAccount.h"

using namespace pixie;

namespace {

class ScriptDrawing : public pxtest::SpriteTest {
 protected:
  static rt::Ref<PxSprite> canvas(int w, int h) {
    auto s = rt::make<PxSprite>();
    s->makeGraphic(w, h, int32_t(0xFF000000u), true);
    return s;
  }
  static rt::Ref<rt::Array> colors(std::initializer_list<uint32_t> list) {
    auto a = rt::make<rt::Array>();
    for (uint32_t c : list) a->push(rt::Value(int32_t(c)));
    return a;
  }
};

TEST_F(ScriptDrawing, TheSharedShapeAScriptEmptiedIsMadeAgainForTheNextDrawing) {
  // Both statics are writable by name; a null graphics crashed every later
  // drawing, the game's own shape sprites' too.
  auto s = canvas(10, 10);
  PxSpriteUtil::init();
  PxSpriteUtil::flashGfx = nullptr;
  PxSpriteUtil::drawRect(s.get(), 2, 2, 6, 6, int32_t(0xFFFF0000u));
  EXPECT_EQ(s->get_pixels()->getPixel32(5, 5), 0xFFFF0000u);
  ASSERT_TRUE(PxSpriteUtil::flashGfx);
  EXPECT_EQ(PxSpriteUtil::flashGfx, PxSpriteUtil::flashGfxSprite->get_graphics());

  PxSpriteUtil::flashGfxSprite = nullptr;
  PxSpriteUtil::drawLine(s.get(), 0, 0.5, 10, 0.5);
  EXPECT_EQ(s->get_pixels()->getPixel32(5, 0), 0xFFFFFFFFu);
  EXPECT_EQ(PxSpriteUtil::flashGfx, PxSpriteUtil::flashGfxSprite->get_graphics());
  s->destroy();
}

TEST_F(ScriptDrawing, ARectangleOfCornersGivenFromItsFarCornerIsTheSameRectangle) {
  // A negative width and height put the corner limit below 0, and every
  // corner bulged outwards by it, past the rectangle.
  auto given = canvas(12, 12), back = canvas(12, 12);
  PxSpriteUtil::drawRoundRectComplex(given.get(), 2, 2, 8, 8, 1, 2, 3, 4);
  PxSpriteUtil::drawRoundRectComplex(back.get(), 10, 10, -8, -8, 1, 2, 3, 4);
  int lit = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      lit += given->get_pixels()->getPixel32(x, y) != 0xFF000000u;
      ASSERT_EQ(back->get_pixels()->getPixel32(x, y), given->get_pixels()->getPixel32(x, y)) << x << "," << y;
    }
  EXPECT_GT(lit, 40);
  EXPECT_LT(lit, 64);  // the corners are cut
  given->destroy();
  back->destroy();
}

TEST_F(ScriptDrawing, AScriptsGradientIsHeldToABitmapAScriptMayHave) {
  pxtest::TestScriptAccount account;
  rt::Ref<prism::BitmapData> wide;
  {
    rt::ScriptAccount::Scope running(&account);
    wide = PxGradient::createGradientBitmapData(12000, 2, colors({0xFF000000u, 0xFFFFFFFFu}), 1, 0);
  }
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->get_width(), rt::ScriptAccount::kMaxBitmapSide);
  EXPECT_EQ(wide->get_height(), 1);
  EXPECT_NE(account.told.find("PxGradient: a bitmap of 12000 x 2 pixels"), std::string::npos) << account.told;
  // The gradient spans the bitmap made: dark at its left end, light at its right.
  EXPECT_LT(wide->getPixel32(0, 0) & 0xFF, 0x10u);
  EXPECT_GT(wide->getPixel32(wide->get_width() - 1, 0) & 0xFF, 0xF0u);
  // The game's own gradients keep their size.
  EXPECT_EQ(PxGradient::createGradientBitmapData(12000, 1, colors({0xFF000000u, 0xFFFFFFFFu}))->get_width(), 12000);
}

TEST_F(ScriptDrawing, AScriptsOutlineOfManyPointsStopsFillingWhenItsTimeIsSpent) {
  // Filling an outline tries its ears one by one, each against every point:
  // a script's circle of 40000 points held the game for many seconds, out of
  // its own time check's reach.
  static int asks;
  asks = 0;
  pxtest::TestScriptAccount account;
  account.outOfTime = [] { return ++asks > 2; };
  auto s = canvas(64, 64);
  auto ring = rt::make<rt::Array>();
  const int n = 40000;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    ring->push(rt::Value(PxPoint::get(32 + 30 * std::cos(a), 32 + 30 * std::sin(a)).ref()));
  }
  {
    rt::ScriptAccount::Scope running(&account);
    PxSpriteUtil::drawPolygon(s.get(), ring, int32_t(0xFFFFFFFFu));
  }
  EXPECT_EQ(asks, 3) << "asked until spent, then stopped";
  EXPECT_EQ(ring->size(), size_t(n));
  // The program's own outline is filled whole.
  auto square = rt::make<rt::Array>();
  for (auto [x, y] : {std::pair{8.0, 8.0}, {56.0, 8.0}, {56.0, 56.0}, {8.0, 56.0}})
    square->push(rt::Value(PxPoint::get(x, y).ref()));
  PxSpriteUtil::drawPolygon(s.get(), square, int32_t(0xFF00FF00u));
  EXPECT_EQ(s->get_pixels()->getPixel32(32, 32), 0xFF00FF00u);
  s->destroy();
}

}  // namespace
