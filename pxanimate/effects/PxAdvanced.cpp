/*
 * Registers the full-transform effect for scripts; as it has no process of its own, __create hands
 * out the given transform unchanged.
 */
#include "pxanimate/effects/PxAdvanced.h"

#include "runtime/ClassBuilder.h"

namespace pxanimate {

RT_REFLECT(PxAdvanced, "pxanimate.effects.PxAdvanced") {
  c.property("colorTransform", &PxAdvanced::get_colorTransform, &PxAdvanced::set_colorTransform)
      .constructor<rt::Ref<prism::ColorTransform>>({rt::Value()});
}

}  // namespace pxanimate
