/*
 * Reads and writes bitmap pixels for blending, comparing, recolouring and building sheets. Most
 * methods stand alone, but addSpacesAndBorders lays out the frames and then has copyBorderPixels
 * fill the borders, so both must use the same cell arithmetic. compare relies on getDiff for each
 * channel, and generateRotations draws through one shared matrix. The scans that a script can make
 * very long ask for its remaining time as they go and throw when it runs out.
 */
#include "pixie/util/PxBitmapDataUtil.h"

#include <algorithm>
#include <cmath>

#include "pixie/math/PxMatrix.h"
#include "pixie/util/PxColor.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/sys/ScriptAccount.h"

namespace pixie {

namespace {
template <class T>
T* need(T* p) {
  if (!p) throw rt::NullReference();
  return p;
}
// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2.
int32_t roundHalfUp(double v) { return int32_t(std::floor(v + 0.5)); }
// A coordinate truncated towards zero, held to the int range (NaN: 0).
int32_t intPart(double v) {
  // The clamp comes before the cast, because converting a double outside the int range is
  // undefined.
  return std::isnan(v) ? 0 : int32_t(std::clamp(std::trunc(v), double(INT32_MIN), double(INT32_MAX)));
}
// Shifts 24, 16, 8 and 0 pick alpha, red, green and blue: 0x80FF4000 with shift 16 gives 0xFF.
int32_t channel(uint32_t c, int shift) { return int32_t((c >> shift) & 0xFF); }
}  // namespace

// One matrix, made on first use and shared by later calls, so a user must reset it with identity()
// before building a transform.
PxMatrix& PxBitmapDataUtil::matrix() {
  static rt::Ref<PxMatrix> m = rt::make<PxMatrix>();
  return *m;
}

void PxBitmapDataUtil::merge(prism::BitmapData* src, prism::Rectangle* r, prism::BitmapData* dst, prism::Point* p,
                             int32_t mR, int32_t mG, int32_t mB, int32_t mA) {
  need(src);
  need(r);
  need(dst);
  need(p);
  const double sw = src->get_width(), sh = src->get_height(), dw = dst->get_width(), dh = dst->get_height();
  if (p->x >= dw || p->y >= dh || r->x >= sw || r->y >= sh || r->x + r->width <= 0 || r->y + r->height <= 0) return;
  while (r->x + r->width > sw || r->y + r->height > sh || r->x < 0 || r->y < 0 || p->x < 0 || p->y < 0) {
    if (r->x + r->width > sw) r->width = sw - r->x;
    if (r->y + r->height > sh) r->height = sh - r->y;
    // Cutting off what lies left of the source moves the target by the same amount: x -2, width 8
    // and target 1 become 0, 6 and 3.
    if (r->x < 0) {
      p->x = p->x - r->x;
      r->width = r->x + r->width;
      r->x = 0;
    }
    if (r->y < 0) {
      p->y = p->y - r->y;
      r->height = r->y + r->height;
      r->y = 0;
    }
    if (p->x >= dw || p->y >= dh) return;
    // The reverse case: target -3 with x 0 and width 10 becomes target 0, x 3 and width 7. The
    // width can drop to zero or below here, which the check after the loop catches.
    if (p->x < 0) {
      r->x = r->x - p->x;
      r->width = p->x + r->width;
      p->x = 0;
    }
    if (p->y < 0) {
      r->y = r->y - p->y;
      r->height = p->y + r->height;
      p->y = 0;
    }
  }
  if (r->width <= 0 || r->height <= 0) return;
  const int32_t rx = roundHalfUp(r->x), ry = roundHalfUp(r->y), w = roundHalfUp(r->width), h = roundHalfUp(r->height);
  const int32_t px = roundHalfUp(p->x), py = roundHalfUp(p->y);
  // The factor is 1/256. With s 200, d 100 and m 64 the result is (12800 + 19200) / 256 = 125; m
  // 256 gives s and m 0 gives d. The clamp matters for multipliers outside 0 to 256.
  auto mix = [](int32_t s, int32_t d, int32_t m) {
    const int32_t v = int32_t((double(s) * m + double(d) * (256 - m)) * 0.00390625);
    return std::clamp(v, 0, 255);
  };
  dst->lock();
  for (int32_t i = 0; i < w; ++i) {
    for (int32_t j = 0; j < h; ++j) {
      const uint32_t s = src->getPixel32(rx + i, ry + j), d = dst->getPixel32(px + i, py + j);
      const PxColor c = PxColor::fromRGB(mix(channel(s, 16), channel(d, 16), mR), mix(channel(s, 8), channel(d, 8), mG),
                                         mix(channel(s, 0), channel(d, 0), mB), mix(channel(s, 24), channel(d, 24), mA));
      dst->setPixel32(px + i, py + j, uint32_t(int32_t(c)));
    }
  }
  dst->unlock();
}

rt::Value PxBitmapDataUtil::compare(prism::BitmapData* b1, prism::BitmapData* b2) {
  // Tested before the null checks, so two nulls compare as equal while a single null throws.
  if (b1 == b2) return rt::Value(0);
  need(b1);
  need(b2);
  if (b1->get_width() != b2->get_width()) return rt::Value(-3);
  if (b1->get_height() != b2->get_height()) return rt::Value(-4);
  const int32_t w = b1->get_width(), h = b1->get_height();
  // Starts as all zeros, so pixels that are equal stay fully transparent in the result.
  auto diff = rt::make<prism::BitmapData>(w, h, true, 0u);
  bool differs = false;
  const auto& a = b1->pixels();
  const auto& b = b2->pixels();
  auto& out = diff->pixels();
  for (int32_t x = 0; x < w; ++x) {
    for (int32_t y = 0; y < h; ++y) {
      const size_t k = size_t(y) * size_t(w) + size_t(x);
      const uint32_t p1 = a[k], p2 = b[k];
      if (p1 == p2) continue;
      differs = true;
      // A colour difference wins over an alpha one: 0xFF102030 against 0xFF082030 gives
      // 0xFF080000, and any alpha difference is then dropped. Where only alpha differs, the pixel
      // is white with the difference as its alpha.
      if ((p1 & 0xFFFFFF) != (p2 & 0xFFFFFF)) {
        out[k] = 0xFF000000u | uint32_t(getDiff(channel(p1, 16), channel(p2, 16))) << 16 |
                 uint32_t(getDiff(channel(p1, 8), channel(p2, 8))) << 8 | uint32_t(getDiff(channel(p1, 0), channel(p2, 0)));
      } else {
        out[k] = uint32_t(getDiff(channel(p1, 24), channel(p2, 24))) << 24 | 0xFFFFFFu;
      }
    }
  }
  if (!differs) return rt::Value(0);
  // The pixels were written straight into the store rather than through setPixel32, so the change
  // is reported by hand.
  diff->markCpuChanged();
  return rt::Value(diff);
}

// Wraps modulo 256 instead of going negative: 10 against 20 gives 246. Two byte inputs therefore
// give 0 to 255, which compare needs to pack the results without spilling into a neighbouring
// channel.
int32_t PxBitmapDataUtil::getDiff(int32_t value1, int32_t value2) {
  const int32_t d = value1 - value2;
  return d < 0 ? d + 256 : d;
}

// Uses the weighting of merge but does not clamp, so a multiplier outside 0 to 256 can give a
// value outside the byte range.
int32_t PxBitmapDataUtil::mergeColorComponent(int32_t source, int32_t dest, int32_t multiplier) {
  return int32_t((double(dest) * (256 - multiplier) + double(source) * multiplier) / 256);
}

rt::Ref<rt::Array> PxBitmapDataUtil::replaceColor(prism::BitmapData* bitmapData, int32_t color, int32_t newColor,
                                                  bool fetchPositions, PxRect* rect) {
  need(bitmapData);
  // With fetchPositions the list exists from the start, so a scan without a match returns an empty
  // list, not null.
  rt::Ref<rt::Array> result = fetchPositions ? rt::make<rt::Array>() : nullptr;
  // The bounds are 64-bit because a start and a count may each be near the int limit, and their
  // sum must not overflow.
  int64_t startX = 0, startY = 0, columns = bitmapData->get_width(), rows = bitmapData->get_height();
  if (rect) {
    startX = intPart(rect->x);
    startY = intPart(rect->y);
    columns = std::max<int64_t>(intPart(rect->width), columns);
    rows = std::max<int64_t>(intPart(rect->height), rows);
  }
  const int64_t width = bitmapData->get_width(), height = bitmapData->get_height();
  bool changed = false;
  uint32_t visited = 0;
  bitmapData->lock();
  for (int64_t y = startY; y < startY + rows; ++y) {
    for (int64_t x = startX; x < startX + columns; ++x) {
      // A script's rectangle may reach far past the bitmap, over more
      // positions than the script has the time for, and its own time check
      // cannot run inside this loop: its time is asked as the scan goes.
      if (++visited % 65536 == 0 && rt::ScriptAccount::runningOutOfTime()) {
        // Unlocked before the throw, or the bitmap would stay locked.
        bitmapData->unlock();
        throw rt::Exception("PxBitmapDataUtil.replaceColor: the scan was stopped at row " +
                            std::to_string(y - startY) + " of " + std::to_string(rows) +
                            ": the script ran out of time");
      }
      // A position outside the bitmap reads as 0 and takes no colour.
      const bool inside = x >= 0 && y >= 0 && x < width && y < height;
      if ((inside ? bitmapData->getPixel32(int32_t(x), int32_t(y)) : 0u) != uint32_t(color)) continue;
      if (inside) bitmapData->setPixel32(int32_t(x), int32_t(y), uint32_t(newColor));
      // When color is 0, positions outside the bitmap match as well: they count as a change and
      // are listed although nothing is written.
      changed = true;
      if (fetchPositions) result->push(rt::Value(PxPoint::get(double(x), double(y)).ref()));
    }
  }
  bitmapData->unlock();
  if (changed && !result) result = rt::make<rt::Array>();
  return result;
}

rt::Ref<prism::BitmapData> PxBitmapDataUtil::addSpacesAndBorders(prism::BitmapData* bitmapData,
                                                                 PxBasePoint* frameSize, PxBasePoint* spacing,
                                                                 PxBasePoint* border, PxRect* region) {
  need(bitmapData);
  rt::Ref<PxRect> area = region ? rt::Ref<PxRect>(region)
                                : PxRect::get(0, 0, bitmapData->get_width(), bitmapData->get_height());
  const int32_t fw = frameSize ? int32_t(frameSize->x) : int32_t(area->width);
  const int32_t fh = frameSize ? int32_t(frameSize->y) : int32_t(area->height);
  // A frame side of 0 gives no frames instead of a division by zero. The division truncates, so a
  // partial frame at the right or bottom edge is not copied.
  const int32_t columns = fw != 0 ? int32_t(area->width / fw) : 0;
  const int32_t rows = fh != 0 ? int32_t(area->height / fh) : 0;
  const int32_t sx = spacing ? int32_t(spacing->x) : 0, sy = spacing ? int32_t(spacing->y) : 0;
  const int32_t bx = border ? int32_t(border->x) : 0, by = border ? int32_t(border->y) : 0;
  // For a 64 by 32 area with 32 by 32 frames, spacing 2 and border 1, there are 2 columns and 1
  // row: the width is 64 + 2 + 4 = 70 and the height 32 + 0 + 2 = 34.
  auto result = rt::make<prism::BitmapData>(int32_t(area->width + (columns - 1) * sx + 2 * columns * bx),
                                            int32_t(area->height + (rows - 1) * sy + 2 * rows * by), true, 0u);
  prism::Rectangle tile(0, 0, fw, fh);
  prism::Point at;
  result->lock();
  for (int32_t i = 0; i < columns; ++i) {
    for (int32_t j = 0; j < rows; ++j) {
      tile.x = area->x + i * fw;
      tile.y = area->y + j * fh;
      // Each cell is a frame, its two borders and the gap: in that example the second frame starts
      // at 36 + 1 = 37 and ends before 69, leaving one pixel for its border.
      at.x = i * (fw + sx + 2 * bx) + bx;
      at.y = j * (fh + sy + 2 * by) + by;
      result->copyPixels(bitmapData, &tile, &at);
    }
  }
  result->unlock();
  // Has to follow the tile copies, since the borders are taken from the frames already placed in
  // the result.
  copyBorderPixels(result.get(), fw, fh, sx, sy, bx, by, columns, rows);
  return result;
}

prism::BitmapData* PxBitmapDataUtil::copyBorderPixels(prism::BitmapData* bmd, int32_t fw, int32_t fh, int32_t sx,
                                                      int32_t sy, int32_t bx, int32_t by, int32_t columns,
                                                      int32_t rows) {
  need(bmd);
  bmd->lock();
  prism::Rectangle rect;
  prism::Point at;
  // Copies the first and last line of each frame outwards `border` times along
  // one axis: `pos` is the line's coordinate in the rectangle, `out` in the point.
  auto spread = [&](int32_t frames, int32_t frame, int32_t space, int32_t border, double& pos, double& out) {
    for (int32_t i = 0; i < frames; ++i) {
      // Must match the placement in addSpacesAndBorders. With frame 32, border 1 and space 2, the
      // second frame's first line is 37, copied to 36, and its last is 68, copied to 69.
      pos = i * (frame + 2 * border + space) + border;
      for (int32_t j = 0; j < border; ++j) {
        out = pos - j - 1;
        bmd->copyPixels(bmd, &rect, &at);
      }
      pos += frame - 1;
      for (int32_t j = 0; j < border; ++j) {
        out = pos + j + 1;
        bmd->copyPixels(bmd, &rect, &at);
      }
    }
  };
  rect.setTo(0, 0, 1, bmd->get_height());
  spread(columns, fw, sx, bx, rect.x, at.x);
  // The strip turns from a full-height column into a full-width row. Running this pass second
  // copies the side borders along with the frames, which fills the corners too.
  rect.setTo(0, 0, bmd->get_width(), 1);
  at.x = 0;
  at.y = 0;
  spread(rows, fh, sy, by, rect.y, at.y);
  bmd->unlock();
  return bmd;
}

rt::Ref<prism::BitmapData> PxBitmapDataUtil::generateRotations(prism::BitmapData* brush, int32_t rotations,
                                                               bool antialiasing, bool autoBuffer) {
  need(brush);
  // Fewer than one rotation still yields the unrotated brush in one cell.
  if (rotations < 1) rotations = 1;
  int32_t size = std::max(brush->get_width(), brush->get_height());
  // A square turned by 45 degrees spans about 1.41 times its side, so half as much again leaves
  // room: 20 becomes 30.
  if (autoBuffer) size = int32_t(size * 1.5);
  // The grid is close to square and may have spare cells: 10 rotations give 3 rows of 4. The two
  // extra cells are drawn too, with the angle running on to 360 and 396 degrees.
  const int64_t rows = int64_t(std::sqrt(double(rotations)));
  const int64_t columns = int64_t(std::ceil(double(rotations) / double(rows)));
  // A count a script gives may make a grid far past what a bitmap holds (its
  // sides past an int): the sheet is held to an int and to a script's cap,
  // and the cells wholly beyond it are not drawn, as a draw there leaves the
  // sheet as it is (a turned copy spills at most into its neighbour cell).
  int32_t sheetW = int32_t(std::min<int64_t>(int64_t(size) * columns, INT32_MAX));
  int32_t sheetH = int32_t(std::min<int64_t>(int64_t(size) * rows, INT32_MAX));
  rt::ScriptAccount::capBitmap(sheetW, sheetH, "generateRotations");
  auto result = rt::make<prism::BitmapData>(sheetW, sheetH, true, 0u);
  // At least 1, so that an empty brush does not divide by zero below.
  const int64_t cell = std::max(size, 1);
  // The division drops a partly visible cell; the 2 adds it back, plus one more whose turned copy
  // may spill into view.
  const int64_t drawnRows = std::min<int64_t>(rows, result->get_height() / cell + 2);
  const int64_t drawnColumns = std::min<int64_t>(columns, result->get_width() / cell + 2);
  const double step = 360.0 / rotations;
  const int32_t halfW = int32_t(brush->get_width() * 0.5), halfH = int32_t(brush->get_height() * 0.5);
  const int32_t centre = int32_t(size * 0.5);
  PxMatrix& m = matrix();
  double angle = 0;
  for (int64_t r = 0; r < drawnRows; ++r) {
    if (rt::ScriptAccount::runningOutOfTime())
      throw rt::Exception("PxBitmapDataUtil.generateRotations: the drawing was stopped at row " + std::to_string(r) +
                          " of " + std::to_string(drawnRows) + ": the script ran out of time");
    for (int64_t c = 0; c < drawnColumns; ++c) {
      m.identity();
      // The order matters: the brush's middle goes to the origin, the turn happens around it, and
      // only then does the copy move to the centre of its cell.
      m.translate(-halfW, -halfH);
      m.rotate(angle * (M_PI / 180));
      m.translate(double(centre + c * size), double(centre + r * size));
      angle += step;
      result->draw(rt::Ref<rt::Object>(brush), &m, nullptr, std::nullopt, nullptr, antialiasing);
    }
    // Columns that are not drawn still use up their angles, so the next row starts at the angle it
    // would have in the full grid.
    if (drawnColumns < columns) angle += step * double(columns - drawnColumns);
  }
  return result;
}

double PxBitmapDataUtil::getMemorySize(prism::BitmapData* bitmapData) {
  need(bitmapData);
  // Four bytes per pixel, so 100 by 50 gives 20000. Multiplying as doubles avoids int overflow on
  // large sides.
  return double(bitmapData->get_width()) * double(bitmapData->get_height()) * 4;
}

RT_STATIC_REFLECT(PxBitmapDataUtil, "pixie.util.PxBitmapDataUtil") {
  using rt::Value;
  // These script defaults repeat those in the header's declarations, so the two must be changed
  // together.
  const Value no(false), none, sixteen(16);
  c.staticMethod("merge", &PxBitmapDataUtil::merge)
      .staticMethod("compare", &PxBitmapDataUtil::compare)
      .staticMethod("getDiff", &PxBitmapDataUtil::getDiff)
      .staticMethod("mergeColorComponent", &PxBitmapDataUtil::mergeColorComponent)
      .staticMethod("replaceColor", &PxBitmapDataUtil::replaceColor, {no, none})
      .staticMethod("addSpacesAndBorders", &PxBitmapDataUtil::addSpacesAndBorders, {none, none, none, none})
      .staticMethod("copyBorderPixels", &PxBitmapDataUtil::copyBorderPixels)
      .staticMethod("generateRotations", &PxBitmapDataUtil::generateRotations, {sixteen, no, no})
      .staticMethod("getMemorySize", &PxBitmapDataUtil::getMemorySize);
}

}  // namespace pixie
