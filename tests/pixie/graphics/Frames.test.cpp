// Frames: texture coordinates, cached draw matrices, numeric name order,
// painting, clipping, sub-frames, borders and copies.
#include "GraphicsTestSupport.h"

#include <array>
#include <cmath>

#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/math/PxMatrix.h"

using pixie::PxFrame;
using pixie::PxFrameKind;
using pixie::PxGraphic;
using pixie::PxMatrix;
using pixie::PxPoint;
using pixie::PxRect;
using pxtest::blank;

namespace {

struct RendererScope {
  bool tile, blit;
  explicit RendererScope(bool useTile) : tile(pixie::PxG::renderTile), blit(pixie::PxG::renderBlit) {
    pixie::PxG::renderTile = useTile;
    pixie::PxG::renderBlit = !useTile;
  }
  ~RendererScope() {
    pixie::PxG::renderTile = tile;
    pixie::PxG::renderBlit = blit;
  }
};

// A frame of `g` stored at rect, turned by angle, trimmed to offset inside source.
rt::Ref<PxFrame> makeFrame(rt::Ref<PxGraphic> g, double x, double y, double w, double h, int32_t angle, double ox,
                           double oy, double sw, double sh) {
  auto f = rt::make<PxFrame>(g, angle);
  f->set_frame(PxRect::get(x, y, w, h));
  f->offset->set(ox, oy);
  f->sourceSize->set(sw, sh);
  f->cacheFrameMatrix();
  return f;
}

void expectMaps(const prism::Matrix& m, double x, double y, double ex, double ey) {
  EXPECT_NEAR(m.mapX(x, y), ex, 1e-9) << "(" << x << ", " << y << ")";
  EXPECT_NEAR(m.mapY(x, y), ey, 1e-9) << "(" << x << ", " << y << ")";
}

void expectRect(const PxRect* r, double x, double y, double w, double h) {
  ASSERT_TRUE(r);
  EXPECT_EQ(r->x, x);
  EXPECT_EQ(r->y, y);
  EXPECT_EQ(r->width, w);
  EXPECT_EQ(r->height, h);
}

}  // namespace

class Frames : public pxtest::GraphicsTest {};

TEST_F(Frames, TextureCoordinatesHoldEdges) {
  auto g = PxGraphic::fromBitmapData(blank(128, 64));
  auto f = rt::make<PxFrame>(g);
  f->set_frame(PxRect::get(32, 0, 32, 32));
  expectRect(f->uv.get(), 0.25, 0, 0.5, 0.5);
  auto uv = f->uv;
  f->set_frame(nullptr);
  EXPECT_EQ(f->uv, uv);
  EXPECT_EQ(uv->width, 0.5);
}

TEST_F(Frames, CachedMatricesOfTurnedFrames) {
  RendererScope tile(true);
  auto g = PxGraphic::fromBitmapData(blank(256, 256));
  auto neg = makeFrame(g, 100, 50, 20, 10, -90, 0, 0, 10, 20);
  PxMatrix m;
  neg->fillBlitMatrix(&m);
  expectMaps(m, 100, 50, 0, 20);
  expectMaps(m, 120, 60, 10, 0);
  neg->prepareMatrix(&m);
  expectMaps(m, 0, 0, 0, 20);
  expectMaps(m, 20, 10, 10, 0);
  auto pos = makeFrame(g, 100, 50, 20, 10, 90, 0, 0, 10, 20);
  pos->fillBlitMatrix(&m);
  expectMaps(m, 100, 50, 10, 0);
  expectMaps(m, 120, 60, 0, 20);

  // Mirroring: own flips cancel the wanted ones; otherwise scale and shift by the whole source width.
  auto plain = makeFrame(g, 0, 0, 16, 8, 0, 0, 0, 16.7, 8);
  plain->flipX = true;
  plain->prepareMatrix(&m, 0, true, false);
  EXPECT_TRUE(m.isIdentity());
  plain->prepareMatrix(&m, 0, false, false);
  expectMaps(m, 0, 0, 16, 0);
  expectMaps(m, 16, 0, 0, 0);
  // A later offset change does not reach the cached matrices.
  plain->offset->set(5, 5);
  plain->prepareMatrix(&m, 0, true, false);
  EXPECT_TRUE(m.isIdentity());
}

TEST_F(Frames, BlitRendererHasNoTileMatrix) {
  RendererScope blit(false);
  auto g = PxGraphic::fromBitmapData(blank(16, 16));
  auto f = makeFrame(g, 4, 4, 8, 8, 0, 1, 1, 10, 10);
  EXPECT_FALSE(f->hasTileMatrix);
  PxMatrix m(2, 0, 0, 2, 5, 5);
  f->prepareMatrix(&m);
  EXPECT_TRUE(m.isIdentity());
}

TEST_F(Frames, SortByNumberInName) {
  auto g = PxGraphic::fromBitmapData(blank(4, 4));
  auto named = [&](const char* n) {
    auto f = rt::make<PxFrame>(g);
    f->name = n;
    return f;
  };
  EXPECT_EQ(PxFrame::sortByName(named("run10").get(), named("run2").get(), 3, 0), 8);
  EXPECT_EQ(PxFrame::sortByName(named("idle0003.png").get(), named("idle0001.png").get(), 4, 4), 2);
  EXPECT_EQ(PxFrame::sortByName(named("ab").get(), named("x0x1").get(), 3, 3), 0);  // reversed middle: no number
  std::vector<rt::Ref<PxFrame>> list = {named("b"), named("w3"), named("a"), named("w1"), named("w0x10")};
  PxFrame::sort(list, 1, 0);
  std::vector<std::string> order;
  for (auto& f : list) order.push_back(*f->name);
  EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "w1", "w3", "w0x10"}));
}

TEST_F(Frames, PaintRestoresTrimsTurnsAndMirrors) {
  // A 4 × 2 sheet: left column red, the rest blue.
  auto bmp = blank(4, 2, 0xFF0000FF);
  bmp->setPixel32(0, 0, 0xFFFF0000);
  bmp->setPixel32(0, 1, 0xFFFF0000);
  auto g = PxGraphic::fromBitmapData(bmp);
  auto f = makeFrame(g, 0, 0, 4, 2, 0, 3, 4, 10, 10);
  auto out = f->paint(nullptr, rt::make<prism::Point>(10, 0).get());
  EXPECT_EQ(out->get_width(), 10);
  EXPECT_EQ(out->getPixel32(13 - 10, 4), 0u);  // the point moves the copy, the target stays the source size
  auto target = blank(30, 10);
  f->paint(target, rt::make<prism::Point>(10, 0).get());
  EXPECT_EQ(target->getPixel32(13, 4), 0xFFFF0000u);
  EXPECT_EQ(target->getPixel32(14, 4), 0xFF0000FFu);

  // The stored region turned by -90: painting turns it back into the source box.
  auto turned = makeFrame(g, 0, 0, 4, 2, -90, 0, 0, 2, 4);
  auto upright = turned->paint();
  EXPECT_EQ(upright->get_width(), 2);
  EXPECT_EQ(upright->get_height(), 4);
  EXPECT_EQ(upright->getPixel32(0, 3), 0xFFFF0000u);  // stored (0, 0) lands at (0, 4 - 1)
  EXPECT_EQ(upright->getPixel32(0, 0), 0xFF0000FFu);

  // Mirrors: the frame's own flip cancels the wanted one.
  auto plain = makeFrame(g, 0, 0, 4, 2, 0, 0, 0, 4, 2);
  plain->flipX = true;
  EXPECT_EQ(plain->paintRotatedAndFlipped(nullptr, nullptr, 0, true)->getPixel32(0, 0), 0xFFFF0000u);
  EXPECT_EQ(plain->paintRotatedAndFlipped(nullptr, nullptr, 0, false)->getPixel32(3, 0), 0xFFFF0000u);
  auto quarter = plain->paintRotatedAndFlipped(nullptr, nullptr, 90, true);
  EXPECT_EQ(quarter->get_width(), 2);
  EXPECT_EQ(quarter->get_height(), 4);

  // Empty frames paint nothing into a new transparent bitmap; targets of another size are replaced when asked.
  auto empty = rt::make<PxFrame>(g);
  empty->type = PxFrameKind::EMPTY;
  empty->sourceSize->set(5, 3);
  auto blankOut = empty->paint();
  EXPECT_EQ(blankOut->get_width(), 5);
  EXPECT_EQ(blankOut->getPixel32(0, 0), 0u);
  auto wrong = blank(7, 7, 0xFFFFFFFF);
  auto replaced = empty->paint(wrong, nullptr, false, true);
  EXPECT_NE(replaced, wrong);
  EXPECT_TRUE(wrong->disposed());
  auto kept = blank(7, 7, 0xFFFFFFFF);
  EXPECT_EQ(empty->paint(kept), kept);
  EXPECT_EQ(kept->getPixel32(6, 6), 0xFFFFFFFFu);  // only the source-size rectangle is cleared
  EXPECT_EQ(kept->getPixel32(0, 0), 0u);
  auto merged = blank(5, 3, 0xFFFFFFFF);
  empty->paint(merged, nullptr, true);
  EXPECT_EQ(merged->getPixel32(0, 0), 0xFFFFFFFFu);
}

TEST_F(Frames, ClipToAndSubFrames) {
  auto g = PxGraphic::fromBitmapData(blank(256, 256));
  auto trimmed = makeFrame(g, 10, 10, 50, 50, 0, 25, 25, 100, 100);

  auto rect = PxRect::get(0, 0, 50, 50);
  auto clipped = trimmed->clipTo(rect.get());
  EXPECT_EQ(clipped->type, PxFrameKind::REGULAR);
  EXPECT_EQ(clipped->offset->x, 25);
  expectRect(clipped->frame.get(), 10, 10, 25, 25);
  EXPECT_EQ(clipped->sourceSize->x, 100);
  expectRect(rect.get(), 0, 0, 50, 50);  // the caller's rectangle comes back as it went in

  auto miss = PxRect::get(80, 80, 5, 5);
  auto none = trimmed->clipTo(miss.get(), clipped);
  EXPECT_EQ(none, clipped);  // refilled
  EXPECT_EQ(none->type, PxFrameKind::EMPTY);
  expectRect(none->frame.get(), 0, 0, 0, 0);
  EXPECT_EQ(none->offset->x, 0);
  expectRect(miss.get(), 80, 80, 5, 5);

  auto turned = makeFrame(g, 100, 50, 20, 10, -90, 0, 0, 10, 20);
  auto upperHalf = PxRect::get(0, 0, 10, 10);
  auto half = turned->clipTo(upperHalf.get());
  EXPECT_EQ(half->angle, -90);
  expectRect(half->frame.get(), 110, 50, 10, 10);

  auto cut = trimmed->subFrameTo(PxRect::get(50, 50, 50, 50).get());
  EXPECT_EQ(cut->sourceSize->x, 50);
  EXPECT_EQ(cut->offset->x, 0);
  expectRect(cut->frame.get(), 35, 35, 25, 25);

  trimmed->name = "t";
  auto shrunk = makeFrame(g, 0, 0, 32, 32, 0, 0, 0, 32, 32);
  shrunk->name = "s";
  auto bordered = shrunk->setBorderTo(PxPoint::get(1, 1).ptr());
  EXPECT_EQ(bordered->sourceSize->x, 30);
  EXPECT_EQ(bordered->name, "s");
  expectRect(bordered->frame.get(), 1, 1, 30, 30);

  auto copy = trimmed->copyTo();
  copy->frame->x = 99;
  EXPECT_EQ(trimmed->frame->x, 10);
  EXPECT_EQ(copy->name, "t");
  EXPECT_EQ(copy->offset->x, 25);
}

// An animated sprite copies each new frame into its one frame copy: every
// copy must read as the frame it came from (rectangle, texture coordinates,
// turn, matrices), whatever the copy held before, and leave the source as it was.
TEST_F(Frames, CopiesInTurnIntoOneTargetReadAsTheirSource) {
  RendererScope tile(true);
  auto g = PxGraphic::fromBitmapData(blank(128, 64));
  auto a = makeFrame(g, 0, 0, 32, 32, 0, 0, 0, 32, 32);
  auto b = makeFrame(g, 64, 32, 16, 32, 90, 2, 3, 40, 20);
  a->name = "a";
  rt::Ref<PxFrame> copy = a->copyTo();
  PxMatrix m, expected;
  for (const rt::Ref<PxFrame>& from : {b, a, b}) {
    rt::Ref<PxRect> held = copy->frame;
    copy = from->copyTo(copy);
    expectRect(copy->frame.get(), from->frame->x, from->frame->y, from->frame->width, from->frame->height);
    expectRect(copy->uv.get(), from->uv->x, from->uv->y, from->uv->width, from->uv->height);
    EXPECT_NE(copy->frame, from->frame);
    EXPECT_EQ(copy->frame, held);  // the copy's rectangle is filled, not swapped
    EXPECT_EQ(copy->angle, from->angle);
    EXPECT_EQ(copy->name, from->name);
    EXPECT_EQ(copy->offset->x, from->offset->x);
    EXPECT_EQ(copy->sourceSize->y, from->sourceSize->y);
    copy->prepareMatrix(&m);
    from->prepareMatrix(&expected);
    EXPECT_TRUE(m.equals(&expected));
  }
  expectRect(a->frame.get(), 0, 0, 32, 32);
  expectRect(b->frame.get(), 64, 32, 16, 32);
  // A source without a rectangle leaves the copy without one.
  auto bare = rt::make<PxFrame>(g);
  copy = bare->copyTo(copy);
  EXPECT_FALSE(copy->frame);
}

TEST_F(Frames, CachedMatricesAreTheOnesTheFrameMakes) {
  // The cached blit and tile matrices hold exactly what prepareBlitMatrix
  // gives (the signs of zeros too), turned or not, with any offset.
  RendererScope tile(true);
  auto g = PxGraphic::fromBitmapData(blank(128, 64));
  struct Case {
    int32_t angle;
    double x, y, ox, oy;
  };
  for (const Case& c : {Case{0, 16, 8, 2, 3}, Case{0, 0, 0, -0.0, 0}, Case{0, 5.5, 0, 0, -1.25}, Case{90, 16, 8, 2, 3},
                        Case{-90, 4, 2, 0, 1}, Case{180, 16, 8, 2, 3}}) {
    auto f = makeFrame(g, c.x, c.y, 20, 10, c.angle, c.ox, c.oy, 24, 14);
    for (bool blit : {true, false}) {
      PxMatrix m;
      f->prepareBlitMatrix(&m, blit);
      const std::array<double, 6> want = {m.a, m.b, m.c, m.d, m.tx, m.ty};
      const std::array<double, 6>& got = blit ? f->blitMatrix : f->tileMatrix;
      for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(got[i], want[i]) << c.angle << " " << c.x << " blit " << blit << " at " << i;
        EXPECT_EQ(std::signbit(got[i]), std::signbit(want[i])) << c.angle << " " << c.x << " blit " << blit;
      }
    }
  }
}
