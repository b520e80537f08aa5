// PxTypedGroupIterator: walks a group's member list, skipping empty slots and
// the members a filter rejects. The length is taken once, so members appended
// after the iterator was made are not visited.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "pixie/PxBasic.h"
#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API PxTypedGroupIterator : public rt::Object {
  RT_CLASS(PxTypedGroupIterator, rt::Object)

 public:
  PxTypedGroupIterator() = default;
  // `owner` keeps the list alive while the iterator walks it.
  PxTypedGroupIterator(rt::Ref<rt::Object> owner, const std::vector<rt::Ref<PxBasic>>* groupMembers,
                       std::function<bool(PxBasic*)> filter = nullptr);

  const std::vector<rt::Ref<PxBasic>>* _groupMembers = nullptr;
  std::function<bool(PxBasic*)> _filter;
  int32_t _cursor = 0;
  int32_t _length = 0;

  bool hasNext();
  rt::Ref<PxBasic> next();

 private:
  rt::Ref<rt::Object> owner_;
  // The members of an iterator made by name, which walks a list of its own.
  std::vector<rt::Ref<PxBasic>> ownMembers_;
};

}  // namespace pixie
