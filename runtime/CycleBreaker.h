// CycleBreaker: frees the reference cycles among script containers (lists,
// records, maps) that an evaluator leaves behind as it ends. Counts alone
// never free a list pushed into itself or two records that name each other.
//
// The evaluator names each container it makes (`track`, a weak reference:
// tracking keeps nothing alive) and, as it ends, the values it still holds
// (`gather`), then lets go of its own handles and calls `breakCycles`. Of
// every container gathered or still tracked, and those they reach, the
// handles the others hold on it are counted against its reference count:
// one held from anywhere else (the host, an object's field) stays as it is,
// with all it reaches; the rest are only held by each other, and are emptied
// so that their counts free them.
//
// Only list items, record fields and map values are followed. A handle kept
// anywhere else (a map's key, a host object, a function's captures) counts
// as a holder outside, so a cycle through such a place is kept, never cut.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "runtime/Value.h"
#include "runtime/Weak.h"

namespace rt {

class PX_RUNTIME_API CycleBreaker {
 public:
  // Remembers `v` if it is a list, record or map; anything else is ignored.
  void track(const Value& v) {
    if (v.isArray() || v.isRecord() || v.isObject()) remember(v);
  }
  // What a call handed back: tracked only when nothing else holds it yet,
  // since a container held elsewhere was made and is answered for there.
  void trackFresh(const Value& v) {
    if ((v.isArray() || v.isRecord() || v.isObject()) && v.asObject()->refCount() == 1) remember(v);
  }
  // Holds every container in `v` and those it reaches until `breakCycles`.
  void gather(const Value& v);
  // Empties the containers only the gathered and tracked ones hold, then
  // lets go of them all; the tracked list starts afresh.
  void breakCycles();
  // Containers tracked and not yet seen gone (for tests).
  size_t trackedCount() const noexcept { return tracked_.size(); }

 private:
  void remember(const Value& v);
  std::vector<Weak<Object>> tracked_;
  size_t pruneAt_ = 64;
  std::vector<Ref<Object>> gathered_;
  std::unordered_map<const Object*, size_t> index_;
};

}  // namespace rt
