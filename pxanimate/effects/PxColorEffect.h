// PxColorEffect: a colour effect of an animation export (tint, brightness,
// alpha or a full transform), turned lazily into one colour transform.
//
// A parameter setter that changes its value marks the effect dirty; the next
// `__create` rebuilds the transform once (`process`) and hands out the same
// transform object from then on. The caller only reads it.
#pragma once

#include "prism/geom/ColorTransform.h"
#include "runtime/Object.h"

namespace pxanimate {

class PX_PXANIMATE_API PxColorEffect : public rt::Object {
  RT_CLASS(PxColorEffect, rt::Object)

 public:
  PxColorEffect() = default;

  bool renderDirty = true;
  rt::Ref<prism::ColorTransform> c_Transform;

  // The effect's transform, rebuilt first when dirty.
  prism::ColorTransform* __create();
  // Writes the kind's values into c_Transform; the base writes nothing.
  virtual void process() {}

 protected:
  // Stores a changed parameter and marks the effect dirty; NaN on either side counts as a change.
  void changeTo(double& field, double value) {
    if (!(field == value)) renderDirty = true;
    field = value;
  }
};

}  // namespace pxanimate
