/*
 * Lends out and takes back bitmaps through one static doubly linked list. put adds at the head and
 * evicts at the tail when the list is full; get searches from the head and removes what it hands
 * out, so a lent bitmap is no longer the pool's until it is put back. Forward links own their
 * nodes while back links and _tail are plain pointers, so the list forms no reference cycle.
 */
#include "pixie/util/PxBitmapDataPool.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace pixie {

int32_t PxBitmapDataPool::maxLength = 8;
int32_t PxBitmapDataPool::length = 0;
rt::Ref<PxBitmapDataPoolNode> PxBitmapDataPool::_head;
PxBitmapDataPoolNode* PxBitmapDataPool::_tail = nullptr;
rt::Ref<prism::Rectangle> PxBitmapDataPool::_rect;

// The node must be in the list: its neighbours, or _head and _tail at the ends, are patched and
// length drops without a check.
void PxBitmapDataPool::unlink(PxBitmapDataPoolNode* node) {
  rt::Ref<PxBitmapDataPoolNode> keep(node);  // the list's link may be the last reference
  PxBitmapDataPoolNode* prev = node->prev;
  rt::Ref<PxBitmapDataPoolNode> next = node->next;
  if (next) next->prev = prev;
  else _tail = prev;
  if (prev) prev->next = next;
  else _head = next;
  node->prev = nullptr;
  node->next = nullptr;
  --length;
}

// Needs a non-empty list, so callers test _tail first.
void PxBitmapDataPool::evictTail() {
  rt::Ref<PxBitmapDataPoolNode> node(_tail);
  if (node->bmd) node->bmd->dispose();
  unlink(node.get());
}

rt::Ref<prism::BitmapData> PxBitmapDataPool::get(int32_t w, int32_t h, bool transparent,
                                                 std::optional<int32_t> fillColor, bool exactSize) {
  for (PxBitmapDataPoolNode* node = _head.get(); node; node = node->next.get()) {
    prism::BitmapData* b = node->bmd.get();
    if (!b || b->get_transparent() != transparent || b->get_width() < w || b->get_height() < h) continue;
    if (exactSize && (b->get_width() != w || b->get_height() != h)) continue;
    // The bitmap is taken out before unlink, which may free the node.
    rt::Ref<prism::BitmapData> bmd = node->bmd;
    unlink(node);
    if (fillColor) {
      if (!_rect) _rect = rt::make<prism::Rectangle>();
      // Only the requested corner is filled: a 64 by 64 bitmap reused for 10 by 10 keeps its other
      // pixels.
      _rect->setTo(0, 0, w, h);
      bmd->fillRect(_rect.get(), uint32_t(*fillColor));
    }
    return bmd;
  }
  return rt::make<prism::BitmapData>(w, h, transparent, fillColor ? uint32_t(*fillColor) : 0xFFFFFFFFu);
}

void PxBitmapDataPool::put(rt::Ref<prism::BitmapData> bmd) {
  if (!bmd) throw rt::NullReference();
  // Room is made before the insertion: with 8 held and a limit of 8, the count goes to 7 and back
  // to 8.
  if (length >= maxLength && _tail) evictTail();
  // With a limit of 0 or less the bitmap is not kept at all: it is disposed at once.
  if (maxLength <= 0) {
    bmd->dispose();
    return;
  }
  auto node = rt::make<PxBitmapDataPoolNode>(std::move(bmd), nullptr, _head);
  if (_head) _head->prev = node.get();
  else _tail = node.get();
  _head = node;
  ++length;
}

void PxBitmapDataPool::clear() {
  for (PxBitmapDataPoolNode* node = _head.get(); node; node = node->next.get())
    if (node->bmd) node->bmd->dispose();
  // Break the chain front to back so a long list is not freed recursively.
  rt::Ref<PxBitmapDataPoolNode> node = _head;
  _head = nullptr;
  _tail = nullptr;
  while (node) {
    rt::Ref<PxBitmapDataPoolNode> next = node->next;
    node->next = nullptr;
    node->prev = nullptr;
    node = next;
  }
  length = 0;
}

int32_t PxBitmapDataPool::set_maxLength(int32_t value) {
  // A lower limit takes effect at once: going from 8 to 3 with 6 held evicts three.
  if (value != maxLength)
    while (length > value && _tail) evictTail();
  maxLength = value;
  return value;
}

RT_REFLECT(PxBitmapDataPoolNode, "pixie.util.PxBitmapDataPoolNode") {
  // The links are the pool's: a script that could set them could loop the list.
  c.field("bmd", &PxBitmapDataPoolNode::bmd)
      .readonly("prev", [](PxBitmapDataPoolNode& n) { return rt::Ref<PxBitmapDataPoolNode>(n.prev); })
      .readonly("next", [](PxBitmapDataPoolNode& n) { return n.next; });
}

RT_STATIC_REFLECT(PxBitmapDataPool, "pixie.util.PxBitmapDataPool") {
  using rt::Value;
  const Value yes(true), no(false), none;
  c.staticProperty("maxLength", [] { return PxBitmapDataPool::maxLength; }, &PxBitmapDataPool::set_maxLength)
      .staticField("length", &PxBitmapDataPool::length)
      .staticProperty("_head", [] { return PxBitmapDataPool::_head; }, nullptr)
      .staticProperty("_tail", [] { return rt::Ref<PxBitmapDataPoolNode>(PxBitmapDataPool::_tail); }, nullptr)
      .staticProperty("_rect", [] { return PxBitmapDataPool::_rect; }, nullptr)
      .staticMethod("get", &PxBitmapDataPool::get, {yes, none, no})
      .staticMethod("put", &PxBitmapDataPool::put)
      .staticMethod("clear", &PxBitmapDataPool::clear);
}

}  // namespace pixie
