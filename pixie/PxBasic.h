// PxBasic: the root of every engine object that takes part in the frame loop.
//
// It carries an identity number, the four lifecycle flags, the kind code the
// collision code dispatches on, and an optional camera list. Every flag change
// made here goes through the virtual setter, so a subclass that overrides a
// setter sees kill/revive/destroy as ordinary setter calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "pixie/util/IPxDestroyable.h"
#include "runtime/Array.h"
#include "runtime/Object.h"
#include "runtime/Value.h"

namespace pixie {

class PxCamera;

// What an engine object is; the overlap and separation code dispatches on it.
struct PX_PIXIE_API PxType {
  static constexpr int32_t NONE = 0;
  static constexpr int32_t OBJECT = 1;
  static constexpr int32_t GROUP = 2;
  static constexpr int32_t TILEMAP = 3;
  static constexpr int32_t SPRITEGROUP = 4;
};

class PX_PIXIE_API PxBasic : public rt::Object, public IPxDestroyable {
  RT_CLASS(PxBasic, rt::Object)

 public:
  PxBasic();
  ~PxBasic() override;

  // Next identity number; never reset while the program runs.
  static int32_t idEnumerator;

  // Look-ahead for loops over many objects, in four steps: the first line
  // of an object (`prefetch`), then the parts of the object itself the loop
  // reads (`prefetchSelf`, which only the object knows), then what it points
  // to that the loop reads (`prefetchParts`, depth 0), then what those point
  // to (depth 1). Each step reads only lines an earlier one asked for, far
  // enough ahead for them to have arrived. The update and the draw loop read
  // different parts, so each names its own. Asking for memory never faults.
  enum class Pass { Update, Draw };
  static void prefetch(const PxBasic* b) noexcept { __builtin_prefetch(b); }
  static void prefetchRange(const void* p, size_t bytes) noexcept {
    const char* c = static_cast<const char*>(p);
    for (size_t o = 64; o < bytes + 63; o += 64) __builtin_prefetch(c + o);
  }
  // Every line from the one holding `from` up to the one holding the byte
  // before `to`. Stepped from `from` itself rather than from its line, so
  // that for two members of one object the count of steps is a constant the
  // compiler unrolls into one instruction a line; the last byte covers the
  // line the steps may end short of.
  static void prefetchSpan(const void* from, const void* to) noexcept {
    const char* a = static_cast<const char*>(from);
    const char* e = static_cast<const char*>(to);
    if (e <= a) return;
    const size_t bytes = size_t(e - a);
#pragma GCC unroll 32
    for (size_t o = 0; o < bytes; o += 64) __builtin_prefetch(a + o);
    __builtin_prefetch(e - 1);
  }
  virtual void prefetchSelf(Pass) const noexcept {}
  virtual void prefetchParts(Pass, int /*depth*/) const noexcept {}
  // The look-ahead of a loop over `members` as it reaches index i.
  template <class List>
  static void prefetchAhead(const List& members, size_t i, Pass pass) noexcept {
    const size_t n = members.size();
    if (i + 6 < n) prefetch(members[i + 6].get());
    if (i + 4 < n)
      if (const PxBasic* b = members[i + 4].get()) b->prefetchSelf(pass);
    if (i + 2 < n)
      if (const PxBasic* b = members[i + 2].get()) b->prefetchParts(pass, 0);
    if (i + 1 < n)
      if (const PxBasic* b = members[i + 1].get()) b->prefetchParts(pass, 1);
  }

  int32_t ID;
  bool active = true;
  bool visible = true;
  bool alive = true;
  bool exists = true;
  int32_t pixieType = PxType::NONE;
  // The object's own camera list (cameras as object values); null = the defaults.
  rt::Ref<rt::Array> _cameras;

  void destroy() override;
  // Once destroyed, what the object held is gone: its methods are no script's to call.
  bool destroyed() const noexcept { return spent(); }
  virtual void kill();
  virtual void revive();
  virtual void update(double elapsed);
  virtual void draw();

  virtual bool set_visible(bool value);
  virtual bool set_active(bool value);
  virtual bool set_exists(bool value);
  virtual bool set_alive(bool value);

  virtual rt::Ref<PxCamera> get_camera();
  virtual rt::Ref<PxCamera> set_camera(rt::Ref<PxCamera> value);
  // The list in use, never a copy: the object's own or the default list.
  virtual rt::Ref<rt::Array> get_cameras();
  virtual rt::Ref<rt::Array> set_cameras(rt::Ref<rt::Array> value);

  std::string toString() const override;

 private:
};

namespace detail {
// "(label: value | ...)": the debug text of engine objects; floats are rounded
// to three decimals.
PX_PIXIE_API std::string debugString(std::initializer_list<std::pair<const char*, rt::Value>> pairs);
}  // namespace detail

}  // namespace pixie
