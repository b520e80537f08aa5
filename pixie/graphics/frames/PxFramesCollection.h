// PxFramesCollection: the frames of one graphic, as an ordered list (a
// frame's position is the index animations play) and by name.
//
// Base of the single-image, tile-grid and atlas collections. Every rectangle
// given for a grid cell or an atlas region is clamped to the graphic (a
// degenerate one is reported and still added); a second frame of a name
// already present is not added unless the caller asks for it. The collection
// owns its frames and its border point and destroys them with itself; it
// refers to its graphic without owning it and registers itself with it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "pixie/graphics/frames/FrameNameMap.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "runtime/Enum.h"

namespace pixie {

class PxGraphic;

class PX_PIXIE_API PxFramesCollection : public rt::Object {
  RT_CLASS(PxFramesCollection, rt::Object)

 public:
  explicit PxFramesCollection(rt::Ref<PxGraphic> parent, rt::Ref<rt::EnumValue> type = nullptr,
                              PxPoint border = nullptr);

  std::vector<rt::Ref<PxFrame>> frames;
  FrameNameMap framesByName;
  rt::Ref<PxGraphic> parent;
  rt::Ref<rt::EnumValue> type;
  // Null once destroyed (searches pass such collections over).
  PxPoint border;

  int32_t get_numFrames() const { return int32_t(frames.size()); }
  bool isDestroyed() const { return !border; }

  // Look-up.
  rt::Ref<PxFrame> getByName(const std::string& name) const;
  bool exists(const std::string& name) const { return framesByName.count(name) != 0; }
  rt::Ref<PxFrame> getByIndex(int32_t index) const;
  int32_t getIndexByName(const std::optional<std::string>& name) const;
  int32_t getFrameIndex(const PxFrame* frame) const;
  std::vector<rt::Ref<PxFrame>> getAllByPrefix(const std::string& prefix) const;
  void forEachByPrefix(const std::string& prefix, const std::function<void(PxFrame*)>& fn, bool warnIfEmpty = true);

  // Adding frames; each returns the frame now in the collection. The
  // rectangles and points passed in are handed over.
  rt::Ref<PxFrame> addSpriteSheetFrame(rt::Ref<PxRect> region);
  rt::Ref<PxFrame> addAtlasFrame(rt::Ref<PxRect> frame, PxPoint sourceSize, PxPoint offset,
                                 std::optional<std::string> name = std::nullopt, int32_t angle = 0, bool flipX = false,
                                 bool flipY = false, double duration = 0.0);
  // The same as addAtlasFrame from plain numbers, for the atlas readers: the
  // frame's own pooled points are filled directly and `rect` (from the
  // rectangle pool) becomes the frame's rectangle.
  rt::Ref<PxFrame> addAtlasRegion(rt::Ref<PxRect> rect, double sourceWidth, double sourceHeight, double offsetX,
                                  double offsetY, std::optional<std::string_view> name, int32_t angle, bool flipX,
                                  bool flipY, double duration);
  rt::Ref<PxFrame> addEmptyFrame(const PxRect* size);
  rt::Ref<PxFrame> pushFrame(rt::Ref<PxFrame> frame, bool overwrite = false);
  PxRect* checkFrame(PxRect* frame, const std::optional<std::string>& name = std::nullopt);

  // Changing frames by name (cached matrices are not recomputed).
  void setFrameOffset(const std::string& name, double x, double y);
  void addFrameOffset(const std::string& name, double x, double y);
  void setFramesOffsetByPrefix(const std::string& prefix, double x, double y, bool warnIfEmpty = true);
  void addFramesOffsetByPrefix(const std::string& prefix, double x, double y, bool warnIfEmpty = true);
  void setFrameDuration(const std::string& name, double duration);

  virtual rt::Ref<PxFramesCollection> addBorder(PxBasePoint* border);
  virtual void destroy();
  std::string toString() const override;

 protected:
  // Destroys the frames this collection owns (not the borrowed ones), then
  // drops everything else.
  void destroyBase();
  // Frames shared from another collection (merged atlases, tile rows made of
  // atlas frames): listed here, not destroyed with this collection, so that
  // destroying a merged collection leaves its sources intact.
  std::unordered_set<const PxFrame*> borrowed_;

 public:
  void markBorrowed(const PxFrame* frame) { borrowed_.insert(frame); }
};

}  // namespace pixie
