/*
 * Turns an amount into a frame of a sheet that holds one picture per fill state.
 * makePieDialGraphic bounds the radius and frame count first, then looks the sheet up by its key
 * and paints it only on a miss. Painting lays the same full dial into each frame's cell, draws a
 * black and white wedge mask of the same size, and multiplies the mask into the alpha at the end.
 * set_amount works from pieFrames, so the graphic has to be made before it is called.
 */
#include "pixie/addons/display/PxPieDial.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "pixie/addons/display/PxPieDialShape.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/util/PxSpriteUtil.h"
#include "prism/geom/Point.h"
#include "prism/geom/Rectangle.h"
#include "runtime/ClassBuilder.h"
#include "runtime/sys/ScriptAccount.h"

namespace pixie {

namespace {

constexpr int32_t kBlack = int32_t(0xFF000000);
constexpr int32_t kWhite = int32_t(0xFFFFFFFF);

void fill(prism::BitmapData& b, double x, double y, double w, double h, int32_t color) {
  prism::Rectangle r(x, y, w, h);
  b.fillRect(&r, uint32_t(color));
}

// Replaces the alpha of every pixel of `target` by the red of the same pixel of `source`.
void redIntoAlpha(prism::BitmapData& source, prism::BitmapData& target) {
  std::vector<uint32_t>& s = source.pixels();
  std::vector<uint32_t>& t = target.pixels();
  for (size_t i = 0; i < t.size() && i < s.size(); ++i) t[i] = (t[i] & 0x00FFFFFFu) | (((s[i] >> 16) & 0xFFu) << 24);
  // Writing through pixels() goes round the bitmap's own drawing methods, so the change is
  // announced by hand.
  target.markCpuChanged();
}

}  // namespace

PxPieDial::PxPieDial(double X, double Y, int32_t radius, int32_t color, int32_t frames, rt::Ref<rt::EnumValue> shape,
                     bool clockwise, int32_t innerRadius)
    : PxSprite(X, Y) {
  makePieDialGraphic(radius, color, frames, shape ? shape : PxPieDialShape::byIndex(PxPieDialShape::CIRCLE), clockwise,
                     innerRadius);
  set_amount(1);
}

double PxPieDial::set_amount(double f) {
  // The argument order matters for NaN: std::min(1.0, f) then yields 1.0, so the dial shows full.
  amount = std::max(0.0, std::min(1.0, f));
  // Frame 0 is the full dial, so a whole turn shows it too.
  const int32_t index = amount == 1 ? 0 : int32_t(amount * pieFrames);
  // With 36 frames an amount of 0.5 picks frame 18, the half dial, and 0.99 picks frame 35, the
  // last one.
  if (animation) animation->set_frameIndex(index);
  return amount;
}

void PxPieDial::draw() {
  // Amount 0 also maps to index 0, which holds the full dial, so an empty dial has to be skipped
  // here.
  if (amount == 0) return;
  PxSprite::draw();
}

// Each input that changes the pixels must be part of the key, or two different looks would share
// one sheet.
std::string PxPieDial::graphicKey(int32_t radius, int32_t color, int32_t frames, int32_t shape, bool clockwise,
                                  int32_t innerRadius) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", uint32_t(color));
  return std::string("pie_dial_") + hex + "_" + std::to_string(radius) + "_" + std::to_string(frames) + "_" +
         (shape == PxPieDialShape::SQUARE ? "SQUARE" : "CIRCLE") + "_" + (clockwise ? "true" : "false") + "_" +
         std::to_string(innerRadius);
}

void PxPieDial::makePieDialGraphic(int32_t radius, int32_t color, int32_t frames, rt::Ref<rt::EnumValue> shape,
                                   bool clockwise, int32_t innerRadius) {
  // Must come before the key and pieFrames are set: both have to describe the sheet really
  // painted, not the one asked for.
  holdLook(radius, frames);
  pieFrames = frames;
  const std::string key =
      graphicKey(radius, color, frames, PxPieDialShape::indexOf(shape.get()), clockwise, innerRadius);
  if (!PxGraphicCache::checkCache(key))
    PxGraphicCache::add(rt::Value(makePieDialGraphicSub(radius, color, frames, shape, clockwise, innerRadius)), true,
                        key);
  // The cell size must equal the W used while painting, or the frames would be cut across cell
  // borders.
  loadGraphic(rt::Value(key), true, radius * 2, radius * 2);
}

// Needs at least one frame, since rows is a divisor. 36 frames give 6 by 6; 10 give 4 rows of 3
// columns, with two cells left over.
void PxPieDial::sheetCells(int32_t frames, int32_t& rows, int32_t& columns) {
  rows = int32_t(std::ceil(std::sqrt(double(frames))));
  columns = int32_t(std::ceil(double(frames) / rows));
}

void PxPieDial::holdLook(int32_t& radius, int32_t& frames) {
  // A dial needs at least one frame and one pixel of radius.
  frames = std::max(1, frames);
  radius = std::max(1, radius);
  if (!rt::ScriptAccount::running()) return;
  if (frames > kMaxFrames) {
    rt::ScriptAccount::tell("PxPieDial: " + std::to_string(frames) + " frames are more than the " +
                            std::to_string(kMaxFrames) + " a dial has at most");
    frames = kMaxFrames;
  }
  // Worked out from the frame count already cut, as the radius limit depends on how many cells
  // share the sheet.
  int32_t rows = 0, columns = 0;
  sheetCells(frames, rows, columns);
  // Multiplied in 64 bits and clamped, because a huge radius would overflow int32_t before
  // capBitmap saw it.
  auto side = [&](int32_t cells) { return int32_t(std::min<int64_t>(int64_t(radius) * 2 * cells, INT32_MAX)); };
  int32_t w = side(columns), h = side(rows);
  // Turns the cut sheet back into a radius: 36 frames held to 600 by 600 pixels leave 600 / (2 *
  // 6) = 50.
  if (rt::ScriptAccount::capBitmap(w, h, "PxPieDial"))
    radius = std::max(1, std::min(w / (2 * columns), h / (2 * rows)));
}

rt::Ref<PxSprite> PxPieDial::makeFullFrame(int32_t radius, int32_t color, int32_t, rt::Ref<rt::EnumValue> shape,
                                           bool, int32_t innerRadius) {
  int32_t one = 1;
  holdLook(radius, one);
  const int32_t W = radius * 2;
  auto sprite = rt::make<PxSprite>();
  sprite->makeGraphic(W, W, 0, true);
  // A hole wider than the dial counts as no hole, giving a solid shape.
  if (innerRadius > radius) innerRadius = 0;
  prism::BitmapData& pixels = *sprite->get_pixels();
  if (PxPieDialShape::indexOf(shape.get()) == PxPieDialShape::SQUARE) {
    fill(pixels, 0, 0, W, W, color);
    if (innerRadius > 0)
      fill(pixels, radius - innerRadius, radius - innerRadius, innerRadius * 2, innerRadius * 2, 0);
  } else if (innerRadius <= 0) {
    PxSpriteUtil::drawCircle(sprite.get(), -1, -1, radius, color);
  } else {
    // A ring with smooth edges: a white disc less a black inner disc, as the alpha of a fill of the colour.
    auto a = rt::make<prism::BitmapData>(W, W, false, uint32_t(kBlack));
    auto smooth = rt::make<rt::Record>();
    smooth->set("smoothing", rt::Value(true));
    PxSpriteUtil::drawCircle(sprite.get(), -1, -1, radius, kWhite, nullptr, smooth);
    PxSpriteUtil::drawCircle(sprite.get(), -1, -1, innerRadius, kBlack, nullptr, smooth);
    prism::Point origin(0, 0);
    // Blending onto opaque black turns edge coverage into grey, so a half covered pixel has a red
    // of about 128, which becomes its alpha. This must precede the colour fill, which overwrites
    // the discs.
    a->copyPixels(&pixels, pixels.get_rect().get(), &origin, nullptr, nullptr, true);
    fill(pixels, 0, 0, W, W, color);
    redIntoAlpha(*a, pixels);
    a->dispose();
  }
  sprite->dirty = true;
  return sprite;
}

void PxPieDial::drawSweep(double sweep, PxBasePoint* dir, PxSprite* sprite, rt::Ref<rt::Array> poly, int32_t W,
                          int32_t H, int32_t back, int32_t fore) {
  if (!sprite || !dir || !poly || poly->items.size() < 5) return;
  auto pt = [&](size_t i) { return poly->items[i].objectAs<PxBasePoint>(); };
  for (size_t i = 0; i < 5; ++i)
    if (!pt(i)) return;
  const double hw = W * 0.5, hh = H * 0.5;
  prism::BitmapData& pixels = *sprite->get_pixels();
  fill(pixels, 0, 0, W, H, back);
  pt(0)->set(hw, hh);
  // `dir` has length 1, so this point lies a full W from the centre, beyond even the corners
  // (about 0.71 W away). The wedge therefore reaches the edge of the square at any angle.
  const double vx = hw + W * dir->x, vy = hh + H * dir->y;
  auto set3 = [&](double x1, double y1, double x2, double y2, double x3, double y3) {
    pt(1)->set(x1, y1);
    pt(2)->set(x2, y2);
    pt(3)->set(x3, y3);
  };
  // Finished quarters are filled as rectangles and the polygon adds only the rest. At 100 degrees
  // the top right quarter is filled, then a triangle runs from the middle of the right edge to the
  // sweep's end. Past the middle of a quarter the polygon also takes in that quarter's corner.
  if (sweep < 45) {
    set3(hw, 0, vx, vy, hw, hh);
  } else if (sweep < 90) {
    set3(hw, 0, W, 0, vx, vy);
  } else if (sweep < 135) {
    fill(pixels, hw, 0, hw, hh, fore);
    set3(W, hh, vx, vy, hw, hh);
  } else if (sweep < 180) {
    fill(pixels, hw, 0, hw, hh, fore);
    set3(W, hh, W, H, vx, vy);
  } else if (sweep < 225) {
    fill(pixels, hw, 0, hw, H, fore);
    set3(hw, H, vx, vy, hw, hh);
  } else if (sweep < 270) {
    fill(pixels, hw, 0, hw, H, fore);
    set3(hw, H, 0, H, vx, vy);
  } else if (sweep < 315) {
    fill(pixels, hw, 0, hw, H, fore);
    fill(pixels, 0, hh, hw, hh, fore);
    set3(0, hh, vx, vy, hw, hh);
  } else {
    fill(pixels, hw, 0, hw, H, fore);
    fill(pixels, 0, hh, hw, hh, fore);
    set3(0, hh, 0, 0, vx, vy);
  }
  pt(4)->set(hw, hh);
  PxSpriteUtil::drawPolygon(sprite, poly, fore);
}

rt::Ref<prism::BitmapData> PxPieDial::makePieDialGraphicSub(int32_t radius, int32_t color, int32_t frames,
                                                            rt::Ref<rt::EnumValue> shape, bool clockwise,
                                                            int32_t innerRadius) {
  holdLook(radius, frames);
  const int32_t W = radius * 2;
  int32_t rows = 0, cols = 0;
  sheetCells(frames, rows, cols);
  // Counter-clockwise swaps the colours and shrinks the sweep from 360. With 4 frames, frame 1 has
  // a sweep of 270 painted black, leaving the white quarter just left of 12 o'clock.
  const int32_t back = clockwise ? kBlack : kWhite, fore = clockwise ? kWhite : kBlack;

  rt::Ref<PxSprite> fullFrame = makeFullFrame(radius, color, frames, shape, clockwise, innerRadius);
  auto nextFrame = rt::make<PxSprite>();
  nextFrame->makeGraphic(W, W, back, false);
  auto mask = rt::make<prism::BitmapData>(W * cols, W * rows, false, uint32_t(back));
  auto result = rt::make<prism::BitmapData>(W * cols, W * rows, true, 0);
  // Straight up, as y grows downwards; for the same reason a positive step turns it clockwise.
  PxPoint dir = PxPoint::get(0, -1);
  const double step = clockwise ? 360.0 / frames : -360.0 / frames;
  double sweep = clockwise ? 0 : 360;
  rt::Ref<prism::BitmapData> full = fullFrame->get_pixels()->clone();
  auto poly = rt::make<rt::Array>();
  for (int i = 0; i < 5; ++i) poly->push(rt::Value(PxPoint::get().ref()));

  prism::Point at(0, 0);
  for (int32_t i = 0; i < frames; ++i) {
    at.x = (i % cols) * W;
    at.y = (i / cols) * W;
    result->copyPixels(full.get(), full->get_rect().get(), &at);
    // Frame 0 is kept whole instead of swept, yet the sweep still advances below, so frame 1
    // stands one step from 12 o'clock.
    if (i == 0) {
      fill(*mask, at.x, at.y, W, W, kWhite);
    } else {
      drawSweep(sweep, dir, nextFrame.get(), poly, W, W, back, fore);
      rt::Ref<prism::BitmapData> swept = nextFrame->get_pixels();
      mask->copyPixels(swept.get(), swept->get_rect().get(), &at);
    }
    sweep += step;
    const double t = step * M_PI / 180.0;
    // Both coordinates are computed from the old direction before either is stored; `dir` and
    // `sweep` must advance together, since drawSweep picks its case by one and its end point by
    // the other.
    const double nx = dir->x * std::cos(t) - dir->y * std::sin(t);
    const double ny = dir->y * std::cos(t) + dir->x * std::sin(t);
    dir->set(nx, ny);
  }
  full->dispose();
  fullFrame->destroy();
  nextFrame->destroy();
  // The points came from the pool and go back only now, after the last frame has used them.
  dir->put();
  for (const rt::Value& v : poly->items)
    if (auto* p = v.objectAs<PxBasePoint>()) p->put();

  // Each pixel keeps the dial's colour; its alpha is the dial's times the mask (white keeps, black removes).
  std::vector<uint32_t>& out = result->pixels();
  std::vector<uint32_t>& m = mask->pixels();
  for (size_t i = 0; i < out.size() && i < m.size(); ++i) {
    const uint32_t a = out[i] >> 24, keep = (m[i] >> 16) & 0xFFu;
    // Adding 127 rounds to the nearest value: alpha 128 under a mask of 128 gives 16511 / 255 =
    // 64, and a mask of 255 leaves it at 128.
    out[i] = (out[i] & 0x00FFFFFFu) | (((a * keep + 127) / 255) << 24);
  }
  result->markCpuChanged();
  mask->dispose();
  return result;
}

}  // namespace pixie

using pixie::PxPieDial;

RT_REFLECT(PxPieDial, "pixie.addons.display.PxPieDial") {
  // Writes to `amount` go through set_amount, so they are clamped and change the frame. The five
  // constructor defaults belong to the last five parameters; x, y and radius must be given, and
  // the empty shape becomes CIRCLE.
  c.property("amount", &PxPieDial::amount, nullptr, &PxPieDial::set_amount)
      .field("pieFrames", &PxPieDial::pieFrames)
      .method("makePieDialGraphic", &PxPieDial::makePieDialGraphic)
      .method("makePieDialGraphicSub", &PxPieDial::makePieDialGraphicSub)
      .method("makeFullFrame", &PxPieDial::makeFullFrame)
      .method("drawSweep", &PxPieDial::drawSweep)
      .constructor<double, double, int32_t, int32_t, int32_t, rt::Ref<rt::EnumValue>, bool, int32_t>(
          {rt::Value(int32_t(0xFFFFFFFF)), rt::Value(36), rt::Value(), rt::Value(true), rt::Value(0)});
}
