/*
 * Holds the lazy step the colour effects share: __create lets the subclass's process fill the
 * transform, then clears the dirty flag.
 */
#include "pxanimate/effects/PxColorEffect.h"

#include "runtime/ClassBuilder.h"

namespace pxanimate {

RT_REFLECT(PxColorEffect, "pxanimate.effects.PxColorEffect") {
  c.field("renderDirty", &PxColorEffect::renderDirty)
      .field("c_Transform", &PxColorEffect::c_Transform)
      .method("__create", [](PxColorEffect& e) { return rt::Ref<prism::ColorTransform>(e.__create()); })
      // Called by name, it writes into a transform made first, as `__create` makes it.
      .method("process",
              [](PxColorEffect& e) {
                if (!e.c_Transform) e.c_Transform = rt::make<prism::ColorTransform>();
                e.process();
              })
      .constructor<>();
}

prism::ColorTransform* PxColorEffect::__create() {
  if (renderDirty) {
    // The overrides of process dereference c_Transform unchecked, so it must exist first. An
    // existing object is refilled, so earlier holders see the new values.
    if (!c_Transform) c_Transform = rt::make<prism::ColorTransform>();
    process();
    renderDirty = false;
  }
  return c_Transform.get();
}

}  // namespace pxanimate
