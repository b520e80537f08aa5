/*
 * Walks a group's member vector with a cursor: hasNext moves it to the next slot that qualifies,
 * and next hands that slot out and steps past it. The vector is read through a pointer, so changes
 * to it during the walk are seen, up to the slot count taken at construction.
 */
#include "pixie/group/PxTypedGroupIterator.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

PxTypedGroupIterator::PxTypedGroupIterator(rt::Ref<rt::Object> owner, const std::vector<rt::Ref<PxBasic>>* groupMembers,
                                           std::function<bool(PxBasic*)> filter)
    : _groupMembers(groupMembers),
      _filter(std::move(filter)),
      _length(groupMembers ? int32_t(groupMembers->size()) : 0),
      owner_(std::move(owner)) {}

// Asking again without next skips nothing: the cursor stays on the slot it found, though the
// filter runs on it once more. For slots [null, a, b] the first call leaves the cursor at 1.
bool PxTypedGroupIterator::hasNext() {
  while (_cursor < _length) {
    // A slot past the list's current end counts as empty.
    PxBasic* m = size_t(_cursor) < _groupMembers->size() ? (*_groupMembers)[size_t(_cursor)].get() : nullptr;
    if (m && (!_filter || _filter(m))) break;
    ++_cursor;
  }
  return _cursor < _length;
}

rt::Ref<PxBasic> PxTypedGroupIterator::next() {
  if (!hasNext()) return nullptr;
  return (*_groupMembers)[size_t(_cursor++)];
}

}  // namespace pixie

using pixie::PxTypedGroupIterator;

RT_REFLECT(PxTypedGroupIterator, "pixie.group.PxTypedGroupIterator") {
  using pixie::PxBasic;
  c.readonly("_groupMembers",
             [](PxTypedGroupIterator& it) {
               return it._groupMembers ? *it._groupMembers : std::vector<rt::Ref<PxBasic>>();
             })
      .field("_filter", &PxTypedGroupIterator::_filter)
      .field("_cursor", &PxTypedGroupIterator::_cursor)
      .readonlyField("_length", &PxTypedGroupIterator::_length)
      .method("hasNext", &PxTypedGroupIterator::hasNext)
      .method("next", &PxTypedGroupIterator::next)
      // One made by name walks a copy of the list it is given.
      .constructorWith<std::vector<rt::Ref<PxBasic>>, std::function<bool(rt::Ref<PxBasic>)>>(
          [](std::vector<rt::Ref<PxBasic>> members, std::function<bool(rt::Ref<PxBasic>)> filter) {
            auto it = rt::make<PxTypedGroupIterator>();
            it->ownMembers_ = std::move(members);
            // Points into the iterator itself, so the list lives as long as its walker and owner_
            // stays null.
            it->_groupMembers = &it->ownMembers_;
            it->_length = int32_t(it->ownMembers_.size());
            if (filter) it->_filter = [filter](PxBasic* m) { return filter(rt::Ref<PxBasic>(m)); };
            return it;
          },
          {rt::Value()});
}
