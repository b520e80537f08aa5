// How the embedded bitmap classes take their pixels: the bitmap is made at
// the decoded image's size, then the image's pixels are copied in.
#pragma once

#include <cstdint>

#include "keel/Image.h"
#include "pixie/system/PxAssets.h"
#include "prism/display/BitmapData.h"
#include "runtime/ClassBuilder.h"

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

// The by-name face every embedded bitmap class shares: its resource name and
// the constructor (width, height, transparent, fill), the first two ignored.
template <class Cls>
void bindEmbeddedBitmap(rt::ClassBuilder<Cls>& c) {
  c.staticProperty("resourceName", [] { return std::string(Cls::resourceName); }, nullptr)
      .template constructor<int32_t, int32_t, bool, uint32_t>(
          {rt::Value(0), rt::Value(0), rt::Value(true), rt::Value(int32_t(0xFFFFFFFF))});
}

}  // namespace pixie
