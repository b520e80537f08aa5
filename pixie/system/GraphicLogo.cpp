/*
 * Builds a bitmap from an embedded image: the base is sized from the resource, then adoptEmbedded
 * copies the pixels in. Both steps must use the same resource name, since the copy is skipped when
 * the pixel counts differ.
 */
#include "pixie/system/GraphicLogo.h"

#include "pixie/system/PxAssets.h"
#include "pixie/system/PxEmbeddedBitmap.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

const char* const GraphicLogo::resourceName = "__ASSET__:bitmap_pixie_system_GraphicLogo";

GraphicLogo::GraphicLogo(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : prism::BitmapData(embeddedWidth(resourceName), embeddedHeight(resourceName), transparent, fillRGBA) {
  adoptEmbedded(*this, resourceName);
}

}  // namespace pixie

using pixie::GraphicLogo;

RT_REFLECT(GraphicLogo, "pixie.system.GraphicLogo") {
  c.staticProperty("resourceName", [] { return std::string(GraphicLogo::resourceName); }, nullptr)
      .constructor<int32_t, int32_t, bool, uint32_t>(
          {rt::Value(0), rt::Value(0), rt::Value(true), rt::Value(int32_t(0xFFFFFFFF))});
}
