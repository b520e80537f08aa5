// Weak: names an object without holding it. It reads as null once the last
// holder let go of the object (or its owner cleared it with
// `dropWeakReferences`), so a lower layer can reach something above it
// without keeping it alive or pointing at freed memory.
//
// A weak reference may show the object as an interface it implements that
// is no object itself (`Weak<I>(object, face)`): it then reads as that face
// while the object lives. `lock()` holds the object for the span of a call.
//
// Each weakly named object has one shared slot (found through a table the
// runtime keeps); making and copying weak references allocates only the
// first slot of an object, and reading one is two loads. Main thread only,
// as reference counts are.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "runtime/Object.h"

namespace rt {

// The shared slot of a weakly named object: where it is while it lives, and
// how many weak references use the slot.
class PX_RUNTIME_API WeakSlot {
 public:
  // The slot of `o`, made on the first call; the caller counts itself in.
  static WeakSlot* of(const Object& o);
  Object* target() const noexcept { return target_; }
  void hold() noexcept { ++weaks_; }
  void release() noexcept;
  // Number of objects with a slot (for tests).
  static size_t liveSlots();

 private:
  friend class Object;
  explicit WeakSlot(Object* o) noexcept : target_(o) {}
  // The object is gone: the slot forgets it and leaves the table.
  static void drop(const Object& o) noexcept;

  Object* target_;
  int32_t weaks_ = 0;
};

template <class T>
class Weak {
 public:
  Weak() noexcept = default;
  Weak(std::nullptr_t) noexcept {}
  // An object (T derives from Object).
  template <class U, class = std::enable_if_t<std::is_base_of_v<Object, U> && std::is_convertible_v<U*, T*>>>
  Weak(U* object) : Weak(object, object) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<Object, U> && std::is_convertible_v<U*, T*>>>
  Weak(const Ref<U>& object) : Weak(object.get(), object.get()) {}
  // An object seen as `face`, an interface of it.
  Weak(const Object* object, T* face) {
    if (!object || !face) return;
    slot_ = WeakSlot::of(*object);
    slot_->hold();
    face_ = face;
  }
  Weak(const Weak& o) noexcept : slot_(o.slot_), face_(o.face_) {
    if (slot_) slot_->hold();
  }
  Weak(Weak&& o) noexcept : slot_(std::exchange(o.slot_, nullptr)), face_(std::exchange(o.face_, nullptr)) {}
  ~Weak() { reset(); }
  Weak& operator=(Weak o) noexcept {
    std::swap(slot_, o.slot_);
    std::swap(face_, o.face_);
    return *this;
  }

  void reset() noexcept {
    if (WeakSlot* s = std::exchange(slot_, nullptr)) s->release();
    face_ = nullptr;
  }

  // The object as T while it lives; null after. Not a holder: do not keep it
  // past the current call (see `lock`).
  T* get() const noexcept { return slot_ && slot_->target() ? face_ : nullptr; }
  T* operator->() const noexcept { return get(); }
  explicit operator bool() const noexcept { return get() != nullptr; }
  // The object itself while it lives, or null.
  Object* object() const noexcept { return slot_ ? slot_->target() : nullptr; }

  // Holds the object while the result lives.
  class Locked {
   public:
    T* get() const noexcept { return face_; }
    T* operator->() const noexcept { return face_; }
    explicit operator bool() const noexcept { return face_ != nullptr; }

   private:
    friend class Weak;
    Ref<const Object> keep_;
    T* face_ = nullptr;
  };
  Locked lock() const noexcept {
    Locked l;
    if (T* f = get()) {
      l.keep_ = Ref<const Object>(slot_->target());
      l.face_ = f;
    }
    return l;
  }

  // Names the same object (both null counts as the same).
  bool operator==(const Weak& o) const noexcept { return object() == o.object(); }

 private:
  WeakSlot* slot_ = nullptr;
  T* face_ = nullptr;
};

}  // namespace rt
