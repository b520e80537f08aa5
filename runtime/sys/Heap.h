// Heap: the process's allocator as a whole.
#pragma once

namespace rt {

class PX_RUNTIME_API Heap {
 public:
  // Gives the pages the allocator holds free back to the system. A whole
  // walk of the heap: for after a large release (a screen's load, a
  // driver's compiler state), never per frame.
  static void giveBackFreePages() noexcept;
};

}  // namespace rt
