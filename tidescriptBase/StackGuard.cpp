/*
 * Looks up the low end of the calling thread's stack once per thread and adds the reserve on each
 * call; a failed lookup yields 0, which makes below() answer false.
 */
#include "tidescriptBase/StackGuard.h"

#include <pthread.h>

namespace tidescriptBase {

uintptr_t StackGuard::limit(size_t reserve) noexcept {
  thread_local uintptr_t low = [] {
    uintptr_t l = 0;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      void* addr = nullptr;
      size_t size = 0;
      if (pthread_attr_getstack(&attr, &addr, &size) == 0) l = reinterpret_cast<uintptr_t>(addr);
      pthread_attr_destroy(&attr);
    }
    return l;
  }();
  return low ? low + reserve : 0;
}

}  // namespace tidescriptBase
