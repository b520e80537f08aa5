// How the embedded bitmap classes take their pixels: the bitmap is made at
// the decoded image's size, then the image's pixels are copied in.
#pragma once

#include <cstdint>

#include "keel/Image.h"
#include "pixie/system/PxAssets.h"
#include "prism/display/BitmapData.h"

namespace pixie {

inline int32_t embeddedWidth(const char* resourceName) {
  const keel::Image* image = PxAssets::embeddedImage(resourceName);
  return image ? image->width : 0;
}

inline int32_t embeddedHeight(const char* resourceName) {
  const keel::Image* image = PxAssets::embeddedImage(resourceName);
  return image ? image->height : 0;
}

inline void adoptEmbedded(prism::BitmapData& bitmap, const char* resourceName) {
  const keel::Image* image = PxAssets::embeddedImage(resourceName);
  if (!image) return;
  rt::Ref<prism::BitmapData> decoded = prism::BitmapData::fromImage(image, bitmap.get_transparent());
  if (decoded && decoded->pixels().size() == bitmap.pixels().size()) {
    bitmap.pixels() = decoded->pixels();
    bitmap.markCpuChanged();
  }
}

}  // namespace pixie
