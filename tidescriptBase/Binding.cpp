#include "tidescriptBase/Binding.h"

#include <new>
#include <vector>

namespace tidescriptBase {

namespace {

// Freed bindings of this thread, kept for the next ones. Builds with the
// address sanitizer free them at once, so that a use after free is seen.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kKeep = 0;
#else
constexpr size_t kKeep = 4096;
#endif

thread_local bool poolClosed = false;

struct FreeList {
  std::vector<void*> blocks;
  ~FreeList() {
    poolClosed = true;
    for (void* p : blocks) ::operator delete(p);
  }
};
thread_local FreeList freeBindings;

}  // namespace

void* Binding::operator new(size_t size) {
  if (!poolClosed && !freeBindings.blocks.empty()) {
    void* p = freeBindings.blocks.back();
    freeBindings.blocks.pop_back();
    return p;
  }
  return ::operator new(size);
}

void Binding::operator delete(void* p) noexcept {
  if (!poolClosed && freeBindings.blocks.size() < kKeep) {
    try {
      freeBindings.blocks.push_back(p);
      return;
    } catch (...) {
    }
  }
  ::operator delete(p);
}

}  // namespace tidescriptBase
