// PxSheetPixels: the two sheet-rebuilding bitmap helpers the frame
// collections need (frames spaced apart, each with a border of repeated edge
// pixels against texture bleeding). They follow the bitmap utilities'
// addSpacesAndBorders and copyBorderPixels exactly; once those utilities are
// in the tree the collections call them and this class goes away.
#pragma once

#include <cstdint>

#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "prism/display/BitmapData.h"

namespace pixie {

class PX_PIXIE_API PxSheetPixels {
 public:
  PxSheetPixels() = delete;

  // A new bitmap: the region (whole bitmap when null) cut into frames of
  // frameSize (one frame when null), spaced by spacing and framed by border.
  static rt::Ref<prism::BitmapData> addSpacesAndBorders(prism::BitmapData* bitmap, PxBasePoint* frameSize = nullptr,
                                                        PxBasePoint* spacing = nullptr, PxBasePoint* border = nullptr,
                                                        PxRect* region = nullptr);
  // Fills the border around every frame of the grid with copies of the
  // frame's outermost pixel columns and rows.
  static prism::BitmapData* copyBorderPixels(prism::BitmapData* bitmap, int32_t frameWidth, int32_t frameHeight,
                                             int32_t spaceX, int32_t spaceY, int32_t borderX, int32_t borderY,
                                             int32_t columns, int32_t rows);
};

}  // namespace pixie
