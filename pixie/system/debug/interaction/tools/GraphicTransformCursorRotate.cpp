/*
 * Builds the rotate cursor from its embedded image: the base bitmap must be constructed with the
 * image's width and height before adoptEmbedded can work on it, and both steps use the same
 * resourceName.
 */
#include "pixie/system/debug/interaction/tools/GraphicTransformCursorRotate.h"

#include "pixie/system/PxEmbeddedBitmap.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

const char* const GraphicTransformCursorRotate::resourceName = "__ASSET__:bitmap_pixie_system_debug_interaction_tools__Transform_GraphicTransformCursorRotate";

GraphicTransformCursorRotate::GraphicTransformCursorRotate(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : prism::BitmapData(embeddedWidth(resourceName), embeddedHeight(resourceName), transparent, fillRGBA) {
  adoptEmbedded(*this, resourceName);
}

}  // namespace pixie

RT_REFLECT(pixie::GraphicTransformCursorRotate, "pixie.system.debug.interaction.tools._Transform.GraphicTransformCursorRotate") { pixie::bindEmbeddedBitmap(c); }
