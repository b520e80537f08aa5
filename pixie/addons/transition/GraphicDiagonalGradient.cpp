/*
 * Wraps an embedded image as a bitmap: the base is created at the image's own size, then the
 * constructor body fills it from the same resource.
 */
#include "pixie/addons/transition/GraphicDiagonalGradient.h"

#include "pixie/system/PxEmbeddedBitmap.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

const char* const GraphicDiagonalGradient::resourceName = "pixie/images/transitions/diagonal_gradient.png";

GraphicDiagonalGradient::GraphicDiagonalGradient(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : prism::BitmapData(embeddedWidth(resourceName), embeddedHeight(resourceName), transparent, fillRGBA) {
  adoptEmbedded(*this, resourceName);
}

}  // namespace pixie

using pixie::GraphicDiagonalGradient;

RT_REFLECT(GraphicDiagonalGradient, "pixie.addons.transition.GraphicDiagonalGradient") {
  // The default fill passes through int32_t and is held as -1, the same 32 bits as the 0xFFFFFFFF
  // of the C++ default.
  c.staticProperty("resourceName", [] { return std::string(GraphicDiagonalGradient::resourceName); }, nullptr)
      .constructor<int32_t, int32_t, bool, uint32_t>(
          {rt::Value(0), rt::Value(0), rt::Value(true), rt::Value(int32_t(0xFFFFFFFF))});
}
