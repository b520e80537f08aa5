/*
 * Makes a bitmap from the embedded tile image that `PxTransitionSprite` falls back on when it is
 * given no graphic.
 */
#include "pixie/addons/transition/GraphicTransTileDiamond.h"

#include "pixie/system/PxEmbeddedBitmap.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

const char* const GraphicTransTileDiamond::resourceName = "__ASSET__:bitmap_pixie_addons_transition_GraphicTransTileDiamond";

// Width and height are accepted but ignored: the base gets the image's own dimensions, so that the
// adopted content matches the bitmap's size.
GraphicTransTileDiamond::GraphicTransTileDiamond(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : prism::BitmapData(embeddedWidth(resourceName), embeddedHeight(resourceName), transparent, fillRGBA) {
  adoptEmbedded(*this, resourceName);
}

}  // namespace pixie

using pixie::GraphicTransTileDiamond;

RT_REFLECT(GraphicTransTileDiamond, "pixie.addons.transition.GraphicTransTileDiamond") {
  c.staticProperty("resourceName", [] { return std::string(GraphicTransTileDiamond::resourceName); }, nullptr)
      .constructor<int32_t, int32_t, bool, uint32_t>(
          {rt::Value(0), rt::Value(0), rt::Value(true), rt::Value(int32_t(0xFFFFFFFF))});
}
