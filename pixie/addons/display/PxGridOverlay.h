// PxGridOverlay: checkerboard images of rectangular cells in two
// alternating colours, as a new sprite, as a bare bitmap, or blended over
// an existing sprite. Static operations only; every call paints anew.
// A width or height of -1 stands for the game area's.
#pragma once

#include <cstdint>

#include "pixie/PxSprite.h"
#include "prism/display/BitmapData.h"
#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API PxGridOverlay {
  RT_STATIC_CLASS(PxGridOverlay)

 public:
  PxGridOverlay() = delete;

  // A sprite at (0, 0) showing the grid; null when the size is smaller than a cell.
  static rt::Ref<PxSprite> create(int32_t cellWidth, int32_t cellHeight, int32_t width = -1, int32_t height = -1,
                                  bool alternate = true, int32_t color1 = int32_t(0xFFE7E6E6),
                                  int32_t color2 = int32_t(0xFFD9D5D5));
  // Alternate: each row starts with the other colour than the row above (a
  // checkerboard); otherwise with the same one (vertical stripes).
  static rt::Ref<prism::BitmapData> createGrid(int32_t cellWidth, int32_t cellHeight, int32_t width, int32_t height,
                                               bool alternate, int32_t color1, int32_t color2);
  // The grid blended over the sprite's pixels; null when the size is smaller than a cell.
  static rt::Ref<PxSprite> overlay(rt::Ref<PxSprite> sprite, int32_t cellWidth, int32_t cellHeight,
                                   int32_t width = -1, int32_t height = -1, bool alternate = true,
                                   int32_t color1 = int32_t(0x88E7E6E6), int32_t color2 = int32_t(0x88D9D5D5));
};

}  // namespace pixie
