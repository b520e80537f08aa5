/*
 * Makes a bitmap from an embedded tile image, asking the resource for its size first and adopting
 * its content once the base exists.
 */
#include "pixie/addons/transition/GraphicTransTileCircle.h"

#include "pixie/system/PxEmbeddedBitmap.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

const char* const GraphicTransTileCircle::resourceName = "__ASSET__:bitmap_pixie_addons_transition_GraphicTransTileCircle";

// The two size parameters are unnamed because the resource decides the size; they keep the usual
// bitmap argument order for callers.
GraphicTransTileCircle::GraphicTransTileCircle(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : prism::BitmapData(embeddedWidth(resourceName), embeddedHeight(resourceName), transparent, fillRGBA) {
  adoptEmbedded(*this, resourceName);
}

}  // namespace pixie

using pixie::GraphicTransTileCircle;

RT_REFLECT(GraphicTransTileCircle, "pixie.addons.transition.GraphicTransTileCircle") {
  c.staticProperty("resourceName", [] { return std::string(GraphicTransTileCircle::resourceName); }, nullptr)
      .constructor<int32_t, int32_t, bool, uint32_t>(
          {rt::Value(0), rt::Value(0), rt::Value(true), rt::Value(int32_t(0xFFFFFFFF))});
}
