// The one-operation release interface, and the pooled-object interface on top of it.
//
// These are plain C++ interfaces, not reflected classes: scripts reach the
// `destroy` and `put` of an object through that object's own class record.
#pragma once

#include <cstdint>

namespace pixie {

class PX_PIXIE_API IPxDestroyable {
 public:
  virtual ~IPxDestroyable() = default;
  virtual void destroy() = 0;
};

// An object that belongs to a pool and can hand itself back to it.
class PX_PIXIE_API IPxPooled : public IPxDestroyable {
 public:
  virtual void put() = 0;
};

class PX_PIXIE_API IPxPool {
 public:
  virtual ~IPxPool() = default;
  virtual void preAllocate(int32_t numObjects) = 0;
};

}  // namespace pixie
