// CycleBreaker: frees the reference cycles among script containers (lists,
// records, maps) that an evaluator leaves behind as it ends. Counts alone
// never free a list pushed into itself or two records that name each other.
//
// The evaluator names each container its code put another one into
// (`track`, a weak reference: tracking keeps nothing alive, and the names of
// those gone, or named twice, are pruned as the list grows) and, as it
// ends, the values it still holds (`gather`), then lets go of its own
// handles and calls `breakCycles`. Of every container gathered or still
// tracked, and those they reach, the handles the others hold on it are
// counted against its reference count: one held from anywhere else (the
// host, an object's field) stays as it is, with all it reaches; the rest are
// only held by each other, and are emptied so that their counts free them.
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
  // Only a container something was put into can be in a cycle, so the
  // evaluator names those: the ones below tell them apart.
  void track(const Value& v) {
    if (mayContain(v)) [[unlikely]]
      remember(v);
  }
  // `item` was put into `into`.
  void trackLink(const Value& into, const Value& item) {
    if (mayContain(item)) [[unlikely]]
      track(into);
  }
  // A host call with `self` and `args`: with two containers among them one
  // may have been put into the other (a list pushed into itself), so each
  // is remembered.
  void trackCall(const Value& self, Args args);
  // Holds every container in `v` and those it reaches until `breakCycles`.
  void gather(const Value& v);
  // Empties the containers only the gathered and tracked ones hold, then
  // lets go of them all; the tracked list starts afresh.
  void breakCycles();
  // Entries of the tracked list, those not yet pruned included.
  size_t trackedCount() const noexcept { return tracked_.size(); }

 private:
  static bool mayContain(const Value& v) noexcept { return v.isArray() || v.isRecord() || v.isObject(); }
  void remember(const Value& v);
  std::vector<Weak<Object>> tracked_;
  size_t pruneAt_ = 64;
  std::vector<Ref<Object>> gathered_;
  std::unordered_map<const Object*, size_t> index_;
};

}  // namespace rt
