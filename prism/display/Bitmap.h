// Bitmap: a display object that shows one BitmapData.
#pragma once

#include "prism/display/BitmapData.h"
#include "prism/display/DisplayObject.h"

namespace prism {

class PX_PRISM_API Bitmap : public DisplayObject {
  RT_CLASS(Bitmap, DisplayObject)

 public:
  // In the initialisers the repeated names mean the parameters, so the moves empty the arguments
  // and not the fields.
  explicit Bitmap(rt::Ref<BitmapData> bitmapData = nullptr, std::string pixelSnapping = "auto", bool smoothing = false)
      : bitmapData(std::move(bitmapData)), pixelSnapping(std::move(pixelSnapping)), smoothing(smoothing) {}
  // Null by default, so code using it must allow for a bitmap without data. The reference is
  // shared, not a copy.
  rt::Ref<BitmapData> bitmapData;
  std::string pixelSnapping;
  bool smoothing = false;

  bool contentBounds(Rectangle& out) const override;
  bool hitTestLocal(double lx, double ly, bool shapeFlag) const override;
  void renderContent(OpenGLRenderer& r, const RenderState& s) override;
};

}  // namespace prism
