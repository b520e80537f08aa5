/*
 * A bitmap backed by an embedded resource, bound for reflection like its sibling graphics.
 */
#include "pixie/system/debug/GraphicCloseButton.h"

#include "pixie/system/PxEmbeddedBitmap.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

const char* const GraphicCloseButton::resourceName = "__ASSET__:bitmap_pixie_system_debug_GraphicCloseButton";

// Only transparent and fillRGBA reach the base; width and height come from the resource.
GraphicCloseButton::GraphicCloseButton(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : prism::BitmapData(embeddedWidth(resourceName), embeddedHeight(resourceName), transparent, fillRGBA) {
  adoptEmbedded(*this, resourceName);
}

}  // namespace pixie

RT_REFLECT(pixie::GraphicCloseButton, "pixie.system.debug.GraphicCloseButton") { pixie::bindEmbeddedBitmap(c); }
