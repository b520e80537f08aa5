// PxBitmapDataUtil: helpers over bitmap data: weighted per-channel blending,
// difference images, colour replacement, frame sheets with spacing and
// duplicated border pixels, sheets of pre-rotated copies, memory estimates.
#pragma once

#include <cstdint>

#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "prism/display/BitmapData.h"
#include "prism/geom/Point.h"
#include "prism/geom/Rectangle.h"
#include "runtime/Array.h"

namespace pixie {

class PxMatrix;

class PX_PIXIE_API PxBitmapDataUtil {
  RT_STATIC_CLASS(PxBitmapDataUtil)

  // Blends the source area into the destination, each channel weighted by its
  // multiplier out of 256. The rectangle and point are clipped in place.
  static void merge(prism::BitmapData* sourceBitmapData, prism::Rectangle* sourceRect,
                    prism::BitmapData* destBitmapData, prism::Point* destPoint, int32_t redMultiplier,
                    int32_t greenMultiplier, int32_t blueMultiplier, int32_t alphaMultiplier);
  // 0 when equal, -3 / -4 for a width / height mismatch, else a difference bitmap.
  static rt::Value compare(prism::BitmapData* bitmap1, prism::BitmapData* bitmap2);
  static int32_t getDiff(int32_t value1, int32_t value2);
  static int32_t mergeColorComponent(int32_t source, int32_t dest, int32_t multiplier);
  // A list of PxPoint (fetch true), an empty list when something changed, or null.
  static rt::Ref<rt::Array> replaceColor(prism::BitmapData* bitmapData, int32_t color, int32_t newColor,
                                         bool fetchPositions = false, PxRect* rect = nullptr);
  static rt::Ref<prism::BitmapData> addSpacesAndBorders(prism::BitmapData* bitmapData, PxBasePoint* frameSize = nullptr,
                                                        PxBasePoint* spacing = nullptr, PxBasePoint* border = nullptr,
                                                        PxRect* region = nullptr);
  static prism::BitmapData* copyBorderPixels(prism::BitmapData* frameBitmapData, int32_t frameWidth,
                                             int32_t frameHeight, int32_t spaceX, int32_t spaceY, int32_t borderX,
                                             int32_t borderY, int32_t horizontalFrames, int32_t verticalFrames);
  static rt::Ref<prism::BitmapData> generateRotations(prism::BitmapData* brush, int32_t rotations = 16,
                                                      bool antialiasing = false, bool autoBuffer = false);
  static double getMemorySize(prism::BitmapData* bitmapData);

 private:
  static PxMatrix& matrix();
};

}  // namespace pixie
