// PxPool: a last-in, first-out stack of free small objects with a factory.
//
// The storage keeps its stale tail: entries at or past `_count` are objects
// that were handed out again. `put` searches the whole storage by identity, so
// giving back an object that is already free does nothing, while `putUnsafe`
// skips the search for objects that guard themselves (points mark themselves).
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "pixie/util/IPxDestroyable.h"
#include "runtime/ClassInfo.h"
#include "runtime/Exception.h"
#include "runtime/Object.h"

namespace pixie {

// What a pool calls when it has no free object left.
template <class T>
struct PoolFactory {
  using Function = std::function<rt::Ref<T>()>;
  Function fn;

  static PoolFactory fromFunction(Function f) { return PoolFactory{std::move(f)}; }
  // A new instance of the class, made with no constructor arguments through by-name creation.
  static PoolFactory fromClass(rt::ClassInfo& cls) {
    return PoolFactory{[&cls]() { return rt::cast<T>(cls.createEmpty()); }};
  }
  const Function& getFunction() const { return fn; }
};

// What a pool calls on an object given back: its destroy.
template <class T>
void destroyPooled(T& obj) {
  obj.destroy();
}
// An object of any class (a script's pool): its destroy when it has one.
inline void destroyPooled(rt::Object& obj) {
  if (auto* d = dynamic_cast<IPxDestroyable*>(&obj)) d->destroy();
}

template <class T>
class PX_PIXIE_API PxPool : public IPxPool {
 public:
  explicit PxPool(PoolFactory<T> factory) : _constructor(std::move(factory)) {}
  explicit PxPool(typename PoolFactory<T>::Function f) : _constructor(PoolFactory<T>::fromFunction(std::move(f))) {}

  rt::Ref<T> get() {
    if (_count == 0) return _constructor.fn();
    return _pool[size_t(--_count)];
  }

  void put(const rt::Ref<T>& obj) {
    if (!obj) return;
    for (size_t i = 0; i < _pool.size(); ++i) {
      if (_pool[i] == obj) {
        if (int32_t(i) < _count) return;  // already free
        break;
      }
    }
    putUnsafe(obj);
  }

  void putUnsafe(const rt::Ref<T>& obj) {
    if (!obj) return;
    destroyPooled(*obj);
    store(obj);
  }

  void preAllocate(int32_t numObjects) override {
    for (int32_t i = 0; i < numObjects; ++i) store(_constructor.fn());
  }

  // Empties the pool and hands the old storage (free and stale entries) to the caller.
  std::vector<rt::Ref<T>> clear() {
    _count = 0;
    return std::exchange(_pool, {});
  }

  int32_t get_length() const noexcept { return _count; }
  int32_t length() const noexcept { return _count; }
  // The storage: the free objects first, then the stale tail.
  const std::vector<rt::Ref<T>>& storage() const noexcept { return _pool; }

 private:
  void store(const rt::Ref<T>& obj) {
    if (size_t(_count) < _pool.size()) _pool[size_t(_count)] = obj;
    else _pool.push_back(obj);
    ++_count;
  }

  std::vector<rt::Ref<T>> _pool;
  PoolFactory<T> _constructor;
  int32_t _count = 0;
};

}  // namespace pixie
