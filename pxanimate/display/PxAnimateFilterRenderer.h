// PxAnimateFilterRenderer: runs the filters of an animation export's
// symbols and key frames on the GPU. The atlas sprite draws a filtered part
// into an off-screen camera, has its draw calls rendered into a bitmap
// (`graphicstoBitmapData`), then runs every shader pass of every filter over
// that bitmap (`applyFilter`) and draws the result in the part's place.
//
// Every bitmap it makes is handed to the caller or disposed before the call
// returns. Sides are clamped to the largest texture the context takes.
#pragma once

#include <cstdint>
#include <optional>

#include "pixie/graphics/frames/PxFrame.h"
#include "prism/display/BitmapData.h"
#include "prism/display/BlendMode.h"
#include "prism/display/Graphics.h"
#include "prism/display/OpenGLRenderer.h"
#include "pxanimate/data/AnimationData.h"

namespace pxanimate {

class PX_PXANIMATE_API PxAnimateFilterRenderer : public rt::Object {
  RT_CLASS(PxAnimateFilterRenderer, rt::Object)

 public:
  PxAnimateFilterRenderer();

  rt::Ref<prism::OpenGLRenderer> renderer;
  rt::Ref<prism::Context3D> context;

  // The filters over the bitmap, inside an area of the rectangle's size (the
  // caller has grown it by the filters' extensions), the source centred.
  // The bitmap itself when there is no filter.
  rt::Ref<prism::BitmapData> applyFilter(rt::Ref<prism::BitmapData> bitmap, const std::optional<FilterList>& filters,
                                         const prism::Rectangle* rect);
  // What the graphics object draws, in a bitmap whose top-left corner is the
  // top-left corner of the drawing's bounds; null when it draws nothing or
  // there is no GPU.
  rt::Ref<prism::BitmapData> graphicstoBitmapData(prism::Graphics* graphics);
  rt::Ref<prism::BitmapData> graphicsToBitmap(prism::Graphics& graphics, const prism::Rectangle& bounds);
  // Prepares a renderer to draw into a bitmap whose corner is at rect's position.
  void setRenderer(prism::OpenGLRenderer* target, const prism::Rectangle* rect);
  // The bitmap drawn with a blend mode into a fresh bitmap of its size.
  rt::Ref<prism::BitmapData> applyBlend(prism::BlendMode blend, rt::Ref<prism::BitmapData> bitmap);

  // The largest side a bitmap of the GPU may have (4096 without a context).
  static int32_t maxSide();
  // A frame of its own 1 × 1 transparent graphic, outside the graphic cache:
  // the target of one off-screen rendering. Release destroys both.
  static rt::Ref<pixie::PxFrame> newTarget();
  static void releaseTarget(rt::Ref<pixie::PxFrame>& target);
  // Puts a rendered bitmap into a target frame, disposing the bitmap it had.
  static void setTargetBitmap(pixie::PxFrame& target, rt::Ref<prism::BitmapData> bitmap);
};

}  // namespace pxanimate
