#include "pixie/group/PxTypedGroupIterator.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

PxTypedGroupIterator::PxTypedGroupIterator(rt::Ref<rt::Object> owner, const std::vector<rt::Ref<PxBasic>>* groupMembers,
                                           std::function<bool(PxBasic*)> filter)
    : _groupMembers(groupMembers),
      _filter(std::move(filter)),
      _length(groupMembers ? int32_t(groupMembers->size()) : 0),
      owner_(std::move(owner)) {}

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
  c.field("_cursor", &PxTypedGroupIterator::_cursor)
      .readonlyField("_length", &PxTypedGroupIterator::_length)
      .method("hasNext", &PxTypedGroupIterator::hasNext)
      .method("next", &PxTypedGroupIterator::next);
}
