/*
 * Builds the transform tool's button icon from its embedded image: the width and height come from
 * the resource, not from the constructor's first two arguments, and adoptEmbedded runs once the
 * base bitmap exists.
 */
#include "pixie/system/debug/interaction/tools/GraphicTransformTool.h"

#include "pixie/system/PxEmbeddedBitmap.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

const char* const GraphicTransformTool::resourceName = "__ASSET__:bitmap_pixie_system_debug_interaction_tools__Transform_GraphicTransformTool";

GraphicTransformTool::GraphicTransformTool(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : prism::BitmapData(embeddedWidth(resourceName), embeddedHeight(resourceName), transparent, fillRGBA) {
  adoptEmbedded(*this, resourceName);
}

}  // namespace pixie

RT_REFLECT(pixie::GraphicTransformTool, "pixie.system.debug.interaction.tools._Transform.GraphicTransformTool") { pixie::bindEmbeddedBitmap(c); }
