/*
 * Builds the virtual pad's sheet from its embedded image, ignoring the width and height passed in.
 * PxAssets::getVirtualInputFrames makes one and cuts it into frames, so the frame table has to
 * match this image's layout.
 */
#include "pixie/system/GraphicVirtualInput.h"

#include "pixie/system/PxAssets.h"
#include "pixie/system/PxEmbeddedBitmap.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

const char* const GraphicVirtualInput::resourceName = "__ASSET__:bitmap_pixie_system_GraphicVirtualInput";

GraphicVirtualInput::GraphicVirtualInput(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : prism::BitmapData(embeddedWidth(resourceName), embeddedHeight(resourceName), transparent, fillRGBA) {
  adoptEmbedded(*this, resourceName);
}

}  // namespace pixie

using pixie::GraphicVirtualInput;

RT_REFLECT(GraphicVirtualInput, "pixie.system.GraphicVirtualInput") {
  c.staticProperty("resourceName", [] { return std::string(GraphicVirtualInput::resourceName); }, nullptr)
      .constructor<int32_t, int32_t, bool, uint32_t>(
          {rt::Value(0), rt::Value(0), rt::Value(true), rt::Value(int32_t(0xFFFFFFFF))});
}
