#include "FailingAllocations.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace pxtest {

namespace {

std::atomic<bool> gArmed{false};
std::thread::id gThread;
int64_t gCountdown = 0;  // allocations left before the one that fails (0: none armed)
size_t gAfterSize = 0;   // counting waits for an allocation of this size
size_t gFrom = 0;        // every allocation this large fails
int64_t gFailed = 0;

// Whether this allocation is the one to fail (the armed thread only).
bool fails(size_t n) {
  if (!gArmed.load(std::memory_order_relaxed) || std::this_thread::get_id() != gThread) return false;
  if (gFrom && n >= gFrom) {
    ++gFailed;
    return true;
  }
  if (gCountdown <= 0) return false;
  if (gAfterSize) {
    if (n == gAfterSize) gAfterSize = 0;
    return false;
  }
  if (--gCountdown > 0) return false;
  ++gFailed;
  return true;
}

using New = void* (*)(size_t);
New next(const char* name) {
  void* f = dlsym(RTLD_NEXT, name);
  if (!f) std::abort();
  return reinterpret_cast<New>(f);
}

}  // namespace

void FailingAllocations::failNth(int64_t nth, size_t afterSize) {
  gArmed = false;
  gThread = std::this_thread::get_id();
  gCountdown = nth;
  gAfterSize = afterSize;
  gFrom = 0;
  gFailed = 0;
  gArmed = true;
}

void FailingAllocations::failFrom(size_t bytes) {
  gArmed = false;
  gThread = std::this_thread::get_id();
  gCountdown = 0;
  gFrom = bytes;
  gFailed = 0;
  gArmed = true;
}

void FailingAllocations::disarm() {
  gArmed = false;
  gCountdown = 0;
  gFrom = 0;
}

int64_t FailingAllocations::failed() { return gFailed; }

}  // namespace pxtest

// The replaced forms hand on to the next definition of the same symbol.
void* operator new(size_t n) {
  static const pxtest::New real = pxtest::next("_Znwm");
  if (pxtest::fails(n)) throw std::bad_alloc();
  return real(n);
}

void* operator new[](size_t n) {
  static const pxtest::New real = pxtest::next("_Znam");
  if (pxtest::fails(n)) throw std::bad_alloc();
  return real(n);
}
