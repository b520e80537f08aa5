/*
 * A bitmap filled from an embedded image, also constructible through reflection.
 */
#include "pixie/system/debug/GraphicArrowLeft.h"

#include "pixie/system/PxEmbeddedBitmap.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

const char* const GraphicArrowLeft::resourceName = "__ASSET__:bitmap_pixie_system_debug_GraphicArrowLeft";

// The two unnamed integers are ignored; the base gets the resource's own size before adoptEmbedded
// runs.
GraphicArrowLeft::GraphicArrowLeft(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : prism::BitmapData(embeddedWidth(resourceName), embeddedHeight(resourceName), transparent, fillRGBA) {
  adoptEmbedded(*this, resourceName);
}

}  // namespace pixie

RT_REFLECT(pixie::GraphicArrowLeft, "pixie.system.debug.GraphicArrowLeft") { pixie::bindEmbeddedBitmap(c); }
