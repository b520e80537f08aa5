// PxImageFrame: a collection of kind IMAGE holding one frame: the whole
// bitmap of a graphic, one region of it, or an empty frame of a size.
//
// Every constructor first searches the graphic's IMAGE collections for one of
// an equal region and border, so one region of one graphic is cut once. The
// region rectangle passed to fromGraphic / fromRectangle is handed over (it
// becomes the frame's rectangle and may be clamped in place).
#pragma once

#include "pixie/graphics/frames/PxFramesCollection.h"
#include "runtime/Value.h"

namespace pixie {

class PX_PIXIE_API PxImageFrame : public PxFramesCollection {
  RT_CLASS(PxImageFrame, PxFramesCollection)

 public:
  explicit PxImageFrame(rt::Ref<PxGraphic> parent, PxPoint border = nullptr);

  rt::Ref<PxFrame> get_frame() const { return frames.empty() ? nullptr : frames[0]; }

  // Sources are graphic sources: a PxGraphic, a BitmapData or an asset id.
  static rt::Ref<PxImageFrame> fromImage(const rt::Value& source);
  static rt::Ref<PxImageFrame> fromRectangle(const rt::Value& source, rt::Ref<PxRect> region = nullptr);
  static rt::Ref<PxImageFrame> fromGraphic(rt::Ref<PxGraphic> graphic, rt::Ref<PxRect> region = nullptr);
  static rt::Ref<PxImageFrame> fromFrame(rt::Ref<PxFrame> source);
  static rt::Ref<PxImageFrame> fromEmptyFrame(rt::Ref<PxGraphic> graphic, PxRect* frameRect);
  static rt::Ref<PxImageFrame> fromBitmapAddSpacesAndBorders(const rt::Value& source, PxBasePoint* border,
                                                            PxRect* region = nullptr);
  static rt::Ref<PxImageFrame> fromFrameAddSpacesAndBorders(rt::Ref<PxFrame> frame, PxBasePoint* border);
  static rt::Ref<PxImageFrame> findFrame(rt::Ref<PxGraphic> graphic, PxRect* frameRect,
                                         PxBasePoint* frameBorder = nullptr);
  static rt::Ref<PxImageFrame> findEmptyFrame(rt::Ref<PxGraphic> graphic, PxRect* frameRect);

  bool equals(PxRect* rect, PxBasePoint* border);
  rt::Ref<PxFramesCollection> addBorder(PxBasePoint* border) override;
  void destroy() override { destroyBase(); }
};

}  // namespace pixie
