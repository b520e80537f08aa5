// PxGradient: linear colour gradients as a fill description, as bitmaps
// (optionally in bands of several rows), as the colours down such a bitmap,
// as sprites, and laid over existing bitmaps or sprites.
//
// The gradient is rasterised by the renderer (a shape with a linear gradient
// fill drawn into bitmap data), so it needs a GL context; without one the
// bitmaps stay transparent.
#pragma once

#include <cstdint>

#include "prism/display/BitmapData.h"
#include "runtime/Array.h"
#include "runtime/Record.h"

namespace pixie {

class PxSprite;

class PX_PIXIE_API PxGradient {
  RT_STATIC_CLASS(PxGradient)

  // { matrix, alpha, ratio } for the given colours (an array of colour integers).
  static rt::Ref<rt::Record> createGradientMatrix(int32_t width, int32_t height, rt::Ref<rt::Array> colors,
                                                  int32_t chunkSize = 1, int32_t rotation = 90);
  static rt::Ref<prism::BitmapData> createGradientBitmapData(int32_t width, int32_t height, rt::Ref<rt::Array> colors,
                                                             int32_t chunkSize = 1, int32_t rotation = 90,
                                                             bool interpolate = true);
  static rt::Ref<rt::Array> createGradientArray(int32_t width, int32_t height, rt::Ref<rt::Array> colors,
                                                int32_t chunkSize = 1, int32_t rotation = 90, bool interpolate = true);
  static rt::Ref<PxSprite> createGradientPxSprite(int32_t width, int32_t height, rt::Ref<rt::Array> colors,
                                                  int32_t chunkSize = 1, int32_t rotation = 90,
                                                  bool interpolate = true);
  static rt::Ref<prism::BitmapData> overlayGradientOnBitmapData(rt::Ref<prism::BitmapData> dest, int32_t width,
                                                                int32_t height, rt::Ref<rt::Array> colors,
                                                                int32_t destX = 0, int32_t destY = 0,
                                                                int32_t chunkSize = 1, int32_t rotation = 90,
                                                                bool interpolate = true);
  static rt::Ref<PxSprite> overlayGradientOnPxSprite(rt::Ref<PxSprite> dest, int32_t width, int32_t height,
                                                     rt::Ref<rt::Array> colors, int32_t destX = 0, int32_t destY = 0,
                                                     int32_t chunkSize = 1, int32_t rotation = 90,
                                                     bool interpolate = true);
};

}  // namespace pixie
