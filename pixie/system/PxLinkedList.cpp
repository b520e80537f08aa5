#include "pixie/system/PxLinkedList.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

PxLinkedList* PxLinkedList::_cachedListsHead = nullptr;
int32_t PxLinkedList::_NUM_CACHED_PX_LIST = 0;

PxLinkedList* PxLinkedList::recycle() {
  if (PxLinkedList* cell = _cachedListsHead) {
    _cachedListsHead = cell->next;
    --_NUM_CACHED_PX_LIST;
    cell->exists = true;
    cell->next = nullptr;
    return cell;
  }
  auto* cell = new PxLinkedList();
  cell->incRef();  // owned by the pool of cells from now on
  cell->_pooled = true;
  return cell;
}

void PxLinkedList::destroy() {
  // The rest of the chain goes back before this cell, so the free list takes
  // the chain in its own order, this cell on top. Walked rather than
  // recursed: lists can hold thousands of cells.
  if (!exists) return;
  PxLinkedList* last = this;
  for (PxLinkedList* cell = this; cell && cell->exists; cell = cell->next) {
    cell->object = nullptr;
    cell->exists = false;
    // A cell made outside the pool joins it, held by the free list from now on.
    if (!cell->_pooled) {
      cell->incRef();
      cell->_pooled = true;
    }
    ++_NUM_CACHED_PX_LIST;
    last = cell;
  }
  last->next = _cachedListsHead;
  _cachedListsHead = this;
}

void PxLinkedList::clearCache() {
  PxLinkedList* cell = _cachedListsHead;
  _cachedListsHead = nullptr;
  _NUM_CACHED_PX_LIST = 0;
  while (cell) {
    PxLinkedList* following = cell->next;
    cell->object = nullptr;
    cell->next = nullptr;
    cell->_pooled = false;
    cell->decRef();
    cell = following;
  }
}

}  // namespace pixie

using pixie::PxLinkedList;

RT_REFLECT(PxLinkedList, "pixie.system.PxLinkedList") {
  c.field("object", &PxLinkedList::object)
      .readonly("next", [](PxLinkedList& l) { return rt::Ref<PxLinkedList>(l.next); })
      .field("exists", &PxLinkedList::exists)
      .staticProperty("_cachedListsHead", [] { return rt::Ref<PxLinkedList>(PxLinkedList::_cachedListsHead); }, nullptr)
      .staticField("_NUM_CACHED_PX_LIST", &PxLinkedList::_NUM_CACHED_PX_LIST)
      .staticMethod("recycle", [] { return rt::Ref<PxLinkedList>(PxLinkedList::recycle()); })
      .method("destroy", &PxLinkedList::destroy)
      .staticMethod("clearCache", &PxLinkedList::clearCache)
      .constructor<>();
}
