// PxTypedGroup: the engine's ordered container of basic objects.
//
// A group owns its members (destroying it destroys them). The member list may
// hold empty slots: `remove` without splicing leaves one, and the next `add`
// fills the first empty slot before the list grows. `length` counts the slots
// in use; `update` and `destroy` walk 0 .. length-1, `draw` the whole list.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "pixie/PxBasic.h"

namespace pixie {

class PxTypedGroup : public PxBasic {
  RT_CLASS(PxTypedGroup, PxBasic)

 public:
  explicit PxTypedGroup(int32_t maxSize = 0);

  std::vector<rt::Ref<PxBasic>> members;
  int32_t maxSize = 0;
  int32_t length = 0;

  rt::Ref<PxBasic> add(rt::Ref<PxBasic> object);
  rt::Ref<PxBasic> remove(rt::Ref<PxBasic> object, bool splice = false);
  void clear();
  int32_t getFirstNull() const;
  bool any(const std::function<bool(PxBasic*)>& predicate) const;
  int32_t set_maxSize(int32_t value);

  void update(double elapsed) override;
  void draw() override;
  void destroy() override;
  void kill() override;
  void revive() override;

  // The group behind an object: a group itself, a sprite group's inner group,
  // null for anything else.
  static PxTypedGroup* resolveGroup(PxBasic* object);
};

using PxGroup = PxTypedGroup;

}  // namespace pixie
