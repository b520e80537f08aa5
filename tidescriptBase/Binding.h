// Binding: what a local variable name is bound to: its value and, for
// declared variables, the declared type and whether it is final. A binding
// that a function value takes along is a shared Binding object, so that an
// assignment through one scope is seen through every scope that holds it;
// the others live inside the frame (see Scope).
#pragma once

#include <cstdint>

#include "runtime/Object.h"
#include "runtime/Value.h"
#include "tidescriptBase/CType.h"

namespace tidescriptBase {

struct PX_TIDESCRIPTBASE_API BindingData {
  rt::Value r;
  rt::Ref<CType> t;          // the declared type, when hasT
  bool bound = false;        // a frame slot holds a binding (shared bindings are bound while they exist)
  bool hasT = false;         // made by a "var" declaration
  int8_t isFinal = -1;       // -1: not recorded; 0: var; 1: final
  int8_t dynamicFunc = -1;   // -1: not recorded; 1: a local function declared "dynamic"

  static BindingData of(rt::Value v) {
    BindingData d;
    d.r = std::move(v);
    d.bound = true;
    return d;
  }
};

class PX_TIDESCRIPTBASE_API Binding final : public rt::Object {
 public:
  explicit Binding(BindingData data) : d(std::move(data)) { d.bound = true; }
  BindingData d;

  // Bindings come and go with every declaration; freed ones are kept for reuse.
  static void* operator new(size_t size);
  static void operator delete(void* p) noexcept;
};

// One local variable of a frame: a shared binding (`box`) for a slot that
// function values take along, else the binding itself.
struct PX_TIDESCRIPTBASE_API Slot {
  rt::Ref<Binding> box;
  BindingData inl;
};

}  // namespace tidescriptBase
