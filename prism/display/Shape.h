// Shape: a display object that only draws its graphics.
#pragma once

#include "prism/display/DisplayObject.h"
#include "prism/display/Graphics.h"

namespace prism {

class PX_PRISM_API Shape : public DisplayObject {
  RT_CLASS(Shape, DisplayObject)

 public:
  Shape();
  rt::Ref<Graphics> get_graphics() const { return graphics_; }
  Graphics& graphics() { return *graphics_; }

  bool contentBounds(Rectangle& out) const override { return graphics_->bounds(out); }
  bool hitTestLocal(double lx, double ly, bool shapeFlag) const override { return graphics_->hitTest(lx, ly, shapeFlag); }
  void renderContent(OpenGLRenderer& r, const RenderState& s) override;

 private:
  // Made in the constructor with the shape itself as argument and not replaced by any member here,
  // which is why graphics(), the bounds and the hit test dereference it without a null check.
  rt::Ref<Graphics> graphics_;
};

}  // namespace prism
