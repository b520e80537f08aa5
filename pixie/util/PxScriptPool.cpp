/*
 * Adapts PxPool to script values: arguments are unwrapped to object references, and results are
 * wrapped again. New objects come from the script's factory, called by the inner pool when it has
 * none free.
 */
#include "pixie/util/PxScriptPool.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

namespace {
// put and putUnsafe ignore a null reference, so a value that yields no object leaves the pool
// unchanged.
rt::Ref<rt::Object> objectOf(const rt::Value& v) { return rt::Ref<rt::Object>(v.asObject()); }
// Builds a separate list, so a script that edits it does not disturb the pool.
rt::Ref<rt::Array> listOf(const std::vector<rt::Ref<rt::Object>>& objects) {
  auto out = rt::make<rt::Array>();
  for (const rt::Ref<rt::Object>& o : objects) out->push(rt::Value(o));
  return out;
}
}  // namespace

// _constructor is declared before pool_ and so is ready when the lambda copies it. Without a
// factory an empty one is used, whose make gives null.
PxScriptPool::PxScriptPool(rt::Ref<PxScriptPoolFactory> factory)
    : _constructor(factory ? std::move(factory) : rt::make<PxScriptPoolFactory>()),
      pool_([f = _constructor] { return f->make(); }) {}

// The object given back last comes out first: after putting A then B, this gives B and the length
// drops to 1, while B stays in the storage as a stale entry.
rt::Value PxScriptPool::get() { return rt::Value(pool_.get()); }
void PxScriptPool::put(const rt::Value& obj) { pool_.put(objectOf(obj)); }
void PxScriptPool::putUnsafe(const rt::Value& obj) { pool_.putUnsafe(objectOf(obj)); }
rt::Ref<rt::Array> PxScriptPool::clear() { return listOf(pool_.clear()); }
rt::Ref<rt::Array> PxScriptPool::storage() const { return listOf(pool_.storage()); }

}  // namespace pixie

using pixie::PxScriptPool;

RT_REFLECT(PxScriptPool, "pixie.util.PxPool") {
  // Reading _pool builds a new list each time; length and _count are the same number.
  c.method("get", &PxScriptPool::get)
      .method("put", &PxScriptPool::put)
      .method("putUnsafe", &PxScriptPool::putUnsafe)
      .method("preAllocate", &PxScriptPool::preAllocate)
      .method("clear", &PxScriptPool::clear)
      .readonly("length", &PxScriptPool::get_length)
      .method("get_length", &PxScriptPool::get_length)
      .readonly("_pool", &PxScriptPool::storage)
      .readonly("_constructor", [](PxScriptPool& p) { return p._constructor; })
      .readonly("_count", &PxScriptPool::get_length)
      .constructor<rt::Ref<pixie::PxScriptPoolFactory>>({rt::Value()});
}
