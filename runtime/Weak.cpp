#include "runtime/Weak.h"

#include <unordered_map>

namespace rt {

namespace {

// Slots by object, for the objects some weak reference names.
std::unordered_map<const Object*, WeakSlot*>& table() {
  static auto* t = new std::unordered_map<const Object*, WeakSlot*>();  // outlives every static object
  return *t;
}

}  // namespace

WeakSlot* WeakSlot::of(const Object& o) {
  auto& t = table();
  if (o.weaklyHeld_) {
    auto it = t.find(&o);
    if (it != t.end()) return it->second;
  }
  auto* slot = new WeakSlot(const_cast<Object*>(&o));
  t[&o] = slot;
  o.weaklyHeld_ = true;
  return slot;
}

void WeakSlot::release() noexcept {
  if (--weaks_ > 0) return;
  if (target_) {
    table().erase(target_);
    target_->weaklyHeld_ = false;
  }
  delete this;
}

void WeakSlot::drop(const Object& o) noexcept {
  o.weaklyHeld_ = false;
  auto& t = table();
  auto it = t.find(&o);
  if (it == t.end()) return;
  WeakSlot* slot = it->second;
  t.erase(it);
  slot->target_ = nullptr;  // the weak references using it delete it as the last one goes
}

size_t WeakSlot::liveSlots() { return table().size(); }

void Object::dropWeakReferences() const noexcept {
  if (weaklyHeld_) WeakSlot::drop(*this);
}

}  // namespace rt
