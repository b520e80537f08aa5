/*
 * A bitmap that takes its size and content from one embedded resource.
 */
#include "pixie/system/debug/GraphicArrowRight.h"

#include "pixie/system/PxEmbeddedBitmap.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

const char* const GraphicArrowRight::resourceName = "__ASSET__:bitmap_pixie_system_debug_GraphicArrowRight";

// Whatever size the caller passes is dropped, since the base is sized from the resource named
// above.
GraphicArrowRight::GraphicArrowRight(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : prism::BitmapData(embeddedWidth(resourceName), embeddedHeight(resourceName), transparent, fillRGBA) {
  adoptEmbedded(*this, resourceName);
}

}  // namespace pixie

RT_REFLECT(pixie::GraphicArrowRight, "pixie.system.debug.GraphicArrowRight") { pixie::bindEmbeddedBitmap(c); }
