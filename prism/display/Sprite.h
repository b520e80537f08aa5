// Sprite: a container with its own vector graphics, drawn below its children.
#pragma once

#include "prism/display/DisplayObjectContainer.h"
#include "prism/display/Graphics.h"

namespace prism {

class PX_PRISM_API Sprite : public DisplayObjectContainer {
  RT_CLASS(Sprite, DisplayObjectContainer)

 public:
  Sprite();
  bool buttonMode = false;
  bool useHandCursor = true;
  rt::Ref<Graphics> get_graphics() const { return graphics_; }
  Graphics& graphics() { return *graphics_; }

  bool contentBounds(Rectangle& out) const override { return graphics_->bounds(out); }
  bool hitTestLocal(double lx, double ly, bool shapeFlag) const override { return graphics_->hitTest(lx, ly, shapeFlag); }
  void renderContent(OpenGLRenderer& r, const RenderState& s) override;

 private:
  rt::Ref<Graphics> graphics_;
};

// MovieClip: a sprite with a (single-frame) timeline, the type of `Lib.current`.
class PX_PRISM_API MovieClip : public Sprite {
  RT_CLASS(MovieClip, Sprite)

 public:
  int32_t get_currentFrame() const { return 1; }
  int32_t get_totalFrames() const { return 1; }
  void play() {}
  void stop() {}
};

}  // namespace prism
