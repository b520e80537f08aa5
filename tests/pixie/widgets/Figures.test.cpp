// Shapes, the pie dial, grid overlays, after-image trails and backdrops: the
// sizes and pixels they make, the frames they pick, the snapshots they
// replay and the copies they hand the camera.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "pixie/addons/display/BackdropBlitMode.h"
#include "pixie/addons/display/PxBackdrop.h"
#include "pixie/addons/display/PxGridOverlay.h"
#include "pixie/addons/display/PxPieDial.h"
#include "pixie/addons/display/PxPieDialShape.h"
#include "pixie/addons/display/shapes/PxShapeCircle.h"
#include "pixie/addons/effects/PxTrail.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/tile/PxDrawQuadsItem.h"
#include "pixie/sprite/SpriteTestSupport.h"
#include "pixie/util/PxAxes.h"
#include "runtime/sys/Log.h"
#include "tests/pixie/util/TestScriptAccount.h"

using namespace pixie;

namespace {

// Drawing into pixels goes through the GL renderer, so these run with the test window.
class FigureTest : public pxtest::SpriteWindowTest {
 protected:
  static uint32_t alphaAt(PxSprite& s, int x, int y) { return s.get_pixels()->getPixel32(x, y) >> 24; }
  static rt::Ref<rt::Record> line(std::optional<double> thickness, int32_t color = int32_t(0xFFFF0000)) {
    auto r = rt::make<rt::Record>();
    if (thickness) r->set("thickness", rt::Value(*thickness));
    r->set("color", rt::Value(color));
    return r;
  }
  // The quads a camera holds for drawing, each as its translation.
  static std::vector<std::pair<double, double>> quads(PxCamera& cam) {
    std::vector<std::pair<double, double>> out;
    for (PxDrawBaseItem* item = cam._headOfDrawStack.get(); item; item = item->next.get())
      if (auto* q = item->as<PxDrawQuadsItem>(); q && q->transforms)
        for (size_t i = 0; i + 5 < q->transforms->data.size(); i += 6)
          out.push_back({q->transforms->data[i + 4], q->transforms->data[i + 5]});
    return out;
  }
  static std::vector<std::pair<double, double>> drawn(PxSprite& s, PxCamera& cam) {
    cam.clearDrawStack();
    s.draw();
    return quads(cam);
  }
};

// ---- shapes ----

TEST_F(FigureTest, CircleCanvasHitBoxAndOffsetFollowTheStroke) {
  struct Case {
    double radius;
    std::optional<double> thickness;
    int32_t canvas;
    double hit, offset;
  } cases[] = {{8, 0, 16, 16, 0}, {10, 4, 24, 20, 2}, {10, 1, 21, 20, 0.5}, {8, std::nullopt, 16, 16, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius * 100 + c.thickness.value_or(-1));
    auto s = rt::make<PxShapeCircle>(0, 0, c.radius, line(c.thickness), int32_t(0xFFFFFFFF));
    EXPECT_EQ(s->get_pixels()->get_width(), c.canvas);
    EXPECT_EQ(s->get_width(), c.hit);
    EXPECT_EQ(s->offset->x, c.offset);
    EXPECT_EQ(s->offset->y, c.offset);
    EXPECT_TRUE(s->shapeDirty);
    s->draw();
    EXPECT_FALSE(s->shapeDirty);
    EXPECT_EQ(s->get_pixels()->get_width(), c.canvas);  // rebuilt at the same size
    EXPECT_EQ(s->get_width(), c.hit);
    // The figure sits centred in its canvas, the corners stay clear.
    EXPECT_EQ(alphaAt(*s, c.canvas / 2, c.canvas / 2), 0xFFu);
    EXPECT_EQ(alphaAt(*s, 0, 0), 0u);
    s->destroy();
  }
}

TEST_F(FigureTest, AStrokedCircleIsDrawnOffsetSoItsOutlineFits) {
  auto s = rt::make<PxShapeCircle>(0, 0, 10, line(4.0), int32_t(0xFF0000FF));
  s->draw();
  rt::Ref<PxGraphic> first = s->graphic;
  prism::BitmapData& px = *s->get_pixels();
  EXPECT_EQ(px.getPixel32(12, 12), 0xFF0000FFu);  // the fill at the centre (10 + 2)
  EXPECT_EQ(px.getPixel32(12, 1) & 0xFFFFFFu, 0xFF0000u);  // the outline near the top edge, inside the canvas
  s->set_fillColor(int32_t(0xFF00FF00));
  s->draw();
  EXPECT_NE(s->graphic, first);  // a stroke of 1 or more makes a new canvas at every redraw

  auto flat = rt::make<PxShapeCircle>(0, 0, 8, line(0.0), int32_t(0xFFFFFFFF));
  flat->draw();
  rt::Ref<PxGraphic> canvas = flat->graphic;
  flat->set_fillColor(int32_t(0xFF00FF00));
  flat->draw();
  EXPECT_EQ(flat->graphic, canvas);  // the same canvas cleared and drawn again
  EXPECT_EQ(flat->get_pixels()->getPixel32(8, 8), 0xFF00FF00u);
  auto bare = rt::make<PxShape>(0, 0, 0, 0, line(0.0), int32_t(0xFFFFFFFF));
  EXPECT_EQ(bare->get_pixels()->get_width(), 1);  // no true size: the canvas size, at least 1 × 1
  EXPECT_EQ(bare->offset->x, 0);
  for (auto* d : {static_cast<PxShape*>(s.get()), static_cast<PxShape*>(flat.get()), bare.get()}) d->destroy();
}

TEST_F(FigureTest, AScriptsShapeIsHeldToAScriptsBitmapAtEveryCanvas) {
  pxtest::TestScriptAccount account;
  rt::Ref<PxShapeCircle> huge, grown, odd;
  {
    rt::ScriptAccount::Scope running(&account);
    huge = rt::make<PxShapeCircle>(0, 0, 1e6, line(0.0), int32_t(0xFFFFFFFF));
    grown = rt::make<PxShapeCircle>(0, 0, 8, line(2.0), int32_t(0xFFFFFFFF));
    odd = rt::make<PxShapeCircle>(0, 0, std::numeric_limits<double>::infinity(), line(0.0), int32_t(0xFFFFFFFF));
    grown->set_radius(1e6);  // a size the script sets later, made at a draw
  }
  auto heldToAScriptsBitmap = [](PxShape& s) {
    const prism::BitmapData& px = *s.get_pixels();
    EXPECT_LE(px.get_width(), rt::ScriptAccount::kMaxBitmapSide);
    EXPECT_LE(int64_t(px.get_width()) * px.get_height(), rt::ScriptAccount::kMaxBitmapPixels);
  };
  heldToAScriptsBitmap(*huge);
  EXPECT_EQ(huge->get_pixels()->get_width(), huge->get_pixels()->get_height());  // a square still
  EXPECT_NE(account.told.find("PxShape: a canvas of 2000000 x 2000000 pixels is larger"), std::string::npos)
      << account.told;
  heldToAScriptsBitmap(*odd);
  for (int redraw = 0; redraw < 2; ++redraw) {  // the first takes the old size, the second the new
    grown->set_fillColor(int32_t(0xFF00FF00));
    grown->draw();
    heldToAScriptsBitmap(*grown);
  }
  // The game's own shapes are not held.
  auto own = rt::make<PxShapeCircle>(0, 0, 2100, line(0.0), int32_t(0xFFFFFFFF));
  EXPECT_EQ(own->get_pixels()->get_width(), 4200);  // more pixels than a script may make
  for (auto* d : {huge.get(), grown.get(), odd.get(), own.get()}) d->destroy();
}

// ---- pie dial ----

TEST_F(FigureTest, PieDialAmountsPickTheirFrames) {
  auto dial = rt::make<PxPieDial>(0, 0, 16);
  struct Case {
    double amount, stored;
    int32_t frame;
  } cases[] = {{1, 1, 0}, {0.5, 0.5, 18}, {0.01, 0.01, 0}, {1.5, 1, 0}, {-0.5, 0, 0}, {0.99, 0.99, 35}};
  for (const Case& c : cases) {
    dial->set_amount(c.amount);
    EXPECT_EQ(dial->amount, c.stored) << c.amount;
    EXPECT_EQ(dial->animation->get_frameIndex(), c.frame) << c.amount;
  }
  EXPECT_EQ(dial->get_numFrames(), 36);
  dial->destroy();
}

TEST_F(FigureTest, PieDialSheetsShowTheSweptPartAndAreSharedByLook) {
  auto cw = rt::make<PxPieDial>(0, 0, 16, int32_t(0xFFFF0000));
  auto ccw = rt::make<PxPieDial>(0, 0, 16, int32_t(0xFFFF0000), 36, nullptr, false);
  // Frame 18 (half) of each: its cell in a 6 × 6 sheet of 32-pixel frames.
  const int cellX = (18 % 6) * 32, cellY = (18 / 6) * 32;
  prism::BitmapData& a = *cw->graphic->bitmap;
  prism::BitmapData& b = *ccw->graphic->bitmap;
  EXPECT_EQ(a.getPixel32(cellX + 24, cellY + 16), 0xFFFF0000u);  // right half
  EXPECT_EQ(a.getPixel32(cellX + 6, cellY + 16) >> 24, 0u);
  EXPECT_EQ(b.getPixel32(cellX + 6, cellY + 16), 0xFFFF0000u);  // left half
  EXPECT_EQ(b.getPixel32(cellX + 24, cellY + 16) >> 24, 0u);
  EXPECT_EQ(a.getPixel32(16, 1) >> 24, 0xFFu);  // frame 0 is the full disc
  EXPECT_EQ(a.getPixel32(1, 1) >> 24, 0u);      // outside the circle

  auto same = rt::make<PxPieDial>(50, 50, 16, int32_t(0xFFFF0000));
  auto other = rt::make<PxPieDial>(0, 0, 16, int32_t(0xFF00FF00));
  EXPECT_EQ(same->graphic, cw->graphic);
  EXPECT_NE(other->graphic, cw->graphic);
  EXPECT_EQ(*cw->graphic->key, "pie_dial_0xFFFF0000_16_36_CIRCLE_true_0");

  auto single = rt::make<PxPieDial>(0, 0, 8, int32_t(0xFFFFFFFF), 1);
  single->set_amount(0.5);
  EXPECT_EQ(single->animation->get_frameIndex(), 0);
  auto square = rt::make<PxPieDial>(0, 0, 8, int32_t(0xFFFFFFFF), 4, PxPieDialShape::byIndex(PxPieDialShape::SQUARE),
                                    true, 3);
  prism::BitmapData& sq = *square->graphic->bitmap;
  EXPECT_EQ(sq.getPixel32(0, 0) >> 24, 0xFFu);  // the whole square, corners too
  EXPECT_EQ(sq.getPixel32(8, 8) >> 24, 0u);     // its square hole
  EXPECT_EQ(sq.getPixel32(4, 8) >> 24, 0xFFu);
  auto solidRing = rt::make<PxPieDial>(0, 0, 8, int32_t(0xFFFFFFFF), 4, nullptr, true, 20);
  EXPECT_EQ(solidRing->graphic->bitmap->getPixel32(8, 8) >> 24, 0xFFu);  // too large a hole is none
  for (auto& d : {cw, ccw, same, other, single, square, solidRing}) d->destroy();
}

// ---- grid overlay ----

TEST_F(FigureTest, GridsAlternateByRowOrRepeatTheirColumns) {
  const uint32_t c1 = 0xFFE7E6E6, c2 = 0xFFD9D5D5;
  EXPECT_FALSE(PxGridOverlay::create(16, 16, 15, 16));
  auto one = PxGridOverlay::create(16, 16, 16, 16);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->get_pixels()->getPixel32(15, 15), c1);
  struct Case {
    int32_t width;
    bool alternate;
    uint32_t rowTwoStart;
  } cases[] = {{40, true, c2}, {30, true, c2}, {30, false, c1}, {40, false, c1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + (c.alternate ? " alternate" : " columns"));
    rt::Ref<prism::BitmapData> g = PxGridOverlay::createGrid(10, 10, c.width, 20, c.alternate, int32_t(c1), int32_t(c2));
    for (int col = 0; col * 10 < c.width; ++col) EXPECT_EQ(g->getPixel32(col * 10 + 5, 5), col % 2 ? c2 : c1);
    EXPECT_EQ(g->getPixel32(5, 15), c.rowTwoStart);
  }
  // Blended over a smaller sprite, only the sprite's pixels change.
  auto sprite = solid(0, 0, 8, 8, 0xFF000000);
  ASSERT_EQ(PxGridOverlay::overlay(sprite, 4, 4, 16, 16), sprite);
  const uint32_t p = sprite->get_pixels()->getPixel32(1, 1);
  EXPECT_EQ(p >> 24, 0xFFu);
  EXPECT_NEAR(double((p >> 16) & 0xFF), 0xE7 * 0x88 / 255.0, 2);
  EXPECT_EQ(sprite->get_pixels()->get_width(), 8);
  EXPECT_FALSE(PxGridOverlay::overlay(sprite, 32, 32, 16, 16));
  one->destroy();
  sprite->destroy();
}

TEST_F(FigureTest, AGridFarWiderThanABitmapIsPaintedOverTheBitmapMade) {
  // One-pixel cells over a width of 2^31 - 1: the painting stepped over the
  // width asked for, not the bitmap (held to its largest side), and froze.
  const uint32_t c1 = 0xFF112233, c2 = 0xFF445566;
  const int32_t side = prism::BitmapData::kMaxSide;
  struct Case {
    int32_t cellWidth, cellHeight;
    bool alternate;
    int32_t x, y;
    uint32_t expected;
  } cases[] = {
      {1, 1, true, side - 1, 0, c2}, {1, 1, true, side - 1, 1, c1}, {1, 1, false, side - 1, 1, c2},
      {3, 2, true, side - 1, 2, (((side - 1) / 3) % 2) ? c1 : c2},
      // A cell wider than the bitmap: one column, cut at the edge.
      {2147483647, 1, true, side - 1, 1, c2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cellWidth) + " x " + std::to_string(c.cellHeight) + " at " + std::to_string(c.x));
    rt::Ref<prism::BitmapData> g =
        PxGridOverlay::createGrid(c.cellWidth, c.cellHeight, 2147483647, 3, c.alternate, int32_t(c1), int32_t(c2));
    ASSERT_EQ(g->get_width(), side);
    EXPECT_EQ(g->getPixel32(c.x, c.y), c.expected);
  }
}

// A script's dial was drawn whole, however large: a radius of some
// thousands made a sheet of gigabytes, and a frame count of millions as
// many sweeps.
TEST_F(FigureTest, AScriptsDialIsHeldToAScriptsBitmap) {
  pxtest::TestScriptAccount account;
  rt::Ref<PxPieDial> wide, many;
  {
    rt::ScriptAccount::Scope running(&account);
    wide = rt::make<PxPieDial>(0, 0, 400);
    many = rt::make<PxPieDial>(0, 0, 1, int32_t(0xFFFFFFFF), 100000);
  }
  const prism::BitmapData& sheet = *wide->graphic->bitmap;
  EXPECT_LE(int64_t(sheet.get_width()) * sheet.get_height(), rt::ScriptAccount::kMaxBitmapPixels);
  EXPECT_EQ(sheet.get_width(), wide->frameWidth * 6);  // still 36 whole frames
  EXPECT_EQ(wide->pieFrames, 36);
  EXPECT_EQ(many->pieFrames, PxPieDial::kMaxFrames);
  EXPECT_NE(account.told.find("PxPieDial: a bitmap of 4800 x 4800 pixels is larger"), std::string::npos)
      << account.told;
  EXPECT_NE(account.told.find("PxPieDial: 100000 frames are more than the 3600"), std::string::npos);
  wide->destroy();
  many->destroy();
}

// ---- trail ----

TEST_F(FigureTest, TrailCopiesFadeAndTheLastOnesAreKilled) {
  auto target = solid(0, 0, 10, 10, 0xFFFFFFFF);
  auto trail = rt::make<PxTrail>(target);
  const std::vector<rt::Ref<PxBasic>>& m = trail->get_members();
  ASSERT_EQ(m.size(), 10u);
  for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(m[i]->as<PxSprite>()->alpha, 0.4 - 0.05 * double(i), 1e-9) << i;
  EXPECT_GT(m[8]->as<PxSprite>()->alpha, 0);
  EXPECT_TRUE(m[8]->alive);
  EXPECT_EQ(m[9]->as<PxSprite>()->alpha, 0);
  EXPECT_FALSE(m[9]->alive);
  trail->increaseLength(0);
  trail->increaseLength(-2);
  EXPECT_EQ(trail->_trailLength, 10);
  trail->destroy();
  target->destroy();
}

TEST_F(FigureTest, TrailSnapshotsEveryDelayUpdatesNewestFirst) {
  auto target = solid(0, 0, 10, 10, 0xFFFFFFFF);
  target->offset->set(1, 2);
  auto trail = rt::make<PxTrail>(target, rt::Value(), 4, 3, 1.0, 0.1);
  const std::vector<rt::Ref<PxBasic>>& m = trail->get_members();
  std::vector<size_t> snapshots;
  for (int u = 1; u <= 9; ++u) {
    target->set_x(u * 10);
    target->set_angle(u);
    const size_t before = trail->_recentPositions->size();
    trail->update(0.01);
    if (trail->_recentPositions->size() != before || (u % 3 == 0 && before == 4)) snapshots.push_back(size_t(u));
  }
  EXPECT_EQ(snapshots, (std::vector<size_t>{3, 6, 9}));
  // After three snapshots the first three copies show, newest first, less the target's offset.
  EXPECT_TRUE(m[0]->exists && m[1]->exists && m[2]->exists);
  EXPECT_FALSE(m[3]->exists);
  EXPECT_EQ(m[0]->as<PxSprite>()->x, 89);
  EXPECT_EQ(m[1]->as<PxSprite>()->x, 59);
  EXPECT_EQ(m[2]->as<PxSprite>()->y, -2);
  EXPECT_EQ(m[1]->as<PxSprite>()->angle, 6);

  // Every update with a delay of 1; angles start again at 0 past their snapshots.
  trail->delay = 1;
  trail->rotationsEnabled = false;
  trail->update(0.01);
  trail->rotationsEnabled = true;
  trail->_recentAngles->items.resize(1);
  trail->update(0.01);
  EXPECT_EQ(m[3]->as<PxSprite>()->angle, 0);
  trail->resetTrail();
  for (auto& c : m) EXPECT_FALSE(c->exists);
  trail->destroy();
  target->destroy();
}

TEST_F(FigureTest, ATrailWithItsOwnGraphicNeverReplaysFrames) {
  auto sheet = rt::make<prism::BitmapData>(20, 10, true, 0xFFFF0000);
  auto target = rt::make<PxSprite>();
  target->loadGraphic(rt::Value(sheet), true, 10, 10);
  target->animation->set_frameIndex(1);
  auto trail = rt::make<PxTrail>(target, rt::Value(rt::make<prism::BitmapData>(4, 4)), 2, 1);
  trail->update(0.01);
  EXPECT_EQ(trail->_recentFrames->size(), 0u);
  EXPECT_EQ(trail->get_members()[0]->as<PxSprite>()->frameWidth, 4);
  trail->destroy();
  target->destroy();
}

// A character a trail follows, destroyed (a change of character, say): the
// next snapshot read its offset point, gone with it, and the game crashed.
TEST_F(FigureTest, ATrailWhoseTargetIsDestroyedKeepsItsLastCopies) {
  auto target = solid(30, 40, 10, 10, 0xFFFFFFFF);
  auto trail = rt::make<PxTrail>(target, rt::Value(), 3, 1);
  trail->update(0.01);
  target->destroy();
  for (int i = 0; i < 3; ++i) trail->update(0.01);
  trail->increaseLength(2);
  EXPECT_EQ(trail->_trailLength, 5);
  const PxSprite& newest = *trail->get_members()[0]->as<PxSprite>();
  EXPECT_EQ(newest.x, 30);
  EXPECT_EQ(newest.y, 40);
  EXPECT_EQ(trail->_recentPositions->size(), 1u);
  auto late = rt::make<PxTrail>(target);  // made for it only after
  late->update(0.01);
  late->destroy();
  trail->destroy();
}

// ---- backdrop ----

TEST_F(FigureTest, BackdropModuloHelpers) {
  EXPECT_EQ(PxBackdrop::modMin(250, 100, 0), 50);
  EXPECT_EQ(PxBackdrop::modMin(-30, 100, 0), 70);
  EXPECT_EQ(PxBackdrop::modMax(250, 100, 1280), 1250);
  EXPECT_EQ(PxBackdrop::modMax(1330, 100, 1280), 1230);
}

TEST_F(FigureTest, ABackdropCoversTheViewAlongItsAxes) {
  camera->setSize(1280, 720);
  auto image = rt::make<prism::BitmapData>(100, 50, true, 0xFFFFFFFF);
  auto b = rt::make<PxBackdrop>(rt::Value(image), PxAxes::X);
  for (double x : {0.0, 37.5, -410.0, 5000.0}) {
    b->set_x(x);
    const size_t n = drawn(*b, *camera).size();
    EXPECT_TRUE(n == 13 || n == 14) << "x " << x << ": " << n;
  }
  b->set_y(-5000);  // far above: not on screen along the axis that does not repeat
  EXPECT_FALSE(b->isOnScreen(camera.get()));
  EXPECT_TRUE(drawn(*b, *camera).empty());
  b->set_y(0);
  b->set_x(-100000);
  EXPECT_TRUE(b->isOnScreen(camera.get()));

  // Spacing is scaled with the image: 100 pixels and 20 of gap at scale 2 repeat every 240.
  b->set_x(0);
  b->spacing->set(20, 0);
  b->scale->set(2, 2);
  std::vector<std::pair<double, double>> q = drawn(*b, *camera);
  ASSERT_GE(q.size(), 2u);
  EXPECT_DOUBLE_EQ(q[1].first - q[0].first, 240);
  for (auto [sx, alpha] : {std::pair{0.0, 1.0}, {2.0, 0.0}}) {
    b->scale->set(sx, 2);
    b->set_alpha(alpha);
    EXPECT_TRUE(drawn(*b, *camera).empty());
  }
  b->set_alpha(1);
  b->scale->set(1, 1);
  b->spacing->set(0, 0);

  // Without repeat axes it is an ordinary sprite.
  b->repeatAxes = PxAxes::NONE;
  b->set_x(5000);
  EXPECT_FALSE(b->isOnScreen(camera.get()));
  b->set_x(10);
  EXPECT_EQ(drawn(*b, *camera).size(), 1u);
  b->destroy();
}

// A step a script shrank asked a copy for every hundredth of a pixel of
// the view, every frame; one of nothing or of no number was converted to a
// count no integer holds.
TEST_F(FigureTest, ABackdropsCopiesAreHeldToABoundWhateverItsStep) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  struct Span {
    double span, tile;
    int32_t tiles;
  } spans[] = {{1280, 100, 13},  {1280, 0, 0},   {1280, -5, 0},  {1280, 1e-9, int32_t(PxBackdrop::kMaxTiles)},
               {nan, 100, 0},    {1280, nan, 0}, {inf, 1, int32_t(PxBackdrop::kMaxTiles)}, {1280, inf, 0}};
  for (const Span& c : spans) EXPECT_EQ(PxBackdrop::tilesIn(c.span, c.tile), c.tiles) << c.span << " / " << c.tile;

  camera->setSize(1280, 720);
  auto image = rt::make<prism::BitmapData>(100, 50, true, 0xFFFFFFFF);
  auto b = rt::make<PxBackdrop>(rt::Value(image), PxAxes::XY);
  b->scale->set(1e-4, 1);  // a copy every hundredth of a pixel across
  std::vector<std::string> told;
  rt::Log::setHook([&told](std::string_view, int32_t, std::string_view m) { told.emplace_back(m); });
  for (int frame = 0; frame < 2; ++frame) {
    const size_t n = drawn(*b, *camera).size();
    EXPECT_LE(n, size_t(PxBackdrop::kMaxTiles));
    EXPECT_GT(n, size_t(PxBackdrop::kMaxTiles) / 2);
  }
  rt::Log::setHook(nullptr);
  ASSERT_EQ(told.size(), 1u);  // once for the backdrop
  EXPECT_NE(told[0].find("drawn at most"), std::string::npos) << told[0];
  b->scale->set(1, 1);
  const size_t n = drawn(*b, *camera).size();
  EXPECT_TRUE(n >= 13 * 15 && n <= 14 * 16) << n;  // a usual step as before
  b->destroy();
}

TEST_F(FigureTest, TheBlitBlocksCopiesAreHeldToABoundWhateverItsStep) {
  camera->setSize(1280, 720);
  auto image = rt::make<prism::BitmapData>(100, 50, true, 0xFFFFFFFF);
  auto b = rt::make<PxBackdrop>(rt::Value(image), PxAxes::X);
  b->drawBlit = true;
  b->scale->set(1e-5, 1);  // a copy every thousandth of a pixel across
  drawn(*b, *camera);
  EXPECT_LE(b->_prevDrawParams.tilesX, PxBackdrop::kMaxTiles);
  EXPECT_GT(b->_prevDrawParams.tilesX, PxBackdrop::kMaxTiles / 2);
  b->scale->set(1, 1);
  drawn(*b, *camera);
  EXPECT_EQ(b->_prevDrawParams.tilesX, 1280 / 100 + 2);  // a usual step as before
  b->destroy();
}

// A script's backdrop scaled a million times had its next draw make a block
// of 16,384 pixels a side (a gigabyte, twice over with its texture).
TEST_F(FigureTest, AScriptsBlitBlockOfAHugeScaleIsHeldToWhatAScriptMayMake) {
  camera->setSize(1280, 720);
  auto image = rt::make<prism::BitmapData>(100, 50, true, 0xFFFFFFFF);
  rt::Ref<PxBackdrop> b;
  {
    pxtest::TestScriptAccount account;
    rt::ScriptAccount::Scope running(&account);
    b = rt::make<PxBackdrop>(rt::Value(image), PxAxes::XY);
  }
  b->drawBlit = true;
  for (double s : {1e6, 1e12, 1e300}) {
    b->scale->set(s, s);
    drawn(*b, *camera);
    ASSERT_TRUE(b->_blitGraphic) << s;
    EXPECT_LE(int64_t(b->_blitGraphic->width) * b->_blitGraphic->height, rt::ScriptAccount::kMaxBitmapPixels) << s;
  }
  b->destroy();
}

TEST_F(FigureTest, TheBlitBlockIsRebuiltOnlyWhenItsInputsChange) {
  camera->setSize(320, 240);
  auto image = rt::make<prism::BitmapData>(40, 40, true, 0xFFFFFFFF);
  auto b = rt::make<PxBackdrop>(rt::Value(image), PxAxes::XY);
  b->drawBlit = true;
  b->blitMode = BackdropBlitMode::MAX_TILES(1);
  drawn(*b, *camera);
  ASSERT_TRUE(b->_blitGraphic);
  EXPECT_EQ(b->_blitGraphic->width, 40);  // one tile
  rt::Ref<PxGraphic> block = b->_blitGraphic;
  const size_t copies = drawn(*b, *camera).size();
  EXPECT_GE(copies, 48u);  // drawn as often as the view needs (8 × 6 and the edges)
  EXPECT_EQ(b->_blitGraphic, block);
  EXPECT_EQ(b->prevDrawParamsRecord()->get("tilesX").toInt(), 1);
  b->set_angle(10);
  drawn(*b, *camera);
  EXPECT_EQ(b->_prevDrawParams.angle, 10);
  b->blitMode = BackdropBlitMode::AUTO();
  drawn(*b, *camera);
  EXPECT_EQ(b->_blitGraphic->width, 40 * (320 / 40 + 1));
  b->destroy();
}

}  // namespace
