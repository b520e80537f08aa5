/*
 * Builds the corner bitmap at its embedded image's own size and then copies that image's pixels
 * over the fill. If the image cannot be had, the size is 0 by 0 and the copy is skipped.
 */
#include "pixie/system/GraphicLogoCorners.h"

#include "pixie/system/PxAssets.h"
#include "pixie/system/PxEmbeddedBitmap.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

const char* const GraphicLogoCorners::resourceName = "__ASSET__:bitmap_pixie_system__PxPreloader_GraphicLogoCorners";

GraphicLogoCorners::GraphicLogoCorners(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : prism::BitmapData(embeddedWidth(resourceName), embeddedHeight(resourceName), transparent, fillRGBA) {
  adoptEmbedded(*this, resourceName);
}

}  // namespace pixie

using pixie::GraphicLogoCorners;

// The default fill is passed to scripts as a signed 32-bit value, so 0xFFFFFFFF appears as -1 and
// becomes 0xFFFFFFFF again as uint32_t.
RT_REFLECT(GraphicLogoCorners, "pixie.system.GraphicLogoCorners") {
  c.staticProperty("resourceName", [] { return std::string(GraphicLogoCorners::resourceName); }, nullptr)
      .constructor<int32_t, int32_t, bool, uint32_t>(
          {rt::Value(0), rt::Value(0), rt::Value(true), rt::Value(int32_t(0xFFFFFFFF))});
}
