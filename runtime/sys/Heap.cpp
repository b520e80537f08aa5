#include "runtime/sys/Heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace rt {

void Heap::giveBackFreePages() noexcept {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace rt
