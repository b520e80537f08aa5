#include "runtime/EmbedVisitor.h"

#include <cstdio>
#include <cstdlib>

namespace rt {

void EmbedVisitor::tooMany() noexcept {
  std::fputs("fatal: an object names more embedded members or handles than the walk holds\n", stderr);
  std::abort();
}

bool EmbedVisitor::isMember(const Object* o) const noexcept {
  for (size_t i = 0; i < members_; ++i)
    if (member_[i] == o) return true;
  return false;
}

int64_t EmbedVisitor::outsideHolders() const noexcept {
  int64_t n = 0;
  for (size_t i = 0; i < members_; ++i) n += member_[i]->refs_ - Object::kEmbedBias;
  for (size_t i = 0; i < handles_; ++i)
    if (handle_[i].target && isMember(handle_[i].target)) --n;
  return n;
}

void EmbedVisitor::dropOwnHandles() noexcept {
  for (size_t i = 0; i < handles_; ++i) {
    Handle& h = handle_[i];
    if (!h.target || !isMember(h.target)) continue;
    h.detach(h.slot);
    --h.target->refs_;
    h.target = nullptr;
  }
}

void EmbedVisitor::dropOwnHandlesAndBias() noexcept {
  dropOwnHandles();
  for (size_t i = 0; i < members_; ++i) member_[i]->refs_ -= Object::kEmbedBias;
}

bool EmbedVisitor::anyMemberHeld() const noexcept {
  for (size_t i = 0; i < members_; ++i)
    if (member_[i]->refs_ > 0) return true;
  return false;
}

}  // namespace rt
