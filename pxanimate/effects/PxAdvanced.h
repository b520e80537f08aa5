// PxAdvanced: a full colour transform given by the export, kept by
// reference: later changes to that transform object show through. Setting a
// new transform does not mark the effect dirty.
#pragma once

#include "pxanimate/effects/PxColorEffect.h"

namespace pxanimate {

class PX_PXANIMATE_API PxAdvanced : public PxColorEffect {
  RT_CLASS(PxAdvanced, PxColorEffect)

 public:
  explicit PxAdvanced(rt::Ref<prism::ColorTransform> transform = nullptr) { set_colorTransform(std::move(transform)); }

  rt::Ref<prism::ColorTransform> get_colorTransform() const { return c_Transform; }
  rt::Ref<prism::ColorTransform> set_colorTransform(rt::Ref<prism::ColorTransform> value) {
    return c_Transform = std::move(value);
  }
};

}  // namespace pxanimate
