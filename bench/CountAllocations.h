// Counts the program's heap allocations: the replaced global operator new
// adds one to `pxbench::allocations` per call. Include it in one source of a
// benchmark program only (it defines the program's operators new and delete).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace pxbench {

inline std::atomic<uint64_t> allocations{0};

// Out of line, so the compiler does not pair an inlined free with the
// replaced operator new below and warn of a mismatch.
[[gnu::noinline]] inline void release(void* p) noexcept { std::free(p); }

}  // namespace pxbench

void* operator new(size_t n) {
  pxbench::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { pxbench::release(p); }
void operator delete[](void* p) noexcept { pxbench::release(p); }
void operator delete(void* p, size_t) noexcept { pxbench::release(p); }
void operator delete[](void* p, size_t) noexcept { pxbench::release(p); }
void* operator new(size_t n, std::align_val_t a) {
  pxbench::allocations.fetch_add(1, std::memory_order_relaxed);
  const size_t al = size_t(a);
  if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p, std::align_val_t) noexcept { pxbench::release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { pxbench::release(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { pxbench::release(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { pxbench::release(p); }
