// PxScriptPool: the object pool as scripts make and use it (by the name
// pixie.util.PxPool): a pool of objects of any class over the engine's
// PxPool, its factory a PoolFactory (PxScriptPoolFactory). An object given
// back is destroyed when it is an engine object that can be.
#pragma once

#include <cstdint>

#include "pixie/util/PxPool.h"
#include "pixie/util/PxScriptPoolFactory.h"
#include "runtime/Array.h"

namespace pixie {

class PX_PIXIE_API PxScriptPool : public rt::Object {
  RT_CLASS(PxScriptPool, rt::Object)

 public:
  explicit PxScriptPool(rt::Ref<PxScriptPoolFactory> factory = nullptr);

  rt::Value get();
  void put(const rt::Value& obj);
  void putUnsafe(const rt::Value& obj);
  void preAllocate(int32_t numObjects) { pool_.preAllocate(numObjects); }
  // Empties the pool and gives back its old storage, free and stale entries.
  rt::Ref<rt::Array> clear();
  int32_t get_length() const noexcept { return pool_.length(); }
  // The storage as a new list (the free objects first).
  rt::Ref<rt::Array> storage() const;

  const rt::Ref<PxScriptPoolFactory> _constructor;

 private:
  PxPool<rt::Object> pool_;
};

}  // namespace pixie
