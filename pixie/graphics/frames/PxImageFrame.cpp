/*
 * Makes single-frame collections over a graphic and hands back an existing one when its frame and
 * border already match. Image sources go through PxGraphicCache to a graphic and then to
 * fromGraphic, which asks findFrame first and cuts a frame only on a miss. Empty frames have a
 * lookup of their own, by size alone. The bordered makers pad a bitmap once per key, wrap it whole
 * and then pass the frame through addBorder. Both lookups walk the graphic's list of IMAGE
 * collections.
 */
#include "pixie/graphics/frames/PxImageFrame.h"

#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/graphics/frames/PxFrameCollectionType.h"
#include "pixie/graphics/PxSheetPixels.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

PxImageFrame::PxImageFrame(rt::Ref<PxGraphic> parent, PxPoint border)
    : PxFramesCollection(std::move(parent), PxFrameCollectionType::IMAGE(), std::move(border)) {}

rt::Ref<PxImageFrame> PxImageFrame::fromImage(const rt::Value& source) { return fromRectangle(source, nullptr); }

rt::Ref<PxImageFrame> PxImageFrame::fromRectangle(const rt::Value& source, rt::Ref<PxRect> region) {
  return fromGraphic(PxGraphicCache::add(source, false), std::move(region));
}

// A null region means the whole graphic. The lookup needs a real rectangle either way, so search
// is the caller's region or a temporary one of the graphic's size.
rt::Ref<PxImageFrame> PxImageFrame::fromGraphic(rt::Ref<PxGraphic> graphic, rt::Ref<PxRect> region) {
  if (!graphic) return nullptr;
  rt::Ref<PxRect> search = region ? region : PxRect::weak(0, 0, graphic->width, graphic->height);
  if (rt::Ref<PxImageFrame> found = findFrame(graphic, search.get())) return found;
  // Only the temporary goes back; when the caller gave a region, search is that same object and is
  // still needed below.
  if (!region) search->putWeak();
  auto collection = rt::make<PxImageFrame>(graphic);
  if (!region) {
    region = PxRect::get(0, 0, graphic->width, graphic->height);
  } else {
    // A zero size means up to the graphic's edge: x 30 and width 0 on a graphic 100 wide give
    // width 70.
    if (region->width == 0) region->width = graphic->width - region->x;
    if (region->height == 0) region->height = graphic->height - region->y;
  }
  collection->addSpriteSheetFrame(region);
  return collection;
}

rt::Ref<PxImageFrame> PxImageFrame::fromFrame(rt::Ref<PxFrame> source) {
  if (!source || !source->frame) return nullptr;
  rt::Ref<PxGraphic> graphic = source->parent;
  if (rt::Ref<PxImageFrame> found = findFrame(graphic, source->frame.get())) return found;
  auto collection = rt::make<PxImageFrame>(graphic);
  // The rectangle is copied, so the new frame does not share a mutable object with the source
  // frame.
  const PxRect& r = *source->frame;
  collection->addSpriteSheetFrame(PxRect::get(r.x, r.y, r.width, r.height));
  return collection;
}

rt::Ref<PxImageFrame> PxImageFrame::fromEmptyFrame(rt::Ref<PxGraphic> graphic, PxRect* frameRect) {
  if (!graphic || !frameRect) return nullptr;
  if (rt::Ref<PxImageFrame> found = findEmptyFrame(graphic, frameRect)) return found;
  auto collection = rt::make<PxImageFrame>(graphic);
  collection->addEmptyFrame(frameRect);
  return collection;
}

rt::Ref<PxImageFrame> PxImageFrame::fromBitmapAddSpacesAndBorders(const rt::Value& source, PxBasePoint* border,
                                                                  PxRect* region) {
  rt::Ref<PxGraphic> graphic = PxGraphicCache::add(source, false);
  if (!graphic) return nullptr;
  std::string key =
      PxGraphicCache::getKeyWithSpacesAndBorders(graphic->key.value_or("null"), nullptr, nullptr, border, region);
  // The key is built from the graphic's key, the border and the region, so a repeated request
  // finds the padded bitmap and skips the pixel work.
  rt::Ref<PxGraphic> bordered = PxGraphicCache::get(key);
  if (!bordered) {
    rt::Ref<prism::BitmapData> bmp =
        PxSheetPixels::addSpacesAndBorders(graphic->bitmap.get(), nullptr, nullptr, border, region);
    bordered = PxGraphicCache::add(rt::Value(bmp), false, key);
  }
  // The region was used up in making the bitmap, so the frame covers all of it.
  rt::Ref<PxImageFrame> whole = fromGraphic(bordered);
  if (!whole) return nullptr;
  return rt::cast<PxImageFrame>(whole->addBorder(border));
}

rt::Ref<PxImageFrame> PxImageFrame::fromFrameAddSpacesAndBorders(rt::Ref<PxFrame> frame, PxBasePoint* border) {
  if (!frame) return nullptr;
  return fromBitmapAddSpacesAndBorders(rt::Value(frame->paint()), border, nullptr);
}

rt::Ref<PxImageFrame> PxImageFrame::findFrame(rt::Ref<PxGraphic> graphic, PxRect* frameRect,
                                              PxBasePoint* frameBorder) {
  if (!graphic || !frameRect) return nullptr;
  // No border counts as (0, 0). With a border given, this wraps the caller's own point, which is
  // why only the pooled one is put back below.
  PxPoint zero = frameBorder ? PxPoint(frameBorder) : PxPoint::get(0, 0);
  rt::Ref<PxImageFrame> found;
  for (const auto& c : graphic->getFramesCollections(PxFrameCollectionType::IMAGE().get())) {
    auto* image = c ? c->as<PxImageFrame>() : nullptr;
    // A destroyed collection still in the list must not be handed out again.
    if (!image || image->isDestroyed()) continue;
    rt::Ref<PxFrame> f = image->get_frame();
    // Empty frames are left to findEmptyFrame, so asking for a region does not return one of them.
    if (f && f->type != PxFrameKind::EMPTY && image->equals(frameRect, zero)) {
      // Leaving by break rather than return lets a hit reach the put below too.
      found = image;
      break;
    }
  }
  if (!frameBorder) zero->put();
  return found;
}

rt::Ref<PxImageFrame> PxImageFrame::findEmptyFrame(rt::Ref<PxGraphic> graphic, PxRect* frameRect) {
  if (!graphic || !frameRect) return nullptr;
  for (const auto& c : graphic->getFramesCollections(PxFrameCollectionType::IMAGE().get())) {
    auto* image = c ? c->as<PxImageFrame>() : nullptr;
    if (!image || image->isDestroyed()) continue;
    rt::Ref<PxFrame> f = image->get_frame();
    // Only the size identifies an empty frame: the x and y of frameRect play no part, and the
    // sizes must be exactly equal, without the tolerance that equals allows.
    if (f && f->type == PxFrameKind::EMPTY && f->sourceSize->x == frameRect->width &&
        f->sourceSize->y == frameRect->height)
      return image;
  }
  return nullptr;
}

bool PxImageFrame::equals(PxRect* rect, PxBasePoint* otherBorder) {
  rt::Ref<PxFrame> f = get_frame();
  // A collection whose own border is null matches nothing, not even a zero border.
  if (!f || !f->frame || !rect || !border) return false;
  // Tolerance comparisons without releasing the caller's objects.
  auto near = [](double a, double b) { return std::abs(a - b) <= PxBasePoint::EPSILON; };
  const PxRect& r = *f->frame;
  if (!(near(r.x, rect->x) && near(r.y, rect->y) && near(r.width, rect->width) && near(r.height, rect->height)))
    return false;
  double bx = otherBorder ? otherBorder->x : 0, by = otherBorder ? otherBorder->y : 0;
  return near(border->x, bx) && near(border->y, by);
}

rt::Ref<PxFramesCollection> PxImageFrame::addBorder(PxBasePoint* add) {
  double ax = add ? add->x : 0, ay = add ? add->y : 0;
  // Borders add up: a collection at (1, 1) given (2, 0) becomes (3, 1).
  PxPoint resultBorder = rt::make<PxBasePoint>(border ? border->x + ax : ax, border ? border->y + ay : ay);
  rt::Ref<PxFrame> f = get_frame();
  if (f && f->frame)
    if (rt::Ref<PxImageFrame> found = findFrame(parent, f->frame.get(), resultBorder)) return found;
  auto collection = rt::make<PxImageFrame>(parent, resultBorder);
  if (f) {
    // The frame gets just the added amount, while the collection carries the sum.
    PxPoint by = PxPoint::get(ax, ay);
    collection->pushFrame(f->setBorderTo(by));
    by->put();
  }
  return collection;
}

}  // namespace pixie

using pixie::PxImageFrame;

RT_REFLECT(PxImageFrame, "pixie.graphics.frames.PxImageFrame") {
  using rt::Value;
  using pixie::PxBasePoint;
  using pixie::PxRect;
  // Stands in for trailing arguments that a script leaves out, matching the nullptr defaults of
  // the C++ declarations.
  const Value none;
  c.readonly("frame", &PxImageFrame::get_frame)
      .method("equals", &PxImageFrame::equals)
      .method("addBorder", &PxImageFrame::addBorder)
      .method("destroy", &PxImageFrame::destroy)
      .staticMethod("fromImage", &PxImageFrame::fromImage)
      .staticMethod("fromRectangle", &PxImageFrame::fromRectangle, {none})
      .staticMethod("fromGraphic", &PxImageFrame::fromGraphic, {none})
      .staticMethod("fromFrame", &PxImageFrame::fromFrame)
      .staticMethod("fromEmptyFrame", &PxImageFrame::fromEmptyFrame)
      .staticMethod("fromBitmapAddSpacesAndBorders", &PxImageFrame::fromBitmapAddSpacesAndBorders, {none})
      .staticMethod("fromFrameAddSpacesAndBorders", &PxImageFrame::fromFrameAddSpacesAndBorders)
      .staticMethod("findFrame", &PxImageFrame::findFrame, {none})
      .staticMethod("findEmptyFrame", &PxImageFrame::findEmptyFrame)
      .constructor<rt::Ref<pixie::PxGraphic>, pixie::PxPoint>({none});
}
