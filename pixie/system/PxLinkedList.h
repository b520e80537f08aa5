// PxLinkedList: one cell of the singly linked object lists of the quad tree.
//
// Cells live in a class-wide free list and are reused by every search, so a
// search allocates only while the pool grows; they are never freed unless the
// cache is cleared.
#pragma once

#include <cstdint>

#include "pixie/PxObject.h"

namespace pixie {

class PX_PIXIE_API PxLinkedList : public rt::Object {
  RT_CLASS(PxLinkedList, rt::Object)

 public:
  PxLinkedList() = default;

  rt::Ref<PxObject> object;
  PxLinkedList* next = nullptr;
  bool exists = true;
  bool _pooled = false;  // held by the free list (made by `recycle`, or destroyed once)

  static PxLinkedList* _cachedListsHead;
  static int32_t _NUM_CACHED_PX_LIST;

  // A free cell (no object, no successor), or a new one when none is free.
  static PxLinkedList* recycle();
  // Returns this cell and the rest of its chain to the free list.
  void destroy();
  static void clearCache();
};

}  // namespace pixie
