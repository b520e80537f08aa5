// PxBitmapDataPool: a bounded list of spare bitmaps, most recently returned
// first; `get` hands one out again before it creates a new one. A bitmap given
// to `put` belongs to the pool, which disposes of it when it is evicted.
#pragma once

#include <cstdint>
#include <optional>

#include "prism/display/BitmapData.h"
#include "prism/geom/Rectangle.h"
#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API PxBitmapDataPoolNode : public rt::Object {
  RT_CLASS(PxBitmapDataPoolNode, rt::Object)

 public:
  PxBitmapDataPoolNode(rt::Ref<prism::BitmapData> bmd, PxBitmapDataPoolNode* prev, rt::Ref<PxBitmapDataPoolNode> next)
      : bmd(std::move(bmd)), prev(prev), next(std::move(next)) {}
  rt::Ref<prism::BitmapData> bmd;
  PxBitmapDataPoolNode* prev = nullptr;  // the next node owns its predecessor's link back
  rt::Ref<PxBitmapDataPoolNode> next;
};

class PX_PIXIE_API PxBitmapDataPool {
  RT_STATIC_CLASS(PxBitmapDataPool)

  static int32_t maxLength;
  static int32_t length;

  static rt::Ref<prism::BitmapData> get(int32_t w, int32_t h, bool transparent = true,
                                        std::optional<int32_t> fillColor = std::nullopt, bool exactSize = false);
  static void put(rt::Ref<prism::BitmapData> bmd);
  static void clear();
  static int32_t set_maxLength(int32_t value);

 private:
  static void unlink(PxBitmapDataPoolNode* node);
  static void evictTail();
  static rt::Ref<PxBitmapDataPoolNode> _head;
  static PxBitmapDataPoolNode* _tail;
  static rt::Ref<prism::Rectangle> _rect;
};

}  // namespace pixie
