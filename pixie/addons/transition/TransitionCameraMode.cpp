#include "pixie/addons/transition/TransitionCameraMode.h"

#include "pixie/util/PxEnumUtil.h"

namespace pixie {

rt::EnumInfo& TransitionCameraMode::info() {
  static rt::EnumInfo* e = PxEnumUtil::make("pixie.addons.transition.TransitionCameraMode", {"TOP", "NEW", "DEFAULT"});
  return *e;
}

const rt::Ref<rt::EnumValue>& TransitionCameraMode::byIndex(int32_t index) {
  return PxEnumUtil::byIndex(info(), index, TOP);
}

int32_t TransitionCameraMode::indexOf(const rt::EnumValue* value) { return PxEnumUtil::indexOf(info(), value, TOP); }

namespace {
// Known by name from the start, before any transition uses it.
[[maybe_unused]] const bool kTransitionCameraModeKnown = (TransitionCameraMode::info(), true);
}  // namespace

}  // namespace pixie
