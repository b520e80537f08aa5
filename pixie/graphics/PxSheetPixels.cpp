/*
 * Rebuilds a sprite sheet with gaps and borders between its frames. addSpacesAndBorders works out
 * the grid, copies each frame to its new place, then calls copyBorderPixels to fill the borders.
 * Both compute frame positions with the same formula, so a change to one must be made in the
 * other.
 */
#include "pixie/graphics/PxSheetPixels.h"

#include <algorithm>

#include "runtime/Number.h"

namespace pixie {

rt::Ref<prism::BitmapData> PxSheetPixels::addSpacesAndBorders(prism::BitmapData* bitmap, PxBasePoint* frameSize,
                                                               PxBasePoint* spacing, PxBasePoint* border,
                                                               PxRect* region) {
  using rt::number::truncate;
  if (!bitmap) return nullptr;
  int32_t rx = 0, ry = 0, rw = bitmap->get_width(), rh = bitmap->get_height();
  if (region) {
    rx = truncate(region->x);
    ry = truncate(region->y);
    rw = truncate(region->width);
    rh = truncate(region->height);
  }
  int32_t fw = frameSize ? truncate(frameSize->x) : rw, fh = frameSize ? truncate(frameSize->y) : rh;
  int32_t sx = spacing ? truncate(spacing->x) : 0, sy = spacing ? truncate(spacing->y) : 0;
  int32_t bx = border ? truncate(border->x) : 0, by = border ? truncate(border->y) : 0;
  // Only whole frames count; a frame size of zero or less gives no columns or rows and avoids
  // dividing by zero.
  int32_t cols = fw > 0 ? rw / fw : 0, rows = fh > 0 ? rh / fh : 0;
  // Gaps lie between frames, borders on both sides of each. A 64x32 region with 16x16 frames,
  // spacing 2 and border 1 has 4 columns and 2 rows: 64 + 3*2 + 4*2 = 78 wide, 32 + 2 + 4 = 38
  // high.
  int32_t w = rw + std::max(0, cols - 1) * sx + cols * 2 * bx;
  int32_t h = rh + std::max(0, rows - 1) * sy + rows * 2 * by;
  auto out = rt::make<prism::BitmapData>(w, h, true, 0);
  auto src = rt::make<prism::Rectangle>();
  auto dst = rt::make<prism::Point>();
  for (int32_t j = 0; j < rows; ++j) {
    for (int32_t i = 0; i < cols; ++i) {
      src->setTo(rx + i * fw, ry + j * fh, fw, fh);
      // In that example the second column starts at 1 * (16 + 2 + 2) + 1 = 21.
      dst->setTo(i * (fw + sx + 2 * bx) + bx, j * (fh + sy + 2 * by) + by);
      out->copyPixels(bitmap, src.get(), dst.get());
    }
  }
  copyBorderPixels(out.get(), fw, fh, sx, sy, bx, by, cols, rows);
  return out;
}

prism::BitmapData* PxSheetPixels::copyBorderPixels(prism::BitmapData* bitmap, int32_t fw, int32_t fh, int32_t sx,
                                                   int32_t sy, int32_t bx, int32_t by, int32_t cols, int32_t rows) {
  // An empty frame must stop here, since the clamp below needs a low bound no greater than its
  // high one.
  if (!bitmap || fw <= 0 || fh <= 0 || (bx <= 0 && by <= 0)) return bitmap;
  std::vector<uint32_t>& px = bitmap->pixels();
  const int32_t W = bitmap->get_width(), H = bitmap->get_height();
  auto at = [&](int32_t x, int32_t y) -> uint32_t* {
    return (x < 0 || y < 0 || x >= W || y >= H) ? nullptr : &px[size_t(y) * size_t(W) + size_t(x)];
  };
  for (int32_t j = 0; j < rows; ++j) {
    for (int32_t i = 0; i < cols; ++i) {
      const int32_t x0 = i * (fw + sx + 2 * bx) + bx, y0 = j * (fh + sy + 2 * by) + by;
      // Every border pixel takes the nearest pixel of the frame (edges and corners).
      for (int32_t y = y0 - by; y < y0 + fh + by; ++y) {
        for (int32_t x = x0 - bx; x < x0 + fw + bx; ++x) {
          // Frame pixels are sources only and never written, so the order of filling doesn't
          // matter.
          if (x >= x0 && x < x0 + fw && y >= y0 && y < y0 + fh) continue;
          uint32_t* d = at(x, y);
          // With x0 = 1 and fw = 16, column 0 clamps to 1 and column 17 to 16.
          const uint32_t* s = at(std::clamp(x, x0, x0 + fw - 1), std::clamp(y, y0, y0 + fh - 1));
          if (d && s) *d = *s;
        }
      }
    }
  }
  // The pixels were written straight into the vector, so the bitmap has to be told.
  bitmap->markCpuChanged();
  return bitmap;
}

}  // namespace pixie
