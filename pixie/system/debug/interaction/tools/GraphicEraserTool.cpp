/*
 * Builds the eraser bitmap from the embedded image named by resourceName, which sets the base
 * bitmap's size before adoptEmbedded runs on it; the two unnamed size arguments of the constructor
 * have no effect.
 */
#include "pixie/system/debug/interaction/tools/GraphicEraserTool.h"

#include "pixie/system/PxEmbeddedBitmap.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

const char* const GraphicEraserTool::resourceName = "__ASSET__:bitmap_pixie_system_debug_interaction_tools__Eraser_GraphicEraserTool";

GraphicEraserTool::GraphicEraserTool(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : prism::BitmapData(embeddedWidth(resourceName), embeddedHeight(resourceName), transparent, fillRGBA) {
  adoptEmbedded(*this, resourceName);
}

}  // namespace pixie

RT_REFLECT(pixie::GraphicEraserTool, "pixie.system.debug.interaction.tools._Eraser.GraphicEraserTool") { pixie::bindEmbeddedBitmap(c); }
