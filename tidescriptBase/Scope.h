// Scope: the local variables of one function body (or of a script run as a
// whole), worked out once from the tree. Every name the body declares, or
// reads from the functions around it, has one slot; a frame of the
// evaluator holds one binding per slot, so a name is found by its slot
// instead of by text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Object.h"

namespace tidescriptBase {

class PX_TIDESCRIPTBASE_API Scope final : public rt::Object {
 public:
  struct Capture {
    int32_t outer;  // slot in the enclosing scope
    int32_t inner;  // slot in this scope
  };

  std::vector<std::string> names;  // slot -> name
  // Slots that a function value made inside this scope takes along: their
  // bindings are shared objects, the others live in the frame itself.
  std::vector<uint8_t> boxed;
  // What a function value of this scope takes from the frame it is made in.
  std::vector<Capture> captures;
  // The slot of each declared argument.
  std::vector<int32_t> argSlots;
  // The capture that holds the function's own name (a named local function
  // sees itself), or -1.
  int32_t selfCapture = -1;
  // The function takes nothing along, its arguments have the first slots in
  // their order, and none of them is shared: a call puts its values there as
  // they are.
  bool plainArgs = false;

  int32_t size() const noexcept { return int32_t(names.size()); }
  int32_t slotOf(std::string_view name) const noexcept {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return int32_t(i);
    return -1;
  }
};

}  // namespace tidescriptBase
