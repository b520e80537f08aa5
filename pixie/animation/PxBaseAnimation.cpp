/*
 * Links an animation record to its controller: a frame index set on the record is stored there,
 * and reaches the controller only while that record is the controller's current animation. A
 * record that isn't playing can thus change its index without altering the sprite.
 */
#include "pixie/animation/PxBaseAnimation.h"

#include "pixie/animation/PxAnimationController.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

PxBaseAnimation::PxBaseAnimation(PxAnimationController* parent, std::optional<std::string> name)
    : parent(parent), name(std::move(name)) {}

int32_t PxBaseAnimation::set_curIndex(int32_t value) {
  curIndex = value;
  if (parent && parent->_curAnim.get() == this) parent->set_frameIndex(value);
  return value;
}

void PxBaseAnimation::destroy() {
  // With the parent gone, a later set_curIndex stores the index and forwards nothing.
  parent = nullptr;
  name = std::nullopt;
}

std::string PxBaseAnimation::toString() const { return "PxBaseAnimation(" + name.value_or("null") + ")"; }

}  // namespace pixie

using pixie::PxBaseAnimation;

RT_REFLECT(PxBaseAnimation, "pixie.animation.PxBaseAnimation") {
  c.field("parent", &PxBaseAnimation::parent)
      .field("name", &PxBaseAnimation::name)
      .property("curIndex", &PxBaseAnimation::curIndex, nullptr, &PxBaseAnimation::set_curIndex)
      .method("destroy", &PxBaseAnimation::destroy)
      .method("update", &PxBaseAnimation::update)
      .method("clone", &PxBaseAnimation::clone)
      .constructor<pixie::PxAnimationController*, std::optional<std::string>>();
}
