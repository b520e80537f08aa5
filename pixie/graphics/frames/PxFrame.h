// PxFrame: one drawable region of a cached graphic.
//
// Geometry lives in source-box coordinates: the box of the untrimmed, unturned
// image (`sourceSize`), inside which the stored pixels sit at `offset`. The
// stored rectangle `frame` is the region of the parent's bitmap as it lies
// there (turned when `angle` is 90 or -90). When a frame joins a collection
// it caches, once, the matrices that carry its stored pixels into the source
// box, so drawing only copies six numbers and appends the sprite's own turn
// and mirroring.
//
// Ownership: the frame owns `frame`, `uv`, `sourceSize` and `offset` (pooled;
// they go back on destroy) and refers to `parent` without owning it. The
// class-level scratch matrix, rectangle and point are shared by every frame,
// so the painting, clipping and caching operations are not re-entrant.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pixie/graphics/frames/PxFrameKind.h"
#include "pixie/math/PxMatrix.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "prism/display/BitmapData.h"
#include "runtime/Object.h"

namespace pixie {

class PxGraphic;

class PX_PIXIE_API PxFrame : public rt::Object {
  RT_CLASS(PxFrame, rt::Object)

 public:
  explicit PxFrame(rt::Ref<PxGraphic> parent, int32_t angle = 0, bool flipX = false, bool flipY = false,
                   double duration = 0.0);
  // The same, with the source size and offset already known (atlas readers).
  PxFrame(rt::Ref<PxGraphic> parent, int32_t angle, bool flipX, bool flipY, double duration, double sourceWidth,
          double sourceHeight, double offsetX, double offsetY);

  std::optional<std::string> name;
  // Set through set_frame, which also fills `uv`.
  rt::Ref<PxRect> frame;
  // Left, top, RIGHT and BOTTOM edges of `frame` as fractions of the parent's size.
  rt::Ref<PxRect> uv;
  rt::Ref<PxGraphic> parent;
  int32_t angle = 0;
  bool flipX = false;
  bool flipY = false;
  PxPoint sourceSize;
  PxPoint offset;
  double duration = 0;
  int32_t type = PxFrameKind::REGULAR;
  // a, b, c, d, tx, ty, kept inline so that a frame costs no extra block.
  // tileMatrix is absent (null to scripts) under the blit renderer; both are
  // absent after destroy.
  std::array<double, 6> tileMatrix{};
  std::array<double, 6> blitMatrix{};
  bool hasTileMatrix = false;
  bool hasBlitMatrix = true;

  rt::Ref<PxRect> get_frame() const { return frame; }
  rt::Ref<PxRect> set_frame(rt::Ref<PxRect> value);

  // Draw matrices.
  void cacheFrameMatrix();
  PxMatrix* prepareBlitMatrix(PxMatrix* mat, bool blit = true);
  PxMatrix* prepareMatrix(PxMatrix* mat, int32_t rotation = 0, bool flipX = false, bool flipY = false);
  PxMatrix* rotateAndFlip(PxMatrix* mat, int32_t rotation = 0, bool flipX = false, bool flipY = false);
  PxMatrix* prepareTransformedBlitMatrix(PxMatrix* mat, int32_t rotation = 0, bool flipX = false, bool flipY = false);
  PxMatrix* fillBlitMatrix(PxMatrix* mat);

  // Painting into bitmaps.
  rt::Ref<prism::BitmapData> checkInputBitmap(rt::Ref<prism::BitmapData> bmd = nullptr, prism::Point* point = nullptr,
                                              int32_t rotation = 0, bool mergeAlpha = false,
                                              bool disposeIfNotEqual = false);
  rt::Ref<prism::BitmapData> paint(rt::Ref<prism::BitmapData> bmd = nullptr, prism::Point* point = nullptr,
                                   bool mergeAlpha = false, bool disposeIfNotEqual = false);
  rt::Ref<prism::BitmapData> paintRotatedAndFlipped(rt::Ref<prism::BitmapData> bmd = nullptr,
                                                    prism::Point* point = nullptr, int32_t rotation = 0,
                                                    bool flipX = false, bool flipY = false, bool mergeAlpha = false,
                                                    bool disposeIfNotEqual = false);
  rt::Ref<prism::Rectangle> getDrawFrameRect(const prism::Matrix* mat, prism::Rectangle* rect = nullptr);

  // New frames from this one (rectangles in source-box coordinates). A frame
  // passed in is refilled and returned; otherwise a new one is made.
  rt::Ref<PxFrame> clipTo(PxRect* rect, rt::Ref<PxFrame> clippedFrame = nullptr);
  rt::Ref<PxFrame> subFrameTo(PxRect* rect, rt::Ref<PxFrame> subFrame = nullptr);
  rt::Ref<PxFrame> setBorderTo(PxBasePoint* border, rt::Ref<PxFrame> resultFrame = nullptr);
  rt::Ref<PxFrame> copyTo(rt::Ref<PxFrame> clone = nullptr);
  // copyTo onto a frame with a rectangle of its own (a sprite's frame copy
  // after its first frame), every value written where it lies and no handle
  // moved; false, with nothing written, for any other frame.
  bool copyOnto(PxFrame& clone) const;

  // Numeric order of names: the integer between the first `prefixLength`
  // and the last `postfixLength` characters. `sort` is stable.
  static void sort(std::vector<rt::Ref<PxFrame>>& frames, int32_t prefixLength, int32_t postfixLength);
  static int32_t sortByName(const PxFrame* frame1, const PxFrame* frame2, int32_t prefixLength,
                            int32_t postfixLength);

  std::string toString() const override;
  void destroy();

  // Atlases make and drop frames by the thousand, so frames come from a free
  // list of frame-sized blocks (taken from the heap in runs and kept for
  // reuse) rather than one heap block each. Subclasses use the heap.
  static void* operator new(size_t size);
  static void operator delete(void* block, size_t size) noexcept;

  // Shared scratch objects (made on first use, never released).
  static prism::Point& _point();
  static prism::Rectangle& _rect();
  static PxMatrix& _matrix();

 private:
  rt::Ref<PxFrame> prepareResult(rt::Ref<PxFrame> result);
  // The texture coordinates of a stored rectangle `value` (set_frame's part but the handle).
  void fillUv(const PxRect& value);
  // cacheFrameMatrix, with the renderer known (inline in the frame copy).
  void cacheMatrices(bool tile);
  void mapVisibleToStored(PxRect* visible);
  void fillVisible(PxFrame& result, rt::Ref<PxRect> visible, double offsetX, double offsetY);
  void drawTransformed(prism::BitmapData* target, PxMatrix& mat);
};

}  // namespace pixie
