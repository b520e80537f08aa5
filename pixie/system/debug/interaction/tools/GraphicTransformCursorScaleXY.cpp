/*
 * Builds the cursor for scaling both axes from its embedded image, taking the base bitmap's size
 * from resourceName and then calling adoptEmbedded with the same name; the two size arguments are
 * accepted but ignored.
 */
#include "pixie/system/debug/interaction/tools/GraphicTransformCursorScaleXY.h"

#include "pixie/system/PxEmbeddedBitmap.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

const char* const GraphicTransformCursorScaleXY::resourceName = "__ASSET__:bitmap_pixie_system_debug_interaction_tools__Transform_GraphicTransformCursorScaleXY";

GraphicTransformCursorScaleXY::GraphicTransformCursorScaleXY(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : prism::BitmapData(embeddedWidth(resourceName), embeddedHeight(resourceName), transparent, fillRGBA) {
  adoptEmbedded(*this, resourceName);
}

}  // namespace pixie

RT_REFLECT(pixie::GraphicTransformCursorScaleXY, "pixie.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleXY") { pixie::bindEmbeddedBitmap(c); }
