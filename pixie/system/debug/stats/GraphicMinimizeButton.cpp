/*
 * Wraps an embedded picture as bitmap data, filled as soon as it is constructed.
 */
#include "pixie/system/debug/stats/GraphicMinimizeButton.h"

#include "pixie/system/PxEmbeddedBitmap.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

const char* const GraphicMinimizeButton::resourceName = "__ASSET__:bitmap_pixie_system_debug_stats__Stats_GraphicMinimizeButton";

// Both size arguments are ignored: the base class takes the embedded picture's own size, before
// the body adopts the picture.
GraphicMinimizeButton::GraphicMinimizeButton(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : prism::BitmapData(embeddedWidth(resourceName), embeddedHeight(resourceName), transparent, fillRGBA) {
  adoptEmbedded(*this, resourceName);
}

}  // namespace pixie

RT_REFLECT(pixie::GraphicMinimizeButton, "pixie.system.debug.stats._Stats.GraphicMinimizeButton") { pixie::bindEmbeddedBitmap(c); }
