// The root of every reflected class, and the intrusive handle that owns it.
//
// Ownership model: every heap object carries its own reference count. `Ref<T>`
// is one pointer wide and adds or drops a reference. Scripts, groups and the
// engine all hold `Ref`s, so an object that the game has destroyed (its
// resources released by its `destroy`) stays valid memory until the last
// holder lets go. Counts are not atomic: all game logic runs on the main thread,
// and worker threads never hold a `Ref`.
//
// Weak references (runtime/Weak.h) name an object without holding it; they
// read as null once its last holder let go, or once it is cleared by hand.
//
// Embedded objects: an owner may hold objects by value (a sprite's points)
// so that what every frame reads lies in one block. Such a member is
// `embed`ded: its count starts at a bias, so it is never freed by its own
// holders, and the owner, once its own count reaches zero, stays alive (as a
// husk nobody can reach) until every holder outside it has let go of its
// members. The owner names its members and its own handles to them in
// `visitEmbedded`.
#pragma once

#include <cstdint>
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

namespace rt {

// The kind of a value (see Value.h); heap objects tell theirs with valueKind().
enum class Kind : uint8_t { Null, Bool, Int, Float, String, Array, Record, Function, Object, Class, Enum, Bytes };

class ClassInfo;
class EmbedVisitor;
template <class T> class ClassBuilder;

class PX_RUNTIME_API Object {
 public:
  Object() noexcept = default;
  // A copy is a new object: it starts with no holders of its own.
  Object(const Object&) noexcept {}
  Object& operator=(const Object&) noexcept { return *this; }
  virtual ~Object() {
    if (weaklyHeld_) dropWeakReferences();
  }

  // Reference counting. Named so that no script-visible method of a subclass
  // (a key's `release`, say) can hide them; handles call them on the root.
  void incRef() const noexcept { ++refs_; }
  void decRef() const noexcept {
    if (--refs_ == 0) freeOrKeep();
  }
  int32_t refCount() const noexcept { return refs_; }
  // Drops a reference without ever freeing: pairs with incRef() in Borrow.
  void decRefKeep() const noexcept { --refs_; }

  // Objects that live for the whole run (class records, static singletons)
  // are pinned so that no release can free them.
  void pin() const noexcept { refs_ += 1 << 28; }

  // Held by value inside another object (see the file comment).
  bool isEmbedded() const noexcept { return embedOffset_ != 0; }
  // The count an embedded object starts with, which no holder counts in.
  static constexpr int32_t kEmbedBias = 1 << 26;

  // Every weak reference to this object reads as null from now on (it goes
  // on living for its holders). Also done when the last holder lets go.
  void dropWeakReferences() const noexcept;

  static ClassInfo& staticClass();
  virtual Kind valueKind() const noexcept { return Kind::Object; }
  virtual ClassInfo& classInfo() const { return staticClass(); }

  // The object's text form (what scripts see when it is printed).
  virtual std::string toString() const;

  // Owners name each embedded member (`v.member`) and each of their own
  // handles that may point at one (`v.handle`); a subclass calls its base's.
  virtual void visitEmbedded(EmbedVisitor& v);

  bool isInstanceOf(const ClassInfo& cls) const;
  // Which maker a script made the object for (rt::ScriptView::noteMade): 0
  // for the program's own and for whatever it makes.
  uint8_t maker() const noexcept { return maker_; }
  void setMaker(uint8_t maker) noexcept { maker_ = maker; }
  // Whether the object's own destroy let go of what it held (an engine
  // object destroyed). A write by name through one of its setters is dropped
  // from then on: the setter would rebuild what was let go (rt::PropertyInfo).
  bool spent() const noexcept { return spent_; }
  template <class T> T* as() noexcept { return isInstanceOf(T::staticClass()) ? static_cast<T*>(this) : nullptr; }
  template <class T> const T* as() const noexcept { return isInstanceOf(T::staticClass()) ? static_cast<const T*>(this) : nullptr; }

 protected:
  // Makes `member` (a data member of this object) embedded. Call it in the
  // constructor, before any handle to the member is made.
  void embed(Object& member) noexcept;
  void markSpent() noexcept { spent_ = true; }

 private:
  friend class EmbedVisitor;
  friend class WeakSlot;
  // The last holder let go: frees the object, or, for an owner whose members
  // are still held elsewhere, keeps it until they are not.
  void freeOrKeep() const noexcept;
  // An owner husk: frees itself once no member is held any more.
  void checkHusk() noexcept;
  bool keepForEmbedded() noexcept;

  mutable int32_t refs_ = 0;
  // For an embedded object, its distance in bytes from its owner's start.
  uint16_t embedOffset_ = 0;
  bool hasEmbedded_ : 1 = false;
  bool husk_ : 1 = false;
  // Some weak reference names this object (its slot is in WeakSlot's table).
  mutable bool weaklyHeld_ : 1 = false;
  bool spent_ : 1 = false;
  uint8_t maker_ = 0;
};

template <class T>
class Ref {
 public:
  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  Ref(T* p) noexcept : p_(p) { if (p_) static_cast<const Object*>(p_)->incRef(); }
  Ref(const Ref& o) noexcept : p_(o.p_) { if (p_) static_cast<const Object*>(p_)->incRef(); }
  Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) noexcept : p_(o.get()) { if (p_) static_cast<const Object*>(p_)->incRef(); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(Ref<U>&& o) noexcept : p_(o.detach()) {}
  ~Ref() { if (p_) static_cast<const Object*>(p_)->decRef(); }

  Ref& operator=(const Ref& o) noexcept { Ref(o).swap(*this); return *this; }
  Ref& operator=(Ref&& o) noexcept { Ref(std::move(o)).swap(*this); return *this; }
  Ref& operator=(T* p) noexcept { Ref(p).swap(*this); return *this; }
  Ref& operator=(std::nullptr_t) noexcept { reset(); return *this; }

  void reset() noexcept { if (p_) { T* p = p_; p_ = nullptr; static_cast<const Object*>(p)->decRef(); } }
  void swap(Ref& o) noexcept { std::swap(p_, o.p_); }
  T* detach() noexcept { T* p = p_; p_ = nullptr; return p; }

  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  bool operator==(const Ref& o) const noexcept { return p_ == o.p_; }
  bool operator==(std::nullptr_t) const noexcept { return p_ == nullptr; }
  bool operator==(const T* o) const noexcept { return p_ == o; }

 private:
  T* p_ = nullptr;
};

// Lends handles to an object that is not heap-owned (a stack object, or one
// whose owner holds it by value): while the Borrow lives, handles may be taken
// and dropped without the last one freeing the object. A handle kept past the
// Borrow is a fault of the keeper.
class PX_RUNTIME_API Borrow {
 public:
  explicit Borrow(const Object& o) noexcept : o_(&o) { o.incRef(); }
  ~Borrow() { o_->decRefKeep(); }
  Borrow(const Borrow&) = delete;
  Borrow& operator=(const Borrow&) = delete;

 private:
  const Object* o_;
};

template <class T, class... A>
Ref<T> make(A&&... a) { return Ref<T>(new T(std::forward<A>(a)...)); }

// Checked cast of a handle; null when the object is not a T.
template <class T, class U>
Ref<T> cast(const Ref<U>& r) noexcept { return Ref<T>(r ? r->template as<T>() : nullptr); }

}  // namespace rt

template <class T>
struct std::hash<rt::Ref<T>> {
  size_t operator()(const rt::Ref<T>& r) const noexcept { return std::hash<const void*>()(r.get()); }
};

// Gives a class its identity: static class record, checked casts, and the
// binding function its .cpp defines with RT_REFLECT.
#define RT_CLASS(Cls, Base)                                              \
 public:                                                                 \
  using Super = Base;                                                    \
  static ::rt::ClassInfo& staticClass();                                 \
  ::rt::ClassInfo& classInfo() const override { return staticClass(); } \
  static void bindMembers(::rt::ClassBuilder<Cls>& c);                   \
                                                                         \
 private:

// For classes with only static members (helper classes with no instances).
#define RT_STATIC_CLASS(Cls)               \
 public:                                   \
  static ::rt::ClassInfo& staticClass();   \
  static void bindMembers(::rt::ClassBuilder<Cls>& c);
