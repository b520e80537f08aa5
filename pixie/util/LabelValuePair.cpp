#include "pixie/util/LabelValuePair.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

PxPool<LabelValuePair>& LabelValuePair::pool() {
  static PxPool<LabelValuePair>* p = new PxPool<LabelValuePair>([] { return rt::make<LabelValuePair>(); });
  return *p;
}

rt::Ref<LabelValuePair> LabelValuePair::weak(std::optional<std::string> label, rt::Value value) {
  rt::Ref<LabelValuePair> pair = pool().get();
  pair->free_ = false;
  pair->create(std::move(label), std::move(value));
  return pair;
}

LabelValuePair& LabelValuePair::create(std::optional<std::string> l, rt::Value v) {
  label = std::move(l);
  value = std::move(v);
  return *this;
}

void LabelValuePair::put() {
  if (free_) return;  // given back already
  // A pair made on the stack has no holder the pool could share. Pairs a
  // script makes and gives back in a loop are let go past what the engine's
  // texts need: kept, they grew the pool for the rest of the run, and each
  // give-back searched all of it.
  if (refCount() > 0 && pool().length() < kMostFree) {
    free_ = true;
    pool().putUnsafe(rt::Ref<LabelValuePair>(this));
  } else {
    destroy();
  }
}

void LabelValuePair::destroy() {
  label.reset();
  value = rt::Value();
}

}  // namespace pixie

using pixie::LabelValuePair;

RT_REFLECT(LabelValuePair, "pixie.util.LabelValuePair") {
  c.field("label", &LabelValuePair::label)
      .field("value", &LabelValuePair::value)
      .staticMethod("weak", &LabelValuePair::weak)
      .method("create",
              [](LabelValuePair& p, std::optional<std::string> l, rt::Value v) {
                p.create(std::move(l), std::move(v));
                return rt::Ref<LabelValuePair>(&p);
              })
      .method("put", &LabelValuePair::put)
      .method("destroy", &LabelValuePair::destroy)
      .constructor<>();
}
