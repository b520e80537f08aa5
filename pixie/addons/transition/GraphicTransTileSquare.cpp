/*
 * Makes a bitmap from an embedded tile sheet, in two steps: a base of the image's size, then the
 * image itself.
 */
#include "pixie/addons/transition/GraphicTransTileSquare.h"

#include "pixie/system/PxEmbeddedBitmap.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

const char* const GraphicTransTileSquare::resourceName = "__ASSET__:bitmap_pixie_addons_transition_GraphicTransTileSquare";

GraphicTransTileSquare::GraphicTransTileSquare(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : prism::BitmapData(embeddedWidth(resourceName), embeddedHeight(resourceName), transparent, fillRGBA) {
  adoptEmbedded(*this, resourceName);
}

}  // namespace pixie

using pixie::GraphicTransTileSquare;

// Scripts may leave out all four arguments; the zero sizes have no effect, and the fill's int32_t
// -1 carries the bits 0xFFFFFFFF.
RT_REFLECT(GraphicTransTileSquare, "pixie.addons.transition.GraphicTransTileSquare") {
  c.staticProperty("resourceName", [] { return std::string(GraphicTransTileSquare::resourceName); }, nullptr)
      .constructor<int32_t, int32_t, bool, uint32_t>(
          {rt::Value(0), rt::Value(0), rt::Value(true), rt::Value(int32_t(0xFFFFFFFF))});
}
