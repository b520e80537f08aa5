/*
 * A bitmap made from an embedded resource and open to reflection.
 */
#include "pixie/system/debug/GraphicStats.h"

#include "pixie/system/PxEmbeddedBitmap.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

const char* const GraphicStats::resourceName = "__ASSET__:bitmap_pixie_system_debug_GraphicStats";

// The requested size is ignored; the same resource name supplies the dimensions here and the
// content below.
GraphicStats::GraphicStats(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : prism::BitmapData(embeddedWidth(resourceName), embeddedHeight(resourceName), transparent, fillRGBA) {
  adoptEmbedded(*this, resourceName);
}

}  // namespace pixie

RT_REFLECT(pixie::GraphicStats, "pixie.system.debug.GraphicStats") { pixie::bindEmbeddedBitmap(c); }
