// The walk an owner of embedded objects answers (Object::visitEmbedded): its
// members held by value, and its own handles that may point at them.
#pragma once

#include <cstddef>

#include "runtime/Object.h"

namespace rt {

class PX_RUNTIME_API EmbedVisitor {
 public:
  static constexpr size_t kMaxMembers = 48;
  static constexpr size_t kMaxHandles = 48;

  void member(Object& m) noexcept {
    if (members_ == kMaxMembers) tooMany();
    member_[members_++] = &m;
  }
  template <class T>
  void handle(Ref<T>& h) noexcept {
    if (handles_ == kMaxHandles) tooMany();
    handle_[handles_++] = {h.get(), &h, [](void* slot) noexcept { static_cast<Ref<T>*>(slot)->detach(); }};
  }

  // Holders of the members other than the owner's own handles.
  int64_t outsideHolders() const noexcept;
  // Lets go of the owner's handles to its own members without counting them
  // down, and drops the bias: what is left on each member is its outside
  // holders.
  void dropOwnHandlesAndBias() noexcept;
  // The owner's handles to its own members let go of (as above), bias kept.
  void dropOwnHandles() noexcept;
  bool anyMemberHeld() const noexcept;

 private:
  struct Handle {
    Object* target;
    void* slot;
    void (*detach)(void*) noexcept;
  };
  bool isMember(const Object* o) const noexcept;
  // A member left uncounted could be freed while held: never go on.
  [[noreturn]] static void tooMany() noexcept;

  Object* member_[kMaxMembers] = {};
  Handle handle_[kMaxHandles] = {};
  size_t members_ = 0, handles_ = 0;
};

}  // namespace rt
